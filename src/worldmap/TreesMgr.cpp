// TreesMgr: pools, showing the trees of a view, removal circles and outside trees.
#include "worldmap/TreesMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/AB.h"
#include "platform/core/Singleton.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Transform.h"
#include "worldmap/CSVLodMap.h"
#include "worldmap/ChunkRotation.h"

namespace slg {

using platform::Ref;
using platform::SceneObject;
using platform::Vector3;

namespace {

// Shows the trees of a view by reusing pooled scene objects. InitTreesMgr must run first: it reads
// the map settings and fills one pool per template. LoadTrees then returns the shown trees to the
// pools and takes one for each tree in range, leaving out those in the city square and, at fine
// levels, those touched by a removal circle. Circles are filed by chunk key, so the key arithmetic
// in LoadTrees, ChunkKey and CheckRayCastRemoveTree must agree. Outside trees share the pools but
// stay in their own list until cleared.
int32_t LayerOr(std::string_view name, int32_t fallback) {
    const int found = platform::LayerMask::NameToLayer(name);
    return found >= 0 ? found : fallback;
}

void SetLayers(Tree& tree, int32_t layer) {
    for (const Ref<SceneObject>& o : tree.objChildren)
        if (o) o->SetLayer(layer);
}

}  // namespace

TreesMgr& TreesMgr::Instance() {
    return platform::Singleton<TreesMgr>::Instance();
}

void TreesMgr::InitTreesMgr() {
    if (bInit) return;
    pfTreePool = {};
    dicObjTreesPool = {};
    listObjTreesShow.clear();
    dicLod0RemovedTrees = {};
    radius_ = {};
    SceneObject* root = SceneObject::Find("TreesRoot");
    // The map scene brings the root; a scene without one still gets its trees under a root of that name.
    objTreesRoot = Ref<SceneObject>(root ? root : SceneObject::Create("TreesRoot"));
    // The order matters: SetPrefabTrees needs the root as parent and the hide layer for the pooled
    // trees, and iSideChunckNum needs iChunckSize.
    iChunckSize = CSVLodMap::iChunckSize;
    iTreeLayer = LayerOr("Tree", 18);
    iMapHideLayer = LayerOr("MapHide", 16);
    // A mask, not an index: with the fallback layer 18 it is 1 << 18 = 262144.
    layer = 1 << iTreeLayer;
    iSideChunckNum = CSVLodMap::iMapSize / iChunckSize;
    SetPrefabTrees();
    bInit = true;
}

// When templateSource_ is set it is asked instead of the asset bundle. A missing template throws
// before InitTreesMgr sets bInit, so a later call starts over.
void TreesMgr::SetPrefabTrees() {
    for (const auto& [id, row] : CSVLodMap::Instance().C_MapPrefabConfig) {
        if (row->IsTree != 1) continue;
        auto source = templateSource_ ? templateSource_(row->sPrefabName)
                                      : AB::GetAssetSceneObject("pf", row->sPrefabName);
        if (!source || !source->root())
            throw std::runtime_error(
                fmt::format("TreesMgr: no tree template \"{}\" in \"pf\"", row->sPrefabName));
        // MakeTree looks the template up in pfTreePool, so it is stored before the pool is filled.
        // A template with child objects gets the group radius.
        pfTreePool.Set(row->Id, source);
        radius_.Set(row->Id,
                    source->root()->transform()->childCount() > 0 ? fGroupTreeRadius : fSingleTreeRadius);
        std::vector<Tree>& pool = dicObjTreesPool.Set(row->Id, {});
        // A negative pool size becomes 0; the pool then starts empty and TakeTree makes its trees
        // on demand.
        const int32_t count = std::clamp(row->iPoolNum, 0, kMaxPoolNum);
        pool.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            Tree tree = MakeTree(row->Id);
            tree.objRoot->transform()->SetPosition(CachPos);
            SetLayers(tree, iMapHideLayer);
            pool.push_back(std::move(tree));
        }
    }
}

// The root goes into objChildren first, then its direct children; SetLayers walks that list.
// Throws for an id that has no stored template.
Tree TreesMgr::MakeTree(int32_t pfId) {
    const auto* source = pfTreePool.Find(pfId);
    if (!source || !*source)
        throw std::runtime_error(fmt::format("TreesMgr: template {} is no tree template", pfId));
    SceneObject* object = (*source)->Instantiate(objTreesRoot ? objTreesRoot->transform() : nullptr, false);
    Tree tree;
    tree.pfId = pfId;
    tree.objRoot = Ref<SceneObject>(object);
    tree.objChildren.push_back(tree.objRoot);
    platform::Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i) tree.objChildren.emplace_back(t->GetChild(i)->gameObject());
    return tree;
}

