// UpdateTeamUI: the march badge built from world sprites and text meshes. Its tether line is a sprite
// stretched along its own y; the end of each animation is reported to the unit's script as
// "ShowIconCbk" or "ChangeIconDegreeCbk".
#pragma once

#include "mapunits/MarchBadge.h"
#include "platform/render/SpriteRenderer.h"

namespace slg {

class UpdateTeamUI : public MarchBadge {
  public:
    platform::Ref<platform::SceneObject> iconAndNameNode;
    platform::Ref<platform::Transform> iconAndNameTransform;
    platform::Ref<platform::SpriteRenderer> iconLineSpr;

    void SetIconLine(platform::SceneObject* line);
    void SetIconLineDir(const platform::Vector3& finalPos) override;
    // Alpha of every sprite renderer and text mesh under gRoot, inactive ones included.
    static void SetNodeAlpha(platform::SceneObject* gRoot, float alpha);

  protected:
    void Awake() override;
    platform::Transform* Badge() const override { return iconAndNameTransform.get(); }
    void ApplyAlpha(float alpha) override;
    void OnShowIconEnd() override { CallLua("ShowIconCbk"); }
    void OnChangeIconDegreeEnd() override { CallLua("ChangeIconDegreeCbk"); }
};

void RegisterUpdateTeamUI();

}  // namespace slg
