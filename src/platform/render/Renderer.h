// Renderer: the base of components that draw (meshes, sprites, lines): materials, sorting layer and
// order, and world bounds. `sharedMaterial` is the material as assigned (shared with everything else
// using it); reading `material` first replaces it by a copy owned by this renderer ("<name> (Instance)"),
// so changes through it touch this renderer only.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Bounds.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/scene/Behaviour.h"

namespace slg::platform {

class WorldRaster;

class Renderer : public Behaviour {
  public:
    AssetRef<Material> sharedMaterial() const;
    void SetSharedMaterial(AssetRef<Material> material);
    const std::vector<AssetRef<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<AssetRef<Material>> materials);
    // The first material, copied for this renderer on first access (none without a material).
    AssetRef<Material> material();
    void SetMaterial(AssetRef<Material> material) { SetSharedMaterial(std::move(material)); }
    // Every material, each copied for this renderer on first access.
    std::vector<AssetRef<Material>> materials();
    void SetMaterials(std::vector<AssetRef<Material>> materials) { SetSharedMaterials(std::move(materials)); }

    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;
    // Whether the renderer may draw (enabled on an active object).
    bool isVisible() const { return isActiveAndEnabled(); }

    // Per-renderer overrides of the material's values; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    // Copies this renderer's overrides into `block` (empty when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
    const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }
    bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }

    // The world picture (WorldRenderer): opaque things (queue below 2500) draw first with depth
    // writes, transparent ones after them, back to front within a sorting layer and order.
    virtual int renderQueue() const { return 2000; }
    // Draws this renderer into a camera's world picture; renderers with nothing to draw keep the default.
    virtual void DrawWorld(WorldRaster& raster);
    // The colour of the first material as overridden by the property block: "_Color", white without one.
    Color DrawColor() const;

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    bool ReceivesFrameCallbacks() const override { return false; }
    // An axis-aligned world box round local bounds under the object's transform.
    Bounds WorldBounds(const Bounds& local) const;

  private:
    AssetRef<Material> Instance(size_t index);

    std::vector<AssetRef<Material>> sharedMaterials_;
    std::vector<bool> instanced_;  // per slot: the material there is this renderer's own copy
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;
    MaterialPropertyBlock propertyBlock_;
};

}  // namespace slg::platform
