// FindResult: the path's script form and the script view of a result.
#include "worldmap/FindResult.h"

#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace slg {

// Converts a path between its keyed map and the list that scripts see, and registers both
// directions as the `res` property. The map iterates in key order, so item n of the list is key n,
// and reading a list back numbers its items from 1 again.
platform::Value FindResult::ResForScripts() const {
    platform::Value::List list;
    list.reserve(res.size());
    std::int32_t expected = 1;
    for (const auto& [key, position] : res) {
        if (key != expected++) throw std::logic_error("a path's keys run from 1 without gaps");
        list.emplace_back(position);
    }
    return platform::Value(std::move(list));
}

FindResult::Path FindResult::ResFromScripts(const platform::Value& value) {
    Path path;
    if (value.isNil()) return path;
    if (value.isList()) {
        std::int32_t key = 1;
        for (const platform::Value& item : value.AsList())
            path[key++] = platform::FromValue<platform::Vector3>(item);
        return path;
    }
    // Map keys are text: "3" becomes key 3, and std::stoi throws when the text does not begin with
    // a number. Gaps pass here and are refused only when ResForScripts next reads the path.
    for (const auto& [key, item] : value.AsMap())
        path[std::stoi(key)] = platform::FromValue<platform::Vector3>(item);
    return path;
}

void RegisterFindResult() {
    platform::Reflect::Class<FindResult>("FindResult")
        .Property(
            "res", [](const FindResult& result) { return result.ResForScripts(); },
            [](FindResult& result, const platform::Value& res) {
                result.res = FindResult::ResFromScripts(res);
            })
        .Field("index", &FindResult::index)
        .Field("uId", &FindResult::uId)
        .Field("end", &FindResult::end)
        .Field("targetId", &FindResult::targetId)
        .Field("pathId", &FindResult::pathId);
}

}  // namespace slg