// Moves a tree from the back of its pool into the given list, or instantiates one if the pool is
// empty. Position and scale are set each time, as a pooled tree may still have those of its last
// use. The returned reference is good only until the list grows.
Tree& TreesMgr::TakeTree(int32_t pfId, std::vector<Tree>& into, float x, float z) {
    std::vector<Tree>* pool = dicObjTreesPool.Find(pfId);
    if (!pool) throw std::runtime_error(fmt::format("TreesMgr: template {} is no tree template", pfId));
    if (pool->empty()) {
        into.push_back(MakeTree(pfId));
    } else {
        into.push_back(std::move(pool->back()));
        pool->pop_back();
    }
    Tree& tree = into.back();
    SetLayers(tree, iTreeLayer);
    platform::Transform* t = tree.objRoot->transform();
    t->SetLocalPosition(Vector3(x, pos.y, z));
    t->SetLocalScale(scaleTemp);
    return tree;
}

// Only the layer changes; the object stays where it was until TakeTree places it again. The caller
// has to drop its moved-from entry, as both callers do by clearing their list.
void TreesMgr::ReturnTree(Tree& tree) {
    SetLayers(tree, iMapHideLayer);
    dicObjTreesPool[tree.pfId].push_back(std::move(tree));
}

void TreesMgr::ReturnShownTrees() {
    // Every shown tree goes back, last first, so the pools hand them out again in the same order.
    for (auto it = listObjTreesShow.rbegin(); it != listObjTreesShow.rend(); ++it) ReturnTree(*it);
    listObjTreesShow.clear();
}

// Levels up to LodLimit use plain chunks; coarser ones multiply the chunk side by their scale, so
// a side of 100 with scale 4 gives cells of 400.
int32_t TreesMgr::CellSide(int32_t LodLv) const {
    if (LodLv <= CSVLodMap::LodLimit) {
        if (LodLv < 0) throw std::invalid_argument(fmt::format("TreesMgr.LoadTrees: no level {}", LodLv));
        return iChunckSize;
    }
    const int32_t* scale = CSVLodMap::LodScaleMap().Find(LodLv);
    if (!scale) throw std::invalid_argument(fmt::format("TreesMgr.LoadTrees: no level {}", LodLv));
    return iChunckSize * *scale;
}

bool TreesMgr::InCitySquare(float x, float z) const {
    return x >= fCityPosMinX && x <= fCityPosMaxX && z >= fCityPosMinY && z <= fCityPosMaxY;
}

float TreesMgr::TreeRadius(int32_t pfId) const {
    const float* r = radius_.Find(pfId);
    return r ? *r : fSingleTreeRadius;
}

// Touching counts as removed: tree radius 2 and circle radius 5 drop a tree up to 7 from the
// centre. Only circles filed under this chunk's key are tested, which is why
// CheckRayCastRemoveTree also files a circle under neighbouring chunks.
bool TreesMgr::RemovedAtLevel0(int32_t key, int32_t pfId, float x, float z) const {
    const std::vector<RemovePoint>* circles = dicLod0RemovedTrees.Find(key);
    if (!circles) return false;
    const Vector3 at(x, 0, z);
    const float own = TreeRadius(pfId);
    for (const RemovePoint& c : *circles)
        if (Vector3::Distance(c.pos, at) <= own + c.r) return true;
    return false;
}

