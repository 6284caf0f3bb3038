// MeshChangeMgr: turns and scales many map meshes as a group, either by turning their vertices
// (MeshScale) or through the shaders' angle and scale parameters on the materials it was given.
#pragma once

#include <vector>

#include "mapunits/MeshScale.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class MeshChangeMgr : public platform::MonoBehaviour {
  public:
    static constexpr float kDegToRad = 0.017453292f;

    std::vector<platform::Ref<MeshScale>> meshScales;
    std::vector<std::vector<platform::AssetRef<platform::Material>>> sharedMats;

    void AddMeshScale(MeshScale* mesh);
    void AddMats(platform::SceneObject* obj);
    // On the meshes at positions StartIdx to EndIdx - 1 that still exist; positions outside the list
    // are left out.
    void SetMeshAngle(float angle, int StartIdx, int EndIdx);
    void SetMeshScale(float scale);
    void SetMeshAngleNew(float angle);
    void SetMeshScaleNew(float scale);
};

void RegisterMeshChangeMgr();

}  // namespace slg
