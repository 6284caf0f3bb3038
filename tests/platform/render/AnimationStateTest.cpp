// AnimationState: completion at the animation's duration (once, or every loop), time scales, queued
// entries taking over, animation events, and listeners that change the state while they are called.
#include "platform/render/AnimationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slg::platform {
namespace {

AssetRef<SkeletonData> Hero() {
    const std::string json = R"({"skeleton": {"name": "hero"},
        "events": {"hit": {"int": 1}, "step": {}},
        "animations": {
            "attack": {"duration": 1.0, "events": [{"time": 0.0, "name": "step"}, {"time": 0.4, "name": "hit"},
                                                   {"time": 1.0, "name": "step"}]},
            "idle": {"duration": 0.5},
            "pose": {"duration": 0}}})";
    return AssetRef<SkeletonData>(
        SkeletonData::Decode("hero", std::vector<uint8_t>(json.begin(), json.end())));
}

// Every start, completion, end and event as "kind:animation", in order.
class Trail {
  public:
    explicit Trail(AnimationState& state) {
        state.AddStartListener([this](auto& e) { Add("start", e); });
        state.AddCompleteListener([this](auto& e) { Add("complete", e); });
        state.AddEndListener([this](auto& e) { Add("end", e); });
        state.AddEventListener(
            [this](auto&, const SkeletonData::EventData& event) { lines.push_back(event.name); });
    }
    std::string Take() {
        std::string all;
        for (const auto& line : lines) all += (all.empty() ? "" : " ") + line;
        lines.clear();
        return all;
    }
    std::vector<std::string> lines;

  private:
    void Add(const char* kind, AnimationState::TrackEntry& entry) {
        lines.push_back(std::string(kind) + ":" + entry.animationName);
    }
};

TEST(AnimationState, CompletionComesAtTheDurationOnceOrEveryLoop) {
    struct Case {
        const char* animation;
        bool loop;
        float stateScale;
        float entryScale;
        std::vector<float> steps;
        int completions;
    } cases[] = {
        {"attack", false, 1, 1, {0.5f, 0.49f}, 0},
        {"attack", false, 1, 1, {0.5f, 0.5f}, 1},
        {"attack", false, 1, 1, {0.5f, 0.5f, 3.0f}, 1},  // a single play completes once
        {"idle", true, 1, 1, {0.25f, 0.25f, 0.25f, 0.25f}, 2},
        {"idle", true, 1, 1, {1.6f}, 3},  // one long frame covers three loops
        {"idle", true, 2, 1, {0.25f}, 1},
        {"idle", true, 1, 0.5f, {0.5f}, 0},
        {"idle", true, 2, 0.5f, {0.5f}, 1},
        {"idle", true, 0, 1, {10.0f}, 0},       // a stopped state
        {"pose", true, 1, 1, {0.1f, 0.1f}, 1},  // an empty animation completes on its first step, once
    };
    for (const Case& c : cases) {
        AnimationState state(Hero());
        state.timeScale = c.stateScale;
        int completions = 0;
        state.AddCompleteListener([&](AnimationState::TrackEntry&) { ++completions; });
        state.SetAnimation(0, c.animation, c.loop).timeScale = c.entryScale;
        for (float step : c.steps) state.Update(step);
        EXPECT_EQ(completions, c.completions)
            << c.animation << " loop " << c.loop << " scales " << c.stateScale << "/" << c.entryScale
            << " after " << c.steps.size() << " steps";
    }
}

TEST(AnimationState, EventsStartsEndsAndQueuedEntries) {
    AnimationState state(Hero());
    Trail trail(state);
    state.SetAnimation(0, "attack", false);
    state.AddAnimation(0, "idle", true, 0);
    EXPECT_EQ(trail.Take(), "start:attack");
    state.Update(0.3f);
    EXPECT_EQ(trail.Take(), "step");
    state.Update(0.3f);
    EXPECT_EQ(trail.Take(), "hit");
    // The attack completes (its last event on the way) and the idle queued after it takes over.
    state.Update(0.5f);
    EXPECT_EQ(trail.Take(), "step complete:attack end:attack start:idle");
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->animationName, "idle");
    EXPECT_NEAR(state.GetCurrent(0)->trackTime, 0.1f, 1e-5f);  // the rest of the frame carried over

    // A positive delay counts from the start of the entry before it.
    state.AddAnimation(0, "attack", false, 0.2f);
    state.Update(0.15f);
    EXPECT_EQ(trail.Take(), "end:idle start:attack");

    // Setting replaces the current entry and drops the queue; clearing ends it.
    state.AddAnimation(0, "idle", true, 0);
    state.SetAnimation(0, "idle", true);
    EXPECT_EQ(trail.Take(), "end:attack start:idle");
    state.Update(2.0f);
    EXPECT_EQ(trail.Take(), "complete:idle complete:idle complete:idle complete:idle");
    state.ClearTracks();
    EXPECT_EQ(trail.Take(), "end:idle");
    EXPECT_EQ(state.GetCurrent(0), nullptr);

    // Tracks are independent.
    state.SetAnimation(2, "idle", false);
    EXPECT_EQ(state.trackCount(), 3);
    EXPECT_EQ(state.GetCurrent(1), nullptr);
    EXPECT_THROW(state.SetAnimation(0, "fly", false), std::invalid_argument);
    EXPECT_THROW(state.SetAnimation(-1, "idle", false), std::out_of_range);
}

TEST(AnimationState, ListenersMayChangeTheStateWhileCalled) {
    AnimationState state(Hero());
    std::vector<std::string> seen;
    AnimationState::ListenerId once = 0;
    // A completion handler that removes itself and starts the next animation.
    once = state.AddCompleteListener([&](AnimationState::TrackEntry& entry) {
        seen.push_back(entry.animationName);
        state.RemoveListener(once);
        state.SetAnimation(0, "attack", false);
    });
    state.AddCompleteListener(
        [&](AnimationState::TrackEntry& entry) { seen.push_back("also " + entry.animationName); });
    state.SetAnimation(0, "idle", true);
    state.Update(1.2f);  // idle completes; the replacement stops the walk over the rest of its loops
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "idle");
    EXPECT_EQ(seen[1], "also idle");
    EXPECT_EQ(state.GetCurrent(0)->animationName, "attack");
    EXPECT_EQ(state.listenerCount(), 1);
    state.Update(1.0f);
    EXPECT_EQ(seen.back(), "also attack");
    EXPECT_FALSE(state.RemoveListener(once));
    state.ClearListeners();
    EXPECT_EQ(state.listenerCount(), 0);
}

}  // namespace
}  // namespace slg::platform
