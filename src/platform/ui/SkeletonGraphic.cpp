// SkeletonGraphic: the animation state behind a UI skeleton and its frame step.
#include "platform/ui/SkeletonGraphic.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/base/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SharedPtrTraits.h"
#include "platform/ui/VertexHelper.h"

namespace slg::platform {

// Holds one AnimationState for a UI skeleton and steps it per frame unless frozen. Start, the
// accessor and UpdateAnimation all reach the state through AnimationStatePtr, which calls
// Initialize when there is data but no state yet, so data assigned late is picked up on the next
// use. The returned reference is to the member itself and follows a later rebuild.
const std::shared_ptr<AnimationState>& SkeletonGraphic::AnimationStatePtr() {
    if (!state_ && skeletonDataAsset) Initialize(false);
    return state_;
}

void SkeletonGraphic::Initialize(bool overwrite) {
    if (state_ && !overwrite) return;
    // Other holders of the shared pointer can keep the old state alive, so its listeners are cut
    // off before this graphic lets go of it.
    if (state_) state_->ClearListeners();
    state_.reset();
    if (!skeletonDataAsset) return;
    state_ = std::make_shared<AnimationState>(skeletonDataAsset);
    // A name the data does not have is skipped, and the new state starts with no animation set.
    if (!startingAnimation.empty() && skeletonDataAsset->FindAnimation(startingAnimation))
        state_->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonGraphic::UpdateAnimation(float delta) {
    // A delta of 0.02 with timeScale 2 steps the state by 0.04.
    if (AnimationState* state = animationState()) state->Update(delta * timeScale);
}

void SkeletonGraphic::Start() {
    MaskableGraphic::Start();
    AnimationStatePtr();
}

void SkeletonGraphic::Update() {
    MaskableGraphic::Update();
    if (!freeze) UpdateAnimation(Time::deltaTime());
}

void SkeletonGraphic::OnDestroy() {
    // The listeners may hold script functions: they go with the graphic, not with the last holder of
    // the state.
    if (state_) state_->ClearListeners();
    MaskableGraphic::OnDestroy();
}

void SkeletonGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
}

void RegisterSkeletonGraphic() {
    Reflect::Class<SkeletonGraphic>("SkeletonGraphic")
        .Base<MaskableGraphic>()
        .Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
        .Field("startingAnimation", &SkeletonGraphic::startingAnimation)
        .Field("startingLoop", &SkeletonGraphic::startingLoop)
        .Field("timeScale", &SkeletonGraphic::timeScale)
        .Field("freeze", &SkeletonGraphic::freeze)
        .Property("AnimationState", [](SkeletonGraphic& g) { return g.AnimationStatePtr(); })
        .Method("Initialize", &SkeletonGraphic::Initialize);
}

}  // namespace slg::platform
