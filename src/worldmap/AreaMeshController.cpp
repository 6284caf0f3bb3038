// AreaMeshController: cell names are "<x origin>|<z origin>" in map units, which is how neighbours
// are found again when the borders are worked out.
#include "worldmap/AreaMeshController.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "assets/AB.h"
#include "platform/assets/AssetRefTraits.h"
#include "platform/assets/Mesh.h"
#include "platform/core/Vector4.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"
#include "worldmap/LZ4Tool.h"
#include "worldmap/MapQuadMesh.h"

namespace slg {

namespace {
// Builds a square grid of flat cells and writes a territory colour and four border flags into each
// cell's own material. GenerateAreaMesh has to run first: it sets perSize and fills mats, Cells
// and colors, which share the cell name as key. Colours then arrive one by one through
// SetCellColor, after which the borders wait for a call to UpdateMaterial, or for the whole grid
// through ColorCellsByAlliance, which makes that call itself. Neighbours are found by parsing a
// name and stepping its origin by perSize, so the two must agree.
std::string CellName(int64_t x, int64_t z) {
    return std::to_string(x) + "|" + std::to_string(z);
}

// Both numbers must use up all the characters on their side of the bar: "12|-6" gives 12 and -6,
// while "12" and "12|-6a" are refused. x and z may have been written even when the answer is
// false.
bool ParseCellName(const std::string& name, int64_t& x, int64_t& z) {
    const size_t bar = name.find('|');
    if (bar == std::string::npos) return false;
    const char* begin = name.data();
    const auto first = std::from_chars(begin, begin + bar, x);
    const auto second = std::from_chars(begin + bar + 1, begin + name.size(), z);
    return first.ec == std::errc() && first.ptr == begin + bar && second.ec == std::errc() &&
           second.ptr == begin + name.size();
}

// 1 marks a side where the colour changes, 0 one where it goes on. A missing neighbour counts as a
// change, so coloured cells on the grid's rim are closed off.
float SideFlag(const std::map<std::string, platform::Color>& colors, const std::string& neighbour,
               const platform::Color& own) {
    const auto it = colors.find(neighbour);
    return it != colors.end() && it->second == own ? 0.0f : 1.0f;
}
}  // namespace

void AreaMeshController::MakeCell(platform::SceneObject& root, const platform::Material& material, int32_t u,
                                  int32_t w, int32_t cellSize) {
    // Widened before multiplying, so a large grid cannot overflow 32 bits. With cellSize 6, u = -2
    // and w = 1 give "-12|6".
    const std::string name = CellName(int64_t{u} * cellSize, int64_t{w} * cellSize);
    // Tested before anything is instantiated, so a duplicate leaves no half-made cell under the
    // root.
    if (Cells.contains(name))
        throw std::invalid_argument("AreaMeshController: cell " + name + " exists already");
    const auto cellTemplate = AB::GetAssetSceneObject("pf", "pfLowAlcAreaCell");
    platform::SceneObject* cell = cellTemplate->content()->Instantiate(root.transform());
    cell->SetName(name);
    auto* filter = cell->GetComponent<platform::MeshFilter>();
    if (filter == nullptr) filter = cell->AddComponent<platform::MeshFilter>();
    auto* renderer = cell->GetComponent<platform::MeshRenderer>();
    if (renderer == nullptr) renderer = cell->AddComponent<platform::MeshRenderer>();

    const float s = static_cast<float>(cellSize);
    // The corners are in map units, so the mesh itself carries the cell's place and the transform
    // is not moved. ColorCellsByAlliance relies on this when it passes the centre as a local
    // point.
    auto mesh = MakeMapQuadMesh(name, static_cast<float>(u) * s, static_cast<float>(w) * s,
                                static_cast<float>(u + 1) * s, static_cast<float>(w + 1) * s);
    filter->SetSharedMesh(platform::AssetRef<platform::Mesh>(std::move(mesh)));

    // Colour and sides are material values, so each cell needs its own clone; with a shared one,
    // the last cell written would decide for all.
    platform::AssetRef<platform::Material> own(material.Clone(name));
    renderer->SetSharedMaterial(own);
    mats[name] = own;
    Cells[name] = cell;
    // Alpha 0 stands for no territory, and UpdateMaterial gives such a cell no borders.
    colors[name] = platform::Color(0, 0, 0, 0);
}

platform::SceneObject* AreaMeshController::GenerateAreaMesh(int32_t meshSize, int32_t cellSize) {
    perSize = cellSize;
    platform::SceneObject* root = platform::SceneObject::Create("LowScaleAllianceArea");
    root->transform()->SetParent(transform(), false);
    const auto material = AB::GetAssetMaterial("mat_mapalliance", "MatLowAlcArea");
    const auto cellTemplate = AB::GetAssetSceneObject("pf", "pfLowAlcAreaCell");
    // Tested before the assets are, so a size of zero or less gives an empty root even when they
    // are missing.
    if (meshSize <= 0) return root;
    if (!material)
        throw std::invalid_argument("AreaMeshController: no material MatLowAlcArea in mat_mapalliance");
    if (!cellTemplate || !cellTemplate->content()) {
        throw std::invalid_argument("AreaMeshController: no template pfLowAlcAreaCell in pf");
    }
    // Integer halving puts the grid around the origin: size 4 runs from -2 to 1, size 5 from -2 to
    // 2.
    const int32_t half = meshSize / 2;
    for (int32_t r = 0; r < meshSize; ++r) {
        for (int32_t c = 0; c < meshSize; ++c) MakeCell(*root, *material, c - half, r - half, cellSize);
    }
    return root;
}

void AreaMeshController::SetCellColor(const std::string& cellName, const platform::Color& c) {
    // Looked up first because colors[cellName] would add an entry for an unknown name, and
    // SideFlag would then take it for a neighbour.
    const auto material = mats.find(cellName);
    if (material == mats.end()) throw std::invalid_argument("AreaMeshController: no cell " + cellName);
    colors[cellName] = c;
    if (material->second) material->second->SetColor("_AllianceColor", c);
}

void AreaMeshController::UpdateMaterial() {
    for (const auto& [name, colour] : colors) {
        int64_t x = 0, z = 0;
        if (!ParseCellName(name, x, z)) continue;
        platform::Vector4 sides(0, 0, 0, 0);
        // An uncoloured cell still gets its zeros written, which wipes the borders of an earlier
        // colouring.
        if (colour.a != 0) {
            // The order is +z, -z, -x, +x. With perSize 6, cell "0|0" is compared with "0|6",
            // "0|-6", "-6|0" and "6|0".
            sides = {SideFlag(colors, CellName(x, z + perSize), colour),
                     SideFlag(colors, CellName(x, z - perSize), colour),
                     SideFlag(colors, CellName(x - perSize, z), colour),
                     SideFlag(colors, CellName(x + perSize, z), colour)};
        }
        const auto material = mats.find(name);
        if (material != mats.end() && material->second) material->second->SetVector("_IsSides", sides);
    }
}

void AreaMeshController::SetAllianceColor(int32_t landId, const platform::Color& c) {
    allianceColors_[landId] = c;
}

int32_t AreaMeshController::ColorCellsByAlliance() {
    const LZ4Tool& tool = LZ4Tool::Instance();
    const float half = static_cast<float>(perSize) * 0.5f;
    int32_t coloured = 0;
    for (auto& [name, colour] : colors) {
        int64_t x = 0, z = 0;
        const auto cell = Cells.find(name);
        // A skipped cell keeps its earlier colour and is not counted.
        if (!ParseCellName(name, x, z) || cell == Cells.end() || !cell->second) continue;
        // The owner of the fog cell under the cell's centre stands for the whole cell.
        const platform::Vector3 centre = cell->second->transform()->TransformPoint(
            {static_cast<float>(x) + half, 0.0f, static_cast<float>(z) + half});
        const auto owner = OwnerAt(tool, centre.x, centre.z);
        // No owner and an owner without a colour both end up at end(), which clears the cell
        // below.
        const auto chosen = owner ? allianceColors_.find(*owner) : allianceColors_.end();
        const platform::Color next =
            chosen == allianceColors_.end() ? platform::Color(0, 0, 0, 0) : chosen->second;
        if (next.a != 0) ++coloured;
        colour = next;
        const auto material = mats.find(name);
        if (material != mats.end() && material->second) material->second->SetColor("_AllianceColor", next);
    }
    // Borders wait until the loop is over; worked out inside it, they would compare new colours
    // with neighbours' old ones.
    UpdateMaterial();
    return coloured;
}

std::optional<int32_t> AreaMeshController::OwnerAt(const LZ4Tool& tool, float mapX, float mapZ) {
    // floor, not truncation: -0.5 must become -1 and be refused, not fall into cell 0.
    const float cellX = std::floor(mapX / kMapUnitsPerFogCell);
    const float cellZ = std::floor(mapZ / kMapUnitsPerFogCell);
    const auto side = static_cast<float>(tool.scale);
    // The range is tested while the values are still floats, so a far-off position is never
    // converted to an integer.
    if (cellX < 0 || cellZ < 0 || cellX >= side || cellZ >= side) return std::nullopt;
    // Keys run along x first. With a scale of 100, map position (7.5, 4) is fog cell (2, 1) and
    // key 102.
    const int32_t key = static_cast<int32_t>(cellX) + static_cast<int32_t>(cellZ) * tool.scale;
    if (!tool.HasAllianceArea(key)) return std::nullopt;
    return tool.GetAllianceArea(key).Id;
}

void RegisterAreaMeshController() {
    using platform::Reflect;
    Reflect::Class<AreaMeshController>("AreaMeshController")
        .Base<platform::MonoBehaviour>()
        .Field("perSize", &AreaMeshController::perSize, false)
        .Field("mats", &AreaMeshController::mats, false)
        .Field("Cells", &AreaMeshController::Cells, false)
        .Field("colors", &AreaMeshController::colors, false)
        .Method("GenerateAreaMesh", &AreaMeshController::GenerateAreaMesh)
        .Method("SetCellColor", &AreaMeshController::SetCellColor)
        .Method("UpdateMaterial", &AreaMeshController::UpdateMaterial)
        .Method("GetMaterials", &AreaMeshController::GetMaterials)
        .Method("GetObjCells", &AreaMeshController::GetObjCells)
        .Method("SetAllianceColor", &AreaMeshController::SetAllianceColor)
        .Method("ColorCellsByAlliance", &AreaMeshController::ColorCellsByAlliance);
}

}  // namespace slg
