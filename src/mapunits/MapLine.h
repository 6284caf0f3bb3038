// MapLine: one straight leg of a march route drawn on the ground as a stripe whose texture scrolls
// along it. The stripe object is scaled and turned to cover the segment; the scroll offset starts
// over once it reaches resetOffset, so it stays bounded.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class MapLine : public platform::MonoBehaviour {
  public:
    platform::Vector3 startPos{1, 1, 1};
    platform::Vector3 endPos{1, 1, 1};
    platform::Vector3 rotation{0, 0, 0};
    bool isMove = false;
    platform::Vector2 moveDir{0, 0.01f};
    platform::Vector2 resetOffset{0, 100};
    platform::AssetRef<platform::Material> material;

    void SetLine(const platform::Vector3& start, const platform::Vector3& end);
    // The segment's length in the x-z plane.
    float CalLineLong() const;
    // The stripe's turn about y, in degrees (0 along +z, 90 along +x); 0 for a segment without length.
    float CalLineAngle() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool PassedResetOffset(const platform::Vector2& offset) const;
};

void RegisterMapLine();

}  // namespace slg
