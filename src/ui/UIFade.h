// UIFade: fades the canvas group on its object towards a target alpha; a fade-in makes the group block
// ray casts and a fade-out lets them through, unless the scripts set the blocking explicitly.
#pragma once

#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/CanvasGroup.h"

namespace slg {

class UIFade : public platform::MonoBehaviour {
  public:
    static constexpr float kSnap = 0.01f;  // within this of the target the alpha jumps to it

    platform::Ref<platform::CanvasGroup> canvasGroup;
    float UI_Alpha = 1.0f;
    float alphaSpeed = 8.0f;
    bool _bBlock = true;
    bool _bBlockSet = false;

    void UIFadeIn(bool bFast);
    void UIFadeOut(bool bFast);
    void SetBlocksRaycasts(bool bBlock);

  protected:
    void Start() override;
    void Update() override;

  private:
    void FadeTo(float alpha, bool blocks, bool fast);
};

void RegisterUIFade();

}  // namespace slg
