// AreaMeshController: a grid of flat square cells that shows alliance territory on the zoomed-out
// map; each cell's shader learns on which of its four sides the territory colour changes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Material.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"

namespace slg {

class LZ4Tool;

class AreaMeshController : public platform::MonoBehaviour {
  public:
    int32_t perSize = 0;
    std::map<std::string, platform::AssetRef<platform::Material>> mats;
    std::map<std::string, platform::Ref<platform::SceneObject>> Cells;
    std::map<std::string, platform::Color> colors;

    platform::SceneObject* GenerateAreaMesh(int32_t meshSize, int32_t cellSize);
    void SetCellColor(const std::string& cellName, const platform::Color& c);
    void UpdateMaterial();
    const std::map<std::string, platform::AssetRef<platform::Material>>& GetMaterials() const { return mats; }
    const std::map<std::string, platform::Ref<platform::SceneObject>>& GetObjCells() const { return Cells; }

    // Territory from the alliance table (LZ4Tool.MapAllianceArea): a land's colour, then every cell
    // takes the colour of the land owning the fog cell under its centre ((0, 0, 0, 0) for no land or
    // a land without a colour) and the borders are worked out again (UpdateMaterial). Gives the number
    // of cells coloured.
    void SetAllianceColor(int32_t landId, const platform::Color& c);
    int32_t ColorCellsByAlliance();

    // Map units per fog cell of the alliance table.
    static constexpr float kMapUnitsPerFogCell = 3.0f;

  private:
    std::map<int32_t, platform::Color> allianceColors_;

    static std::optional<int32_t> OwnerAt(const LZ4Tool& tool, float mapX, float mapZ);
    void MakeCell(platform::SceneObject& root, const platform::Material& material, int32_t u, int32_t w,
                  int32_t cellSize);
};

void RegisterAreaMeshController();

}  // namespace slg
