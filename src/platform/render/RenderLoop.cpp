// RenderLoop: a reference-counted after-update hook.
#include "platform/render/RenderLoop.h"

#include <utility>
#include <vector>

#include "platform/render/RenderPipeline.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Engine.h"
#include "platform/base/Time.h"

namespace slg::platform {

namespace {

// Keeps the frame hook's count and both callback lists in one function-local static, created on
// first use. The first Retain installs the hook and the last Release removes it, so the calls must
// be paired. Both lists take ids from one counter starting at 1, so an id from one list matches
// nothing in the other.
struct LoopState {
    int retained = 0;
    int hook = 0;
    int nextId = 1;
    std::vector<std::pair<int, std::function<void()>>> beforeRender;
    std::vector<std::pair<int, std::function<void()>>> afterRender;
};

LoopState& State() {
    static LoopState state;
    return state;
}

}  // namespace

void RenderLoop::Retain() {
    auto& s = State();
    if (s.retained++ == 0) s.hook = Engine::AddAfterUpdateHook([] { RenderFrame(); });
}

void RenderLoop::Release() {
    auto& s = State();
    // A surplus Release is ignored, so the count cannot go below zero and a later Retain still
    // sees 0 and installs the hook.
    if (s.retained <= 0) return;
    if (--s.retained == 0) {
        Engine::RemoveAfterUpdateHook(s.hook);
        s.hook = 0;
    }
}

int RenderLoop::retainCount() {
    return State().retained;
}

int RenderLoop::AddBeforeRender(std::function<void()> callback) {
    auto& s = State();
    const int id = s.nextId++;
    s.beforeRender.emplace_back(id, std::move(callback));
    return id;
}

void RenderLoop::RemoveBeforeRender(int id) {
    std::erase_if(State().beforeRender, [id](const auto& entry) { return entry.first == id; });
}

int RenderLoop::AddAfterRender(std::function<void()> callback) {
    auto& s = State();
    const int id = s.nextId++;
    s.afterRender.emplace_back(id, std::move(callback));
    return id;
}

void RenderLoop::RemoveAfterRender(int id) {
    std::erase_if(State().afterRender, [id](const auto& entry) { return entry.first == id; });
}

void RenderLoop::RenderFrame() {
    // Iterates over a copy because a callback may add or remove entries, which could invalidate
    // iterators of the live list. An entry removed during the loop still runs this frame; an added
    // one waits for the next.
    const auto callbacks = State().beforeRender;
    for (const auto& [id, callback] : callbacks) callback();
    RenderPipeline::RenderCameras();
    // Copied after the cameras rendered, so a callback registered by then already runs in this
    // frame.
    const auto after = State().afterRender;
    for (const auto& [id, callback] : after) callback();
    RenderTexture::CollectTemporaries(Time::frameCount());
}

}  // namespace slg::platform
