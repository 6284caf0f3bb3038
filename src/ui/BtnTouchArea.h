// BtnTouchArea: an invisible hit zone around a small button, ClickAreaXScale times as wide and
// ClickAreaYScale times as high, that forwards pointer down, up, click, drag and end drag (not begin
// drag) to EventNode; after a forwarded click a one-shot callback runs. The authoring rule
// (ClickAreaXScale at least 1; a height scale left at its 0.01 default takes the width scale) is applied
// when the component starts, so zones built outside an editor get the size they were authored for.
#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class BtnTouchArea : public platform::MonoBehaviour {
  public:
    float ClickAreaXScale = 3.0f;
    float ClickAreaYScale = 0.01f;
    platform::Ref<platform::SceneObject> EventNode;

    BtnTouchArea();
    ~BtnTouchArea() override;
    // Drops the one-shot click callback (the Lua state it belongs to is going away).
    void DropScriptCallbacks() { clickcbk = nullptr; }

    void ReSet(const platform::Vector3& localpos, const platform::Vector2& size,
               platform::SceneObject* eventNode, std::function<void()> act);
    // The authoring rule, also run by editors when the settings change.
    void ApplyAuthoringRule();
    platform::RectTransform* touchRect() const { return touchRect_.get(); }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void BuildHitZone();
    platform::Coroutine FitWhenSized();

    platform::Ref<platform::RectTransform> rt;
    platform::Ref<platform::RectTransform> touchRect_;
    std::function<void()> clickcbk;
};

void RegisterBtnTouchArea();

}  // namespace slg
