// FogAnimation: one animation at a time, the end callback once per animation, and a chain started
// from the end callback that really starts.
#include "worldmap/FogAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace slg {
namespace {

// Each test gets one object whose Animator has two half-second clips, each raising PlayEnd at its
// end. Only Step moves time on, so a test decides exactly when a clip finishes.
class FogAnimationTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object_ = platform::SceneObject::Create("fog");
        // The Animator must be on the object before FogAnimation is added: no test assigns fogAni,
        // yet the first one requires it to be set.
        animator_ = object_->AddComponent<platform::Animator>();
        for (const char* state : {"FogAnimation", "FogAnimation0"}) {
            animator_->AddState(state, 0.5f);
            animator_->AddEvent(state, 0.5f, "PlayEnd");  // the clip's end event
        }
        animator_->AddState("Null", 0);
        root_ = platform::SceneObject::Create("root");
        // The root starts hidden, so finding it active later proves that PlayAnimation showed it.
        root_->SetActive(false);
        fog_ = object_->AddComponent<FogAnimation>();
        fog_->root = root_;
    }
    platform::SceneObject* object_ = nullptr;
    platform::SceneObject* root_ = nullptr;
    platform::Animator* animator_ = nullptr;
    FogAnimation* fog_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(FogAnimationTest, PlaysShowsAndEndsOnceThroughTheClipsEvent) {
    ASSERT_TRUE(fog_->fogAni);
    fog_->PlayAnimation(
        true, [this] { calls_.push_back("start"); }, [this] { calls_.push_back("end"); });
    EXPECT_EQ(animator_->currentStateName(), "FogAnimation");
    EXPECT_FALSE(fog_->GetPlayEnd());
    EXPECT_TRUE(root_->activeSelf());
    // The refused call must neither run its start callback nor replace the pending end callback
    // with null; the final list of exactly "start", "end" proves both.
    fog_->PlayAnimation(
        false, [this] { calls_.push_back("second start"); }, nullptr);  // ignored while playing
    Step(0.3);
    EXPECT_EQ(calls_, (std::vector<std::string>{"start"}));
    // Time reaches 0.6 s here and passes the event at 0.5 s; the further step to 0.9 s would
    // expose an end callback that ran twice.
    Step(0.3);
    Step(0.3);
    EXPECT_EQ(calls_, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(fog_->GetPlayEnd());
    EXPECT_FALSE(root_->activeSelf());
    EXPECT_EQ(animator_->currentStateName(), "Null");
}

TEST_F(FogAnimationTest, AnAnimationChainedFromTheEndCallbackPlays) {
    // The inner call comes while the first animation's end is still being handled. It is accepted
    // only if the component already counts as finished, and any hiding of the root or return to
    // "Null" done after the callback would undo the new animation.
    fog_->PlayAnimation(true, nullptr, [this] {
        calls_.push_back("shown");
        fog_->PlayAnimation(false, nullptr, [this] { calls_.push_back("hidden"); });
    });
    Step(0.3);
    Step(0.3);
    EXPECT_EQ(calls_, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(animator_->currentStateName(), "FogAnimation0");
    EXPECT_FALSE(fog_->GetPlayEnd());
    EXPECT_TRUE(root_->activeSelf());
    Step(0.3);
    Step(0.3);
    EXPECT_EQ(calls_, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_TRUE(fog_->GetPlayEnd());
}

// With no Animator there would be no PlayEnd event to finish an animation, so the call must leave
// the component in its ended state and skip the start callback.
TEST_F(FogAnimationTest, WithoutAnAnimatorNothingPlays) {
    auto* bare = platform::SceneObject::Create("bare")->AddComponent<FogAnimation>();
    bool started = false;
    bare->PlayAnimation(
        true, [&] { started = true; }, nullptr);
    EXPECT_FALSE(started);
    EXPECT_TRUE(bare->GetPlayEnd());
}

}  // namespace
}  // namespace slg
