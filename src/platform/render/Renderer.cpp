// Renderer: material instancing and sorting.
#include "platform/render/Renderer.h"

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/SortingLayer.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// Keeps every render class registered whenever this one is linked in.
}  // namespace

// Keeps a renderer's material slots, its sorting layer and the world box of its local bounds. The
// setters store materials as given and clear the matching instanced_ flags; material() and
// materials() go through Instance, which swaps a slot's material for a private copy once and sets
// its flag. The copy takes the slot itself, so sharedMaterial() returns it from then on.
AssetRef<Material> Renderer::sharedMaterial() const {
    return sharedMaterials_.empty() ? AssetRef<Material>() : sharedMaterials_.front();
}

void Renderer::SetSharedMaterial(AssetRef<Material> material) {
    if (sharedMaterials_.empty()) {
        sharedMaterials_.push_back(std::move(material));
        instanced_.push_back(false);
    } else {
        sharedMaterials_.front() = std::move(material);
        // The new material is not this renderer's copy, so the next material() must clone again.
        instanced_.front() = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<AssetRef<Material>> materials) {
    sharedMaterials_ = std::move(materials);
    instanced_.assign(sharedMaterials_.size(), false);
}

AssetRef<Material> Renderer::Instance(size_t index) {
    // m_Materials is registered as a plain field, so the list can change length without the
    // setters; new slots count as not yet copied.
    instanced_.resize(sharedMaterials_.size(), false);
    // A reference, so the assignment below replaces the material in the list. The index must be in
    // range, which both callers ensure.
    AssetRef<Material>& slot = sharedMaterials_[index];
    // An empty slot stays empty, and a slot already copied returns the same copy each time.
    if (!slot || instanced_[index]) return slot;
    slot = AssetRef<Material>(slot->Clone(slot->name() + " (Instance)"));
    instanced_[index] = true;
    return slot;
}

AssetRef<Material> Renderer::material() {
    return sharedMaterials_.empty() ? AssetRef<Material>() : Instance(0);
}

std::vector<AssetRef<Material>> Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials_.size(); ++i) Instance(i);
    return sharedMaterials_;
}

void Renderer::SetSortingLayerID(int id) {
    // An unknown id is ignored and the previous layer stays.
    if (SortingLayer::IsValid(id)) sortingLayerID_ = id;
}

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID_);
}

void Renderer::SetSortingLayerName(const std::string& name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

Bounds Renderer::WorldBounds(const Bounds& local) const {
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Vector3 lo = local.min();
    const Vector3 hi = local.max();
    // Starts from a transformed corner, because an empty default box would pull the world origin
    // into the result.
    Bounds world(m.MultiplyPoint3x4(lo), Vector3::zero);
    for (int i = 0; i < 8; ++i) {
        // Bits of i choose the corner: i = 5 takes hi.x, lo.y, hi.z. All eight are needed: a box
        // of ±1 turned 45 degrees about z puts lo and hi both at x = 0, while other corners reach
        // x = ±1.41.
        const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        world.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return world;
}

void Renderer::Reflection::Register() {
    Reflect::Class<Renderer>("Renderer")
        .Base<Behaviour>()
        .Field("m_Materials", &Renderer::sharedMaterials_)
        .Field("m_SortingLayerID", &Renderer::sortingLayerID_)
        .Field("m_SortingOrder", &Renderer::sortingOrder_)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Property(
            "sharedMaterials", [](const Renderer& r) { return r.sharedMaterials(); },
            &Renderer::SetSharedMaterials)
        .Property("material", &Renderer::material, &Renderer::SetMaterial)
        .Property("materials", &Renderer::materials, &Renderer::SetMaterials)
        .Property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::SetSortingLayerID)
        .Property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName)
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder)
        .Property("bounds", &Renderer::bounds)
        .Property("isVisible", &Renderer::isVisible);
}

}  // namespace slg::platform
