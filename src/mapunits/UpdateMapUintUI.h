// UpdateMapUintUI: the march badge built from canvas images under a canvas group. Its tether line is
// an image whose rectangle is stretched along its own y. It reports nothing to the script; it logs
// the start of each animation.
#pragma once

#include "mapunits/MarchBadge.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace slg {

class UpdateMapUintUI : public MarchBadge {
  public:
    static constexpr float kDefaultIconRadius = 100.0f;

    UpdateMapUintUI() { iconRadius = kDefaultIconRadius; }

    platform::Ref<platform::Transform> iconNameGroupTransform;
    platform::Ref<platform::CanvasGroup> iconNameCanvasGroup;
    platform::Ref<platform::Image> iconSpr;
    platform::Ref<platform::Image> iconBgSpr;
    platform::Ref<platform::Image> iconLineImg;
    platform::Ref<platform::RectTransform> iconLineRect;

    void SetIconLine(platform::SceneObject* line);
    void SetIconLineDir(const platform::Vector3& finalPos) override;

  protected:
    platform::Transform* Badge() const override { return iconNameGroupTransform.get(); }
    void ApplyAlpha(float alpha) override;
    void LogShowIcon(float iconFinalDegree) override;
    void LogChangeIconDegree(float fromDegree, float toDegree) override;
};

void RegisterUpdateMapUintUI();

}  // namespace slg
