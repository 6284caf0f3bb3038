// FindResult: one finished path search: the simplified path `res` (key 1 the goal, the highest key the
// start, or empty without a path), the searched end point and the request's tags.
#pragma once

#include <cstdint>
#include <map>

#include "platform/core/Vector3.h"
#include "platform/reflect/Value.h"
#include "worldmap/Point.h"

namespace slg {

class FindResult {
  public:
    using Path = std::map<std::int32_t, platform::Vector3>;

    Path res;
    std::int32_t index = 0;
    std::int64_t uId = 0;
    Point end;
    std::int32_t targetId = 0;
    std::int32_t pathId = 0;

    // `res` as scripts see it: a table whose keys 1 to n hold the positions (keys are always 1 to n).
    platform::Value ResForScripts() const;
    // Reads such a table back (a list, or a map of decimal keys).
    static Path ResFromScripts(const platform::Value& value);
};

void RegisterFindResult();

}  // namespace slg
