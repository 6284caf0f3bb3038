// UpdateHelper: sweep timing, batch size and the batch itself.
#include "mapunits/UpdateHelper.h"

#include <algorithm>
#include <cmath>

#include "mapunits/UpdateMaterial.h"
#include "platform/base/Time.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace slg {

namespace {
// More frames per interval than any real frame rate gives; also what a zero or broken frame time
// counts as, so the batch size stays defined.
constexpr float kMaxFramesPerInterval = 1.0e6f;
}  // namespace

UpdateHelper& UpdateHelper::Instance() {
    return platform::Singleton<UpdateHelper>::Instance();
}

// Does not look for duplicates; UpdateMaterial guards against them with isRegist. A sprite added
// after a sweep has finished is stepped on the next Update without waiting for the interval.
void UpdateHelper::RegisterSoldier(UpdateMaterial* m) {
    updateList.emplace_back(m);
}

// Splits the list over the frames that fit in one interval. At 0.02 s a frame, 0.1 s holds 5
// frames, so 2000 sprites give 400 + 3 = 403 a frame, while 200 sprites give 40 and fall back to
// 100.
void UpdateHelper::UpdateCount() {
    const float frameTime = platform::Time::deltaTime();
    float framesPerInterval = frameTime > 0.0f ? myInterval / frameTime : kMaxFramesPerInterval;
    // Written as a negated comparison so that NaN is caught too; the cast below needs a finite
    // value.
    if (!(framesPerInterval < kMaxFramesPerInterval)) framesPerInterval = kMaxFramesPerInterval;
    const auto f = static_cast<std::int32_t>(framesPerInterval);
    const auto count = static_cast<std::int32_t>(updateList.size());
    const std::int32_t n = count / (f < 3 ? 2 : f);
    // The extra 3 makes up for the division rounding down, so the last few sprites do not need
    // another frame.
    countPreFrame = n < 98 ? kMinCountPerFrame : n + 3;
}

void UpdateHelper::Update() {
    // Time also runs during a sweep, so the interval is counted from start to start.
    actTime += platform::Time::deltaTime();
    if (curIndex >= static_cast<std::int32_t>(updateList.size())) {
        if (actTime <= myInterval) return;
        actTime = 0.0f;
        curIndex = 0;
        UpdateCount();
    }
    auto end = std::min<std::size_t>(
        static_cast<std::size_t>(curIndex) + static_cast<std::size_t>(countPreFrame), updateList.size());
    std::size_t i = static_cast<std::size_t>(curIndex);
    while (i < end) {
        UpdateMaterial* sprite = updateList[i].get();
        if (!sprite || !sprite->updateAct) {
            // Clearing the flag lets ResumeUpdate register the sprite again.
            if (sprite) sprite->isRegist = false;
            updateList.erase(updateList.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing moves the next sprite into slot i, so i stays and end drops. With 2 of the
            // first 100 removed, the next frame starts at 98.
            --end;
            continue;
        }
        if (sprite->isActiveAndEnabled()) sprite->MyUpdate();
        ++i;
    }
    curIndex = static_cast<std::int32_t>(end);
}

void UpdateHelper::Clear() {
    updateList.clear();
    countPreFrame = kMinCountPerFrame;
    curIndex = 0;
    actTime = 0.0f;
}

// A countPreFrame set from outside lasts until the next UpdateCount.
void RegisterUpdateHelper() {
    auto self = []() -> UpdateHelper& { return UpdateHelper::Instance(); };
    platform::Reflect::Class<UpdateHelper>("UpdateHelper")
        .StaticMethod("RegisterSoldier", [self](UpdateMaterial* m) { self().RegisterSoldier(m); })
        .StaticMethod("Update", [self] { self().Update(); })
        .StaticMethod("UpdateCount", [self] { self().UpdateCount(); })
        .StaticProperty("Count", [self] { return static_cast<int>(self().updateList.size()); })
        .StaticProperty(
            "countPreFrame", [self] { return self().countPreFrame; },
            [self](std::int32_t v) { self().countPreFrame = v; })
        .StaticProperty("curIndex", [self] { return self().curIndex; })
        .StaticProperty(
            "myInterval", [self] { return self().myInterval; }, [self](float v) { self().myInterval = v; })
        .StaticProperty("actTime", [self] { return self().actTime; });
}

}  // namespace slg
