// MeshChangeMgr: group turns and the shader parameters.
#include "mapunits/MeshChangeMgr.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/render/Renderer.h"

namespace slg {

// Passes one angle or scale on to a whole group of meshes by two separate routes. Meshes added
// with AddMeshScale are changed through their MeshScale components, while materials collected by
// AddMats receive shader parameters from the methods ending in New. The two lists are independent,
// so a call on one route leaves the other's objects alone.
void MeshChangeMgr::AddMeshScale(MeshScale* mesh) {
    if (mesh) meshScales.emplace_back(mesh);
}

// Adds one entry per object, holding all of its renderer's materials; an object without a renderer
// or materials adds none.
void MeshChangeMgr::AddMats(platform::SceneObject* obj) {
    if (!obj) return;
    auto* renderer = obj->GetComponent<platform::Renderer>();
    if (!renderer) return;
    std::vector<platform::AssetRef<platform::Material>> own = renderer->materials();
    if (!own.empty()) sharedMats.push_back(std::move(own));
}

void MeshChangeMgr::SetMeshAngle(float angle, int StartIdx, int EndIdx) {
    // EndIdx is exclusive. With three meshes, a range of -2 to 10 becomes 0 to 3 and reaches all
    // of them; a start at or past the end does nothing.
    const int end = std::min(EndIdx, static_cast<int>(meshScales.size()));
    for (int i = std::max(0, StartIdx); i < end; ++i)
        if (MeshScale* mesh = meshScales[static_cast<size_t>(i)].get()) mesh->SetMeshAngle(angle);
}

void MeshChangeMgr::SetMeshScale(float scale) {
    for (const auto& ref : meshScales)
        if (MeshScale* mesh = ref.get()) mesh->SetMeshScale(scale);
}

// Takes degrees and hands the shader radians, so 90 is sent as about 1.571.
void MeshChangeMgr::SetMeshAngleNew(float angle) {
    for (const auto& materials : sharedMats)
        for (const auto& material : materials)
            if (material) material->SetFloat("_ShaderAngle", angle * kDegToRad);
}

void MeshChangeMgr::SetMeshScaleNew(float scale) {
    // The shader gets the complement: a scale of 1 sends 0 and 0.25 sends 0.75, whereas
    // SetMeshScale passes its value on unchanged.
    for (const auto& materials : sharedMats)
        for (const auto& material : materials)
            if (material) material->SetFloat("_ShaderScale", 1.0f - scale);
}

void RegisterMeshChangeMgr() {
    platform::Reflect::Class<MeshChangeMgr>("MeshChangeMgr")
        .Base<platform::MonoBehaviour>()
        .Field("meshScales", &MeshChangeMgr::meshScales, false)
        .Method("AddMeshScale", &MeshChangeMgr::AddMeshScale)
        .Method("AddMats", &MeshChangeMgr::AddMats)
        .Method("SetMeshAngle", &MeshChangeMgr::SetMeshAngle)
        .Method("SetMeshScale", &MeshChangeMgr::SetMeshScale)
        .Method("SetMeshAngleNew", &MeshChangeMgr::SetMeshAngleNew)
        .Method("SetMeshScaleNew", &MeshChangeMgr::SetMeshScaleNew);
}

}  // namespace slg
