// UpdateTeamPosHelper: the registry of march movers by team id, stepped once per frame in insertion
// order with one read of the clocks. Movers that callbacks register during a pass are stepped from
// the next pass on; movers removed during a pass are skipped at once; movers whose objects were
// destroyed leave the registry.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace slg {

class UpdateTeamPos;

class UpdateTeamPosHelper {
  public:
    static UpdateTeamPosHelper& Instance();

    // Registers m under key; a mover already there is replaced in its place in the order.
    void Register(std::int64_t key, UpdateTeamPos* m);
    void RemoveDicVal(std::int64_t key);
    // Removes key only while m is the mover registered under it.
    void RemoveIfRegistered(std::int64_t key, const UpdateTeamPos* m);
    UpdateTeamPos* Get(std::int64_t key) const;
    int Count() const { return static_cast<int>(index_.size()); }
    void Update();
    void Clear();

  private:
    void Compact();

    // Insertion order; removed slots hold none until the next compaction.
    std::vector<std::pair<std::int64_t, platform::Ref<UpdateTeamPos>>> dic;
    std::unordered_map<std::int64_t, std::size_t> index_;
    bool walking_ = false;
    bool holes_ = false;
};

void RegisterUpdateTeamPosHelper();

}  // namespace slg