// Replaces the whole set of shown trees. Fine levels read the chunk type's level 0 list and turn
// and shift it into place; coarser levels read a merged list already in map positions. minY and
// maxY bound z.
void TreesMgr::LoadTrees(int32_t LodLv, float minX, float minY, float maxX, float maxY) {
    // A bad level is refused before any tree moves.
    const int32_t c = CellSide(LodLv);
    const bool fine = LodLv <= CSVLodMap::LodLimit;
    if (LodLv == 0) {
        minX -= static_cast<float>(iExLoadRang);
        minY -= static_cast<float>(iExLoadRang);
        maxX += static_cast<float>(iExLoadRang);
        maxY += static_cast<float>(iExLoadRang);
    }
    const int32_t n = CSVLodMap::iMapSize / c;
    // The bounds are cell corners, clamped to the map: with c = 100, minX 250 and maxX 430 give
    // 200 and 400, so cells 2, 3 and 4 are visited. Cells can reach past the view, so each tree is
    // tested again below.
    const int32_t x0 = std::max(c * static_cast<int32_t>(minX / static_cast<float>(c)), 0);
    const int32_t x1 = std::min(c * static_cast<int32_t>(maxX / static_cast<float>(c)), (n - 1) * c);
    const int32_t z0 = std::max(c * static_cast<int32_t>(minY / static_cast<float>(c)), 0);
    const int32_t z1 = std::min(c * static_cast<int32_t>(maxY / static_cast<float>(c)), (n - 1) * c);
    // Returning first lets the loop below reuse these trees; the other way round it would
    // instantiate more.
    ReturnShownTrees();
    const CSVLodMap& map = CSVLodMap::Instance();
    const CSVLodMap::CellTrees* cells = fine ? nullptr : map.Dic_MapLodHighConfig.Find(LodLv);
    for (int32_t x = x0; x <= x1; x += c) {
        for (int32_t z = z0; z <= z1; z += c) {
            const int32_t i = x / c, j = z / c;
            // Cells without a placement (or without merged trees) have no trees: skipped.
            CSVLodMap::CellKey(i * c, j * c, cellKey_);
            const auto* placement = map.C_MapAllStrConfig.Find(std::string_view(cellKey_));
            if (!placement) continue;
            const MapAllConfig& p = **placement;
            const CSVLodMap::TreeList* trees = nullptr;
            if (fine) {
                const CSVLodMap::LevelTrees* levels = map.Dic_MapLodConfig.Find(p.id);
                trees = levels ? levels->Find(0) : nullptr;
            } else if (cells) {
                // The merged index is keyed by cell number, the placement index by map position.
                // This overwrites cellKey_, which the placement lookup has finished with.
                CSVLodMap::CellKey(i, j, cellKey_);
                trees = cells->Find(std::string_view(cellKey_));
            }
            if (!trees) continue;
            const int turns = ChunkRotation::QuarterTurns(p.r);
            // Equals ChunkKey only where cells are chunks, and it is used only at fine levels,
            // where c is iChunckSize.
            const int32_t key = i + j * iSideChunckNum;
            for (const auto& [idx, t] : *trees) {
                float tx = t.pos.x, tz = t.pos.z;
                if (fine) {
                    // Turn first, in chunk-local coordinates, then shift; shifting first would
                    // turn the tree about the wrong point.
                    ChunkRotation::Turn(tx, tz, turns, static_cast<float>(iChunckSize));
                    tx += static_cast<float>(p.x);
                    tz += static_cast<float>(p.y);
                }
                if (tx < minX || tx > maxX || tz < minY || tz > maxY || InCitySquare(tx, tz)) continue;
                if (fine && RemovedAtLevel0(key, t.pfId, tx, tz)) continue;
                TakeTree(t.pfId, listObjTreesShow, tx, tz);
            }
        }
    }
    // Circles already filed were applied in the loop above. This pass matters for those not yet
    // filed, and for those centred off the map, which are never filed.
    if (LodLv == 0)
        for (const RemovePoint& circle : revPointList) CheckRayCastRemoveTree(circle.r, circle.pos);
}

// Numbers chunks row by row: with chunks of 100 and 12 to a side, (250, 310) is 2 + 3 * 12 = 38.
// The casts truncate toward zero, so -50 would land in chunk 0; callers rule out negative input
// first.
int32_t TreesMgr::ChunkKey(float x, float z) const {
    return static_cast<int32_t>(x / static_cast<float>(iChunckSize)) +
           static_cast<int32_t>(z / static_cast<float>(iChunckSize)) * iSideChunckNum;
}

void TreesMgr::RecordCircle(int32_t key, const RemovePoint& circle) {
    dicLod0RemovedTrees[key].push_back(circle);
}

