// UpdateAtkEftHelper: the projectiles' per-frame pass.
#include "mapunits/UpdateAtkEftHelper.h"

#include "mapunits/LongRageAtkEft.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Steps projectiles from one shared list. RegistAtkEft appends to it, and Update passes the same
// frame time to each live entry in turn. Entries whose object has gone are only noted during the
// pass and erased after it.
UpdateAtkEftHelper& UpdateAtkEftHelper::Instance() {
    return platform::Singleton<UpdateAtkEftHelper>::Instance();
}

// Duplicates are not checked: a projectile registered twice would be stepped twice a frame.
void UpdateAtkEftHelper::RegistAtkEft(LongRageAtkEft* atkEft) {
    updateList.emplace_back(atkEft);
}

void UpdateAtkEftHelper::Update() {
    const float frameTime = platform::Time::deltaTime();
    bool gone = false;
    // By index: a projectile's step may register another shooter's projectile.
    for (std::size_t i = 0; i < updateList.size(); ++i) {
        if (LongRageAtkEft* projectile = updateList[i].get())
            projectile->MyUpdate(frameTime);
        else
            gone = true;
    }
    // Erasing waits until the loop is over so that no index shifts under it, and is skipped when
    // nothing has gone.
    if (gone) std::erase_if(updateList, [](const platform::Ref<LongRageAtkEft>& p) { return !p; });
}

void RegisterUpdateAtkEftHelper() {
    auto self = []() -> UpdateAtkEftHelper& { return UpdateAtkEftHelper::Instance(); };
    platform::Reflect::Class<UpdateAtkEftHelper>("UpdateAtkEftHelper")
        .StaticMethod("RegistAtkEft", [self](LongRageAtkEft* p) { self().RegistAtkEft(p); })
        .StaticMethod("Update", [self] { self().Update(); })
        .StaticProperty("Count", [self] { return static_cast<int>(self().updateList.size()); });
}

}  // namespace slg
