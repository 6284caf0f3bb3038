// CSVLodMap: every world-map table of one kingdom, read from the "csvmap" bundle, and the two
// level-of-detail indexes of the map's trees: per chunk type and level (chunk-local positions), and
// per level and merged cell (final map positions, turned and offset per placement). The scripts read
// all of it through live views; the trees manager and the area connectivity read it natively.
//
// A load builds a complete new set of tables and swaps it in only when every table read; a kingdom
// whose tables are broken raises and leaves the previous kingdom in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/OrderedMap.h"
#include "shell/config/CSVHelper.h"
#include "worldmap/MapAllConfig.h"
#include "worldmap/MapAllResInfoConfig.h"
#include "worldmap/MapAreaConnectConfig.h"
#include "worldmap/MapChunckConfig.h"
#include "worldmap/MapMoveCityObstacleNumConfig.h"
#include "worldmap/MapPrefabConfig.h"
#include "worldmap/MapSpecialBuildingInfoConfig.h"
#include "worldmap/TreeCfg.h"

namespace slg {

class CSVLodMap {
  public:
    template <typename T>
    using IntMap = platform::OrderedMap<int32_t, std::shared_ptr<T>>;
    template <typename T>
    using TextMap = platform::OrderedMap<std::string, std::shared_ptr<T>>;
    // Item Idx -> tree.
    using TreeList = platform::OrderedMap<int32_t, TreeCfg>;
    // Level -> trees.
    using LevelTrees = platform::OrderedMap<int32_t, TreeList>;
    // Cell key "cx_cy" -> trees.
    using CellTrees = platform::OrderedMap<std::string, TreeList>;

    static constexpr int32_t iChunckSize = 30;
    static constexpr int32_t iMapSize = 2400;
    static constexpr int32_t LodLimit = 0;
    // Coarse level -> chunks per side of one merged cell.
    static const platform::OrderedMap<int32_t, int32_t>& LodScaleMap();
    // The column index of the table being read; empty between loads.
    static inline std::unordered_map<std::string, int32_t> IndexHeader;

    IntMap<MapPrefabConfig> C_MapPrefabConfig;
    IntMap<MapAllConfig> C_MapAllIntConfig;
    TextMap<MapAllConfig> C_MapAllStrConfig;
    IntMap<MapAllResInfoConfig> Dic_MapAllResInfoConfig;
    IntMap<MapAreaConnectConfig> C_MapAreaConnect;
    IntMap<MapSpecialBuildingInfoConfig> C_MapSpecialBldConfig;
    platform::OrderedMap<int32_t, int32_t> C_MapChunckMeshNum;
    IntMap<MapChunckConfig> C_MapChunckConfig;
    std::vector<int32_t> MapChuckIdList;
    int32_t LodMaxLv = 3;
    platform::OrderedMap<int32_t, LevelTrees> Dic_MapLodConfig;
    platform::OrderedMap<int32_t, CellTrees> Dic_MapLodHighConfig;
    TreeCfg lodTreeCfg;
    int32_t iTreesLayer = 3;

    static CSVLodMap& Instance();

    // Replaces every table with those of kingdom `KingdonId`. Errors of any table reach the caller and
    // leave the tables as they were.
    void LoadLodConfig(int32_t KingdonId);
    // Every table and the column index empty (new maps; views taken before keep the old ones).
    void RemoveLodConfig();

    // Reads table `strName` row by row into either map (none skips it). A missing or empty table reads
    // nothing. The column index is cleared before the header and whenever the read ends.
    template <typename T>
    void LoadConfig(const std::string& strName, IntMap<T>* dicMap, TextMap<T>* dicMap2);

    // Where table texts come from: the "csvmap" bundle through the asset facade unless replaced
    // (tools and tests read folders).
    void SetTextSource(CSVHelper::TextSource source) { textSource_ = std::move(source); }
    std::optional<std::string> TableText(const std::string& strName) const;

    // "cx_cy" written into `out` (no allocation once its capacity suffices).
    static void CellKey(int32_t cx, int32_t cy, std::string& out);

  private:
    void BuildInto(CSVLodMap& next, int32_t kingdom) const;
    void IndexTrees(CSVLodMap& next) const;
    void MergeTrees(CSVLodMap& next) const;
    void AdoptTables(CSVLodMap&& next);

    CSVHelper::TextSource textSource_;
};

void RegisterCSVLodMap();

}  // namespace slg