void TreesMgr::CheckRayCastRemoveTree(float radius, const Vector3& at) {
    const float side = static_cast<float>(iChunckSize);
    const float mapSize = static_cast<float>(CSVLodMap::iMapSize);
    // A centre off the map belongs to no chunk: its key would wrap to the far edge of another row.
    const bool onMap = at.x >= 0.0f && at.z >= 0.0f && at.x < mapSize && at.z < mapSize;
    if (onMap) {
        const int32_t key = ChunkKey(at.x, at.z);
        if (const auto* circles = dicLod0RemovedTrees.Find(key)) {
            // The same circle is already on file and LoadTrees leaves its trees out, so there is
            // nothing to do; this also keeps repeated calls from growing the list.
            for (const RemovePoint& c : *circles)
                if (Vector3::Distance(c.pos, at) < 0.2f && c.r == radius) return;
        }
        const RemovePoint circle{at, radius};
        RecordCircle(key, circle);
        const float cx0 = std::floor(at.x / side) * side, cz0 = std::floor(at.z / side) * side;
        const float cx1 = cx0 + side, cz1 = cz0 + side;
        const bool above = at.z + radius > cz1 && at.z + radius <= mapSize;
        const bool below = at.z - radius < cz0 && at.z - radius >= 0.0f;
        // Files the circle in a neighbouring column and in the rows above and below it, which
        // covers the diagonal chunks. With 12 chunks of 100 a side, centre (98, 97) and radius 5
        // cross the right and upper borders, so keys 0, 12, 1 and 13 get it.
        const auto withRows = [&](int32_t column) {
            RecordCircle(column, circle);
            if (below) RecordCircle(column - iSideChunckNum, circle);
            if (above) RecordCircle(column + iSideChunckNum, circle);
        };
        if (above) RecordCircle(key + iSideChunckNum, circle);
        if (below) RecordCircle(key - iSideChunckNum, circle);
        if (at.x - radius < cx0 && at.x - radius >= 0.0f) withRows(key - 1);
        if (at.x + radius > cx1 && at.x + radius <= mapSize) withRows(key + 1);
    }
    for (Tree& tree : listObjTreesShow) {
        platform::Transform* t = tree.objRoot ? tree.objRoot->transform() : nullptr;
        // The tree stays in listObjTreesShow, so the next load still returns it to its pool.
        if (t && Vector3::Distance(t->localPosition(), at) <= TreeRadius(tree.pfId) + radius)
            t->SetPosition(CachPos);
    }
}

void TreesMgr::AddForeverRemovePos(float x, float y, float r) {
    revPointList.push_back({Vector3(x, 0, y), r});
    CheckRayCastRemoveTree(r, Vector3(x, 0, y));
}

// Only stores a square of half side r, replacing the last one; LoadTrees reads it, so trees
// already shown stay until the next load.
void TreesMgr::RemoveTreeByCity(float x, float y, float r) {
    fCityPosMinX = x - r;
    fCityPosMaxX = x + r;
    fCityPosMinY = y - r;
    fCityPosMaxY = y + r;
}

// Compares x and z separately and leaves height out. The 0.1 bounds the squared difference, so
// each axis may differ by about 0.316.
bool TreesMgr::ContainsPos(const std::vector<Vector3>& posList, const Vector3& at) {
    return std::any_of(posList.begin(), posList.end(), [&](const Vector3& p) {
        return (p.x - at.x) * (p.x - at.x) <= 0.1f && (p.z - at.z) * (p.z - at.z) <= 0.1f;
    });
}

void TreesMgr::RemoveTree(SceneObject* obj) {
    if (!obj) return;
    const Vector3 at = obj->transform()->position();
    if (at.x < 0.0f || at.z < 0.0f) return;
    dicLod0RemovedTrees[ChunkKey(at.x, at.z)];
    obj->transform()->SetPosition(CachPos);
    obj->SetLayer(iMapHideLayer);
}

// The factor applies to scaleStd, so repeated calls do not build up. Pooled trees get the new
// scaleTemp when TakeTree next hands them out.
void TreesMgr::TreesSetScale(float s) {
    scaleTemp = scaleStd * s;
    for (Tree& tree : outsideMapTrees)
        if (tree.objRoot) tree.objRoot->transform()->SetLocalScale(scaleTemp);
    for (Tree& tree : listObjTreesShow)
        if (tree.objRoot) tree.objRoot->transform()->SetLocalScale(scaleTemp);
}

// Places a chunk type's level 0 trees with no view, city or circle test. X and Y shift them after
// the turn, and R loses its fraction. Repeated calls add up until OutsideMapClearTree.
void TreesMgr::OutsideMapLoadTree(int32_t MapChunckId, float X, float Y, float R) {
    const CSVLodMap::LevelTrees* levels = CSVLodMap::Instance().Dic_MapLodConfig.Find(MapChunckId);
    const CSVLodMap::TreeList* trees = levels ? levels->Find(0) : nullptr;
    if (!trees)
        throw std::runtime_error(
            fmt::format("TreesMgr.OutsideMapLoadTree: chunk type {} has no trees", MapChunckId));
    const int turns = ChunkRotation::QuarterTurns(static_cast<int32_t>(R));
    for (const auto& [idx, t] : *trees) {
        float x = t.pos.x, z = t.pos.z;
        ChunkRotation::Turn(x, z, turns, static_cast<float>(iChunckSize));
        TakeTree(t.pfId, outsideMapTrees, x + X, z + Y);
    }
}

