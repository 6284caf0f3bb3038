// MyMesh: a flat ribbon of fixed width along a smooth curve through path points (a march route
// drawn as a mesh). The curve is x, y and z each as a smooth curve of the fraction of path length.
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class MyMesh : public platform::MonoBehaviour {
  public:
    platform::Ref<platform::MeshFilter> meshFilter;
    platform::Ref<platform::MeshRenderer> meshRenderer;
    platform::AssetRef<platform::Mesh> mesh;
    platform::AnimationCurve xAnimationCurve;
    platform::AnimationCurve yAnimationCurve;
    platform::AnimationCurve zAnimationCurve;
    std::vector<platform::Vector3> vertices;
    std::vector<platform::Vector2> uvs;
    std::vector<int> triangles;
    float lineWidth = 1.0f;
    std::int32_t lineSegmentCount = 10;

    // Rebuilds the ribbon along pathPoints. A path without length (fewer than two distinct points) or
    // no segments leaves an empty ribbon.
    void UpdateMesh(const std::vector<platform::Vector3>& pathPoints);
    void OnTest();

  protected:
    void Awake() override;

  private:
    platform::Vector3 CurvePoint(float fraction) const;
};

void RegisterMyMesh();

}  // namespace slg
