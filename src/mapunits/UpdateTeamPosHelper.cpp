// UpdateTeamPosHelper: the ordered registry and its per-frame pass.
#include "mapunits/UpdateTeamPosHelper.h"

#include "mapunits/UpdateTeamPos.h"
#include "net/DC.h"
#include "platform/base/Clock.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Keeps the movers in a vector that fixes the stepping order, with a map from id to slot for
// lookup. Removal only empties a slot, and Compact closes the gaps afterwards; while Update walks
// the vector this waits until the end, so callbacks can register and remove movers without
// shifting slots under the loop. The single instance is shared by movers and scripts.
UpdateTeamPosHelper& UpdateTeamPosHelper::Instance() {
    return platform::Singleton<UpdateTeamPosHelper>::Instance();
}

void UpdateTeamPosHelper::Register(std::int64_t key, UpdateTeamPos* m) {
    if (auto it = index_.find(key); it != index_.end()) {
        dic[it->second].second = platform::Ref<UpdateTeamPos>(m);
        return;
    }
    // The size before the append is the slot the new entry gets.
    index_.emplace(key, dic.size());
    dic.emplace_back(key, platform::Ref<UpdateTeamPos>(m));
}

void UpdateTeamPosHelper::RemoveDicVal(std::int64_t key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    // Erasing the entry here would shift the later slots and make their stored indexes wrong.
    dic[it->second].second.reset();
    index_.erase(it);
    holes_ = true;
    if (!walking_) Compact();
}

void UpdateTeamPosHelper::RemoveIfRegistered(std::int64_t key, const UpdateTeamPos* m) {
    if (Get(key) == m) RemoveDicVal(key);
}

UpdateTeamPos* UpdateTeamPosHelper::Get(std::int64_t key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : dic[it->second].second.get();
}

void UpdateTeamPosHelper::Update() {
    const std::int64_t curTime = DC::GetLocalTime();
    const double realSeconds = platform::Clock::Current().RealSeconds();
    walking_ = true;
    // Fixed before the loop, so entries appended by callbacks lie beyond it and wait for the next
    // pass.
    const std::size_t count = dic.size();
    try {
        for (std::size_t i = 0; i < count; ++i) {
            UpdateTeamPos* mover = dic[i].second.get();
            if (!mover) {
                // Destroyed with its registration left behind.
                if (index_.contains(dic[i].first) && index_[dic[i].first] == i) {
                    index_.erase(dic[i].first);
                    holes_ = true;
                }
                continue;
            }
            if (mover->isActiveAndEnabled()) mover->myUpdate(curTime, realSeconds);
        }
    } catch (...) {
        // Without the reset, later removals would go on as if a pass were still running and leave
        // their gaps open.
        walking_ = false;
        Compact();
        throw;
    }
    walking_ = false;
    Compact();
}

void UpdateTeamPosHelper::Compact() {
    if (!holes_) return;
    holes_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < dic.size(); ++i) {
        auto it = index_.find(dic[i].first);
        // Keeps an entry only if the map still points to this very slot. With slot 1 of 0, 1, 2
        // removed, slot 2 moves to 1 and its index is updated to match, with the order preserved.
        if (it == index_.end() || it->second != i) continue;
        dic[kept] = std::move(dic[i]);
        it->second = kept;
        ++kept;
    }
    dic.resize(kept);
}

void UpdateTeamPosHelper::Clear() {
    dic.clear();
    index_.clear();
    holes_ = false;
}

void RegisterUpdateTeamPosHelper() {
    // The one instance's members, reached as statics of the class (like DC's).
    auto self = []() -> UpdateTeamPosHelper& { return UpdateTeamPosHelper::Instance(); };
    // Each lambda looks up the instance when called, so scripts need no object of their own.
    platform::Reflect::Class<UpdateTeamPosHelper>("UpdateTeamPosHelper")
        .StaticMethod("Register", [self](std::int64_t key, UpdateTeamPos* m) { self().Register(key, m); })
        .StaticMethod("RemoveDicVal", [self](std::int64_t key) { self().RemoveDicVal(key); })
        .StaticMethod("Get", [self](std::int64_t key) { return self().Get(key); })
        .StaticProperty("Count", [self] { return self().Count(); })
        .StaticMethod("Update", [self] { self().Update(); });
}

}  // namespace slg