void TreesMgr::OutsideMapClearTree() {
    for (Tree& tree : outsideMapTrees) ReturnTree(tree);
    outsideMapTrees.clear();
}

}  // namespace slg

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/OrderedMapTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SharedPtrTraits.h"

namespace slg {

namespace {
// An aliasing shared_ptr with an empty owner: it points at the singleton but owns nothing, so
// dropping the last copy does not delete it.
std::shared_ptr<TreesMgr> SharedTreesMgr() {
    return std::shared_ptr<TreesMgr>(std::shared_ptr<void>(), &TreesMgr::Instance());
}
}  // namespace

void RegisterTreesMgr() {
    platform::RegisterOrderedMap<int32_t, std::vector<Tree>>("TreePoolMap");
    platform::RegisterOrderedMap<int32_t, std::vector<RemovePoint>>("RemovePointMap");
    platform::RegisterOrderedMap<int32_t, platform::AssetRef<platform::TemplateAsset>>("TreeTemplateMap");
    platform::Reflect::Class<TreesMgr>("TreesMgr")
        .StaticProperty("Instance", &SharedTreesMgr)
        .StaticProperty(
            "CachPos", [] { return TreesMgr::CachPos; }, [](const Vector3& v) { TreesMgr::CachPos = v; })
        .Field("pos", &TreesMgr::pos)
        .Field("scaleStd", &TreesMgr::scaleStd)
        .Field("scaleTemp", &TreesMgr::scaleTemp)
        .Field("pfTreePool", &TreesMgr::pfTreePool)
        .Field("dicObjTreesPool", &TreesMgr::dicObjTreesPool)
        .Field("listObjTreesShow", &TreesMgr::listObjTreesShow)
        .Field("outsideMapTrees", &TreesMgr::outsideMapTrees)
        .Field("revPointList", &TreesMgr::revPointList)
        .Field("dicLod0RemovedTrees", &TreesMgr::dicLod0RemovedTrees)
        .Field("objTreesRoot", &TreesMgr::objTreesRoot)
        .Field("iChunckSize", &TreesMgr::iChunckSize)
        .Field("iSideChunckNum", &TreesMgr::iSideChunckNum)
        .Field("iExLoadRang", &TreesMgr::iExLoadRang)
        .Field("iTreeLayer", &TreesMgr::iTreeLayer)
        .Field("iMapHideLayer", &TreesMgr::iMapHideLayer)
        .Field("layer", &TreesMgr::layer)
        .Field("fSingleTreeRadius", &TreesMgr::fSingleTreeRadius)
        .Field("fGroupTreeRadius", &TreesMgr::fGroupTreeRadius)
        .Field("fCityPosMinX", &TreesMgr::fCityPosMinX)
        .Field("fCityPosMaxX", &TreesMgr::fCityPosMaxX)
        .Field("fCityPosMinY", &TreesMgr::fCityPosMinY)
        .Field("fCityPosMaxY", &TreesMgr::fCityPosMaxY)
        .Field("bInit", &TreesMgr::bInit)
        .Field("oldLodLevel", &TreesMgr::oldLodLevel)
        .Field("tempV2", &TreesMgr::tempV2)
        .Field("tempTree", &TreesMgr::tempTree)
        .Method("InitTreesMgr", &TreesMgr::InitTreesMgr)
        .Method("Reset", &TreesMgr::Reset)
        .Method("SetPrefabTrees", &TreesMgr::SetPrefabTrees)
        .Method("LoadTrees", &TreesMgr::LoadTrees)
        .Method("TreesSetScale", &TreesMgr::TreesSetScale)
        .Method("OutsideMapLoadTree", &TreesMgr::OutsideMapLoadTree)
        .Method("OutsideMapClearTree", &TreesMgr::OutsideMapClearTree)
        .Method("RemoveTree", &TreesMgr::RemoveTree)
        .StaticMethod("ContainsPos", &TreesMgr::ContainsPos)
        .Method("CheckRayCastRemoveTree", &TreesMgr::CheckRayCastRemoveTree)
        .Method("AddForeverRemovePos", &TreesMgr::AddForeverRemovePos)
        .Method("ClaerForeverRemovePos", &TreesMgr::ClaerForeverRemovePos)
        .Method("RemoveTreeByCity", &TreesMgr::RemoveTreeByCity);
}

}  // namespace slg
