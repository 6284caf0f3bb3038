// TreesMgr: the trees the camera sees, at the current level of detail, from pools of pre-made tree
// objects. Level 0 reads the per-chunk-type lists of CSVLodMap (turned and offset per placement),
// coarser levels the merged per-cell lists. Trees keep away from the player's city square and from
// removal circles (recorded per level-0 chunk); a chunk's trees can also be planted outside the map.
// Hidden trees are parked on the "MapHide" layer at CachPos, never destroyed; after warm-up moving
// the view allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "worldmap/Tree.h"

namespace slg {

class TreesMgr {
  public:
    // A template's pool is never made larger than this ahead of use, whatever the table asks.
    static constexpr int32_t kMaxPoolNum = 10000;
    // Parking place of idle and removed trees.
    static inline platform::Vector3 CachPos{-100, -100, -100};

    platform::Vector3 pos{0, 0, 0};
    platform::Vector3 scaleStd{0.75f, 0.75f, 0.75f};
    platform::Vector3 scaleTemp{0.75f, 0.75f, 0.75f};
    platform::OrderedMap<int32_t, platform::AssetRef<platform::TemplateAsset>> pfTreePool;
    platform::OrderedMap<int32_t, std::vector<Tree>> dicObjTreesPool;
    std::vector<Tree> listObjTreesShow;
    std::vector<Tree> outsideMapTrees;
    std::vector<RemovePoint> revPointList;
    platform::OrderedMap<int32_t, std::vector<RemovePoint>> dicLod0RemovedTrees;
    platform::Ref<platform::SceneObject> objTreesRoot;
    int32_t iChunckSize = 30;
    int32_t iSideChunckNum = 80;
    int32_t iExLoadRang = 1;
    int32_t iTreeLayer = 18;
    int32_t iMapHideLayer = 16;
    int32_t layer = 0;
    float fSingleTreeRadius = 0.5f;
    float fGroupTreeRadius = 2.0f;
    float fCityPosMinX = 0, fCityPosMaxX = 0, fCityPosMinY = 0, fCityPosMaxY = 0;
    bool bInit = false;
    int32_t oldLodLevel = 0;
    platform::Vector2 tempV2;
    Tree tempTree;

    static TreesMgr& Instance();

    void InitTreesMgr();
    void Reset() { bInit = false; }
    void SetPrefabTrees();
    void LoadTrees(int32_t LodLv, float minX, float minY, float maxX, float maxY);
    void TreesSetScale(float s);
    void OutsideMapLoadTree(int32_t MapChunckId, float X, float Y, float R);
    void OutsideMapClearTree();
    void RemoveTree(platform::SceneObject* obj);
    static bool ContainsPos(const std::vector<platform::Vector3>& posList, const platform::Vector3& pos);
    void CheckRayCastRemoveTree(float radius, const platform::Vector3& pos);
    void AddForeverRemovePos(float x, float y, float r);
    void ClaerForeverRemovePos() { revPointList.clear(); }
    void RemoveTreeByCity(float x, float y, float r);

    // The level-0 chunk key of a map position.
    int32_t ChunkKey(float x, float z) const;
    // fGroupTreeRadius for a template with child objects, else fSingleTreeRadius.
    float TreeRadius(int32_t pfId) const;

    // Where tree templates come from: the "pf" bundle unless replaced.
    using TemplateSource =
        std::function<platform::AssetRef<platform::TemplateAsset>(const std::string& name)>;
    void SetTemplateSource(TemplateSource source) { templateSource_ = std::move(source); }

  private:
    Tree MakeTree(int32_t pfId);
    Tree& TakeTree(int32_t pfId, std::vector<Tree>& into, float x, float z);
    void ReturnTree(Tree& tree);
    void ReturnShownTrees();
    int32_t CellSide(int32_t LodLv) const;
    bool InCitySquare(float x, float z) const;
    bool RemovedAtLevel0(int32_t key, int32_t pfId, float x, float z) const;
    void RecordCircle(int32_t key, const RemovePoint& circle);

    TemplateSource templateSource_;
    platform::OrderedMap<int32_t, float> radius_;
    std::string cellKey_;
};

void RegisterTreesMgr();

}  // namespace slg
