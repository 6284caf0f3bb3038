// MeshScale: turns a multi-part mesh object in quarter turns, each sub-mesh about the centre of its
// own box (in the ground plane), and keeps the object's mesh collider on the turned mesh. Every
// SetMeshAngle starts from the shape saved at Init, so repeated calls give the same result.
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg {

class MeshScale : public platform::MonoBehaviour {
  public:
    platform::Vector3 rootPos;
    platform::Ref<platform::MeshFilter> meshFilter;
    platform::Ref<platform::MeshCollider> meshCollider;
    std::vector<platform::Vector3> oldVertices;
    std::vector<platform::Vector3> changeVertices;
    std::vector<platform::Vector3> tempVertices;
    bool bMeshShow = true;
    bool bInit = false;

    // Saves the current shape (replacing one saved before).
    void Init();
    // 0, 90, 180 and 270 give 0, 1, 2 and 3 quarter turns of the saved shape.
    void SetMeshAngle(float angle);
    // One quarter turn of `vertices` into the mesh (and its collider).
    void ChangeVerticeAngle(const std::vector<platform::Vector3>& vertices);
    // "_MeshScale" on the shared materials of the object's renderer.
    void SetMeshScale(float scale);
    void SetMesh(platform::AssetRef<platform::Mesh> mesh);
    void SetMeshShow(bool bShow) { bMeshShow = bShow; }
    bool GetMeshShow() const { return bMeshShow; }

  private:
    platform::AssetRef<platform::Mesh> TargetMesh();
    void FindParts();
};

void RegisterMeshScale();

}  // namespace slg
