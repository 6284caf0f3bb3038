// CSVLodMap: reading a kingdom's tables and building the tree indexes.
#include "worldmap/CSVLodMap.h"

#include <fmt/format.h>

#include <stdexcept>

#include "assets/AB.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "shell/config/TableNumber.h"
#include "shell/config/TableText.h"
#include "worldmap/ChunkRotation.h"
#include "worldmap/MapResLodConfig.h"

namespace slg {

namespace {

// Clears the shared column index when built and when gone, so no table ever reads another's header,
// also after an error half-way.
class ColumnIndexScope {
  public:
    ColumnIndexScope() { CSVLodMap::IndexHeader.clear(); }
    ~ColumnIndexScope() { CSVLodMap::IndexHeader.clear(); }
    ColumnIndexScope(const ColumnIndexScope&) = delete;
    ColumnIndexScope& operator=(const ColumnIndexScope&) = delete;
};

// Parts at every `separator`, empty ones kept (positions inside a cell matter).
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
    // Cuts at each separator and adds whatever follows the last one, so "a;;b" gives "a", "", "b",
    // and "a;" gives "a", "". Even an empty text gives one empty part, so element 0 exists in
    // every result; callers must check the size before reading further.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

}  // namespace

// Built once, on the first call. With chunks of 30 units, the merged cells of levels 1, 2 and 3
// are 60, 120 and 240 units wide. Level 0 has no entry, so its trees are found only in
// Dic_MapLodConfig.
const platform::OrderedMap<int32_t, int32_t>& CSVLodMap::LodScaleMap() {
    static const platform::OrderedMap<int32_t, int32_t> scales = [] {
        platform::OrderedMap<int32_t, int32_t> m;
        m.Set(1, 2);
        m.Set(2, 4);
        m.Set(3, 8);
        return m;
    }();
    return scales;
}

CSVLodMap& CSVLodMap::Instance() {
    return platform::Singleton<CSVLodMap>::Instance();
}

// The underscore keeps pairs apart that would otherwise read the same: (1, 12) gives "1_12" and
// (11, 2) gives "11_2". Lookups in Dic_MapLodHighConfig must build their keys in this form.
void CSVLodMap::CellKey(int32_t cx, int32_t cy, std::string& out) {
    out.clear();
    fmt::format_to(std::back_inserter(out), "{}_{}", cx, cy);
}

std::optional<std::string> CSVLodMap::TableText(const std::string& strName) const {
    // A replaced source answers alone: when it has no text for a table, the bundle is not tried.
    if (textSource_) return textSource_("csvmap", strName);
    const auto asset = AB::GetAssetText("csvmap", strName);
    if (!asset) return std::nullopt;
    return asset->text();
}

template <typename T>
void CSVLodMap::LoadConfig(const std::string& strName, IntMap<T>* dicMap, TextMap<T>* dicMap2) {
    // Must live until the last row is read, since CSVLodMapCell looks its columns up in
    // IndexHeader during ReadData. Being a local object, it also clears the index on the early
    // returns and when a row throws.
    ColumnIndexScope columns;
    const std::optional<std::string> text = TableText(strName);
    if (!text || text->empty()) return;
    const std::vector<std::string> lines = TableText::SplitLines(TableText::Trim(*text));
    if (lines.size() < 3) return;
    const std::vector<std::string> header = TableText::SplitCells(lines[0]);
    // When a column name occurs twice in the header, the later column wins.
    for (size_t i = 0; i < header.size(); ++i) IndexHeader[header[i]] = static_cast<int32_t>(i);
    std::vector<std::string> cells;
    for (size_t line = 2; line < lines.size(); ++line) {
        cells = TableText::SplitCells(lines[line]);
        auto row = std::make_shared<T>();
        try {
            row->ReadData(cells);
        } catch (const std::exception& e) {
            Fail(fmt::format("{} line {}: {}", strName, line + 1, e.what()));
        }
        // Both maps hold the same row object, so a change made through one is seen through the
        // other.
        if (dicMap) dicMap->Set(row->GetIntKey(), row);
        if (dicMap2) dicMap2->Set(row->GetStringKey(), row);
    }
}

// The body of LoadConfig is in this source file, so other files can link only against the row
// types instantiated here. A new row type that is loaded from elsewhere needs its own entry in
// this list.
template void CSVLodMap::LoadConfig<MapPrefabConfig>(const std::string&, IntMap<MapPrefabConfig>*,
                                                     TextMap<MapPrefabConfig>*);
template void CSVLodMap::LoadConfig<MapAllConfig>(const std::string&, IntMap<MapAllConfig>*,
                                                  TextMap<MapAllConfig>*);
template void CSVLodMap::LoadConfig<MapChunckConfig>(const std::string&, IntMap<MapChunckConfig>*,
                                                     TextMap<MapChunckConfig>*);
template void CSVLodMap::LoadConfig<MapAllResInfoConfig>(const std::string&, IntMap<MapAllResInfoConfig>*,
                                                         TextMap<MapAllResInfoConfig>*);
template void CSVLodMap::LoadConfig<MapAreaConnectConfig>(const std::string&, IntMap<MapAreaConnectConfig>*,
                                                          TextMap<MapAreaConnectConfig>*);
template void CSVLodMap::LoadConfig<MapSpecialBuildingInfoConfig>(const std::string&,
                                                                  IntMap<MapSpecialBuildingInfoConfig>*,
                                                                  TextMap<MapSpecialBuildingInfoConfig>*);
template void CSVLodMap::LoadConfig<MapMoveCityObstacleNumConfig>(const std::string&,
                                                                  IntMap<MapMoveCityObstacleNumConfig>*,
                                                                  TextMap<MapMoveCityObstacleNumConfig>*);
template void CSVLodMap::LoadConfig<MapResLodConfig>(const std::string&, IntMap<MapResLodConfig>*,
                                                     TextMap<MapResLodConfig>*);

// Only loaded data goes: the text source, LodMaxLv, iTreesLayer and lodTreeCfg keep their values,
// so a later load runs with the same settings.
void CSVLodMap::RemoveLodConfig() {
    IndexHeader.clear();
    C_MapPrefabConfig = {};
    C_MapAllIntConfig = {};
    C_MapAllStrConfig = {};
    Dic_MapAllResInfoConfig = {};
    C_MapAreaConnect = {};
    C_MapSpecialBldConfig = {};
    C_MapChunckMeshNum = {};
    C_MapChunckConfig = {};
    MapChuckIdList = {};
    Dic_MapLodConfig = {};
    Dic_MapLodHighConfig = {};
}

void CSVLodMap::LoadLodConfig(int32_t KingdonId) {
    CSVLodMap next;
    // The new object reads its own tables and builds its own indexes, so it needs the text source,
    // the deepest level and the tree layer before BuildInto runs. Without the source it would read
    // from the bundle even where a replacement is set.
    next.textSource_ = textSource_;
    next.LodMaxLv = LodMaxLv;
    next.iTreesLayer = iTreesLayer;
    BuildInto(next, KingdonId);
    // Reached only when BuildInto did not throw; after an error the half-filled object is
    // destroyed and this one is untouched.
    AdoptTables(std::move(next));
}

// Writes only to `next`. The order matters: IndexTrees needs the item table, and MergeTrees needs
// both the placements and the index made by IndexTrees. For kingdom 3 the tables "MapAll_3_lod0",
// "MapAreaConnect_3" and "MapSpecialBuildingInfo_3" are read; the others are the same for every
// kingdom. An absent table raises nothing and leaves its map empty.
void CSVLodMap::BuildInto(CSVLodMap& next, int32_t kingdom) const {
    next.LoadConfig<MapPrefabConfig>("MapPrefabConfig", &next.C_MapPrefabConfig, nullptr);
    next.LoadConfig<MapAllConfig>(fmt::format("MapAll_{}_lod0", kingdom), &next.C_MapAllIntConfig,
                                  &next.C_MapAllStrConfig);
    next.lodTreeCfg.pos = platform::Vector3(0, 0, 0);
    next.LoadConfig<MapChunckConfig>("MapChunckConfig", &next.C_MapChunckConfig, nullptr);
    next.MapChuckIdList.clear();
    for (const auto& [id, chunk] : next.C_MapChunckConfig) next.MapChuckIdList.push_back(id);
    next.LoadConfig<MapAllResInfoConfig>("MapAllResInfoConfig", &next.Dic_MapAllResInfoConfig, nullptr);
    IndexTrees(next);
    MergeTrees(next);
    platform::Log::InfoF("Dic_MapLodHighConfig levels: {}", next.Dic_MapLodHighConfig.size());
    next.LoadConfig<MapAreaConnectConfig>(fmt::format("MapAreaConnect_{}", kingdom), &next.C_MapAreaConnect,
                                          nullptr);
    next.LoadConfig<MapSpecialBuildingInfoConfig>(fmt::format("MapSpecialBuildingInfo_{}", kingdom),
                                                  &next.C_MapSpecialBldConfig, nullptr);
    // The rows are needed only here; what stays is the plain Idx to Num map.
    IntMap<MapMoveCityObstacleNumConfig> obstacles;
    next.LoadConfig<MapMoveCityObstacleNumConfig>("MapMoveCityObstacleNumConfig", &obstacles, nullptr);
    for (const auto& [idx, row] : obstacles) next.C_MapChunckMeshNum.Set(row->Idx, row->Num);
}

// Turns each item's LodPos text into one tree per listed level, still in chunk-local coordinates.
// The form is level:x|y|z, joined by semicolons: an item with Idx 5, LodLevel 1 and
// "0:1|0|2;1:3|0|4" becomes tree 5 at (1, 0, 2) on level 0 and at (3, 0, 4) on level 1.
void CSVLodMap::IndexTrees(CSVLodMap& next) const {
    for (const auto& [key, item] : next.Dic_MapAllResInfoConfig) {
        LevelTrees& levels = next.Dic_MapLodConfig[item->ChunckId];
        // Creates every level, even for items that are not trees, so `levels.at(lv)` below finds
        // its list and a chunk type without trees still has empty ones.
        for (int32_t lv = 0; lv <= next.LodMaxLv; ++lv) levels[lv];
        if (item->layerRoot != next.iTreesLayer) continue;
        for (const std::string& part : SplitKeepingEmpty(item->LodPos, ';')) {
            const std::vector<std::string> entry = SplitKeepingEmpty(part, ':');
            // Passes over parts without a colon, such as the empty part after a closing semicolon.
            if (entry.size() < 2) continue;
            const int32_t lv = TableNumber::ParseInt(entry[0]);
            // Comes before the range check on purpose of order: with LodLevel 1, an entry for
            // level 7 is ignored, while with LodLevel 7 and LodMaxLv 3 the same entry is an error.
            if (lv > item->LodLevel) continue;
            if (lv < 0 || lv > next.LodMaxLv)
                Fail(fmt::format("MapAllResInfoConfig {}: level {} is outside 0 to {}", item->ResInfoIdx, lv,
                                 next.LodMaxLv));
            const std::vector<std::string> xyz = SplitKeepingEmpty(entry[1], '|');
            if (xyz.size() < 3)
                Fail(fmt::format("MapAllResInfoConfig {}: position \"{}\" needs x|y|z", item->ResInfoIdx,
                                 entry[1]));
            // lodTreeCfg serves as a work record that is refilled for each tree; after the load it
            // still holds the last one parsed.
            next.lodTreeCfg.pos = platform::Vector3(static_cast<float>(TableNumber::ParseDouble(xyz[0])),
                                                    static_cast<float>(TableNumber::ParseDouble(xyz[1])),
                                                    static_cast<float>(TableNumber::ParseDouble(xyz[2])));
            next.lodTreeCfg.pfId = item->id;
            TreeList& trees = levels.at(lv);
            // Idx is the key within one chunk type and level, so this catches two items sharing an
            // Idx as well as one item listing the same level twice.
            if (trees.contains(item->Idx))
                Fail(fmt::format("MapAllResInfoConfig {}: item {} repeats in chunk type {} at level {}",
                                 item->ResInfoIdx, item->Idx, item->ChunckId, lv));
            trees.Set(item->Idx, next.lodTreeCfg);
        }
    }
}

// Places the trees of each chunk type once per placement and gathers them in merged cells. A tree
// at (10, 5) in a chunk placed at x 90, y 30 with r 90 turns to (5, 20) and lands at (95, 0, 50).
// On level 1 its cell is "1_0": 90 / 30 / 2 is 1 and 30 / 30 / 2 is 0 in whole numbers.
void CSVLodMap::MergeTrees(CSVLodMap& next) const {
    // Every coarse level exists before the placements are read, so `at(level)` below cannot fail
    // and a kingdom without placements still shows three empty levels.
    for (const auto& [level, scale] : LodScaleMap()) next.Dic_MapLodHighConfig.Set(level, CellTrees());
    std::string key;
    for (const auto& [corner, p] : next.C_MapAllStrConfig) {
        const int turns = ChunkRotation::QuarterTurns(p->r);
        // A chunk type without items has no trees (an empty list), not a broken kingdom.
        const LevelTrees* chunkTrees = next.Dic_MapLodConfig.Find(p->id);
        for (const auto& [level, scale] : LodScaleMap()) {
            CellKey((p->x / iChunckSize) / scale, (p->y / iChunckSize) / scale, key);
            // The cell is created before the trees are looked up, so a cell covered only by
            // treeless chunks is present with an empty list.
            TreeList& cell = next.Dic_MapLodHighConfig.at(level)[key];
            // Also null when LodMaxLv is below this level, because IndexTrees then made no list
            // for it.
            const TreeList* trees = chunkTrees ? chunkTrees->Find(level) : nullptr;
            if (!trees) continue;
            for (const auto& [idx, t] : *trees) {
                float x = t.pos.x, z = t.pos.z;
                ChunkRotation::Turn(x, z, turns, static_cast<float>(iChunckSize));
                // Keys are a running count, not the item's Idx: several placements, often of the
                // same chunk type, share a cell and their Idx values would collide. The
                // placement's y is the map's z, and the tree's own height is replaced by 0.
                cell.Set(static_cast<int32_t>(cell.size()),
                         TreeCfg{t.pfId, platform::Vector3(x + static_cast<float>(p->x), 0.0f,
                                                           z + static_cast<float>(p->y))});
            }
        }
    }
}

// Every table that BuildInto fills has to be moved here too, or it is lost with `next`; the
// settings are left out because `next` took them from this object.
void CSVLodMap::AdoptTables(CSVLodMap&& next) {
    C_MapPrefabConfig = std::move(next.C_MapPrefabConfig);
    C_MapAllIntConfig = std::move(next.C_MapAllIntConfig);
    C_MapAllStrConfig = std::move(next.C_MapAllStrConfig);
    Dic_MapAllResInfoConfig = std::move(next.Dic_MapAllResInfoConfig);
    C_MapAreaConnect = std::move(next.C_MapAreaConnect);
    C_MapSpecialBldConfig = std::move(next.C_MapSpecialBldConfig);
    C_MapChunckMeshNum = std::move(next.C_MapChunckMeshNum);
    C_MapChunckConfig = std::move(next.C_MapChunckConfig);
    MapChuckIdList = std::move(next.MapChuckIdList);
    Dic_MapLodConfig = std::move(next.Dic_MapLodConfig);
    Dic_MapLodHighConfig = std::move(next.Dic_MapLodHighConfig);
    lodTreeCfg = next.lodTreeCfg;
}

}  // namespace slg

#include "platform/reflect/OrderedMapTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/SharedPtrTraits.h"

namespace slg {

namespace {

// The one instance as scripts see it: the object itself, never a copy.
std::shared_ptr<CSVLodMap> SharedInstance() {
    // Shares no ownership: the pointer is built on an empty owner, so releasing it never deletes
    // the singleton.
    return std::shared_ptr<CSVLodMap>(std::shared_ptr<void>(), &CSVLodMap::Instance());
}

// Covers the nested maps at each depth, because scripts step through them: Dic_MapLodConfig is a
// ChunkLodTreeMap of LevelTreeCfgMap of TreeCfgMap, and Dic_MapLodHighConfig a LevelCellTreeMap of
// CellTreeCfgMap of TreeCfgMap.
void RegisterLodMapTables() {
    using platform::RegisterOrderedMap;
    RegisterOrderedMap<int32_t, std::shared_ptr<MapPrefabConfig>>("MapPrefabConfigMap");
    RegisterOrderedMap<int32_t, std::shared_ptr<MapAllConfig>>("MapAllConfigMap");
    RegisterOrderedMap<std::string, std::shared_ptr<MapAllConfig>>("MapAllConfigTextMap");
    RegisterOrderedMap<int32_t, std::shared_ptr<MapAllResInfoConfig>>("MapAllResInfoConfigMap");
    RegisterOrderedMap<int32_t, std::shared_ptr<MapAreaConnectConfig>>("MapAreaConnectConfigMap");
    RegisterOrderedMap<int32_t, std::shared_ptr<MapSpecialBuildingInfoConfig>>(
        "MapSpecialBuildingInfoConfigMap");
    RegisterOrderedMap<int32_t, std::shared_ptr<MapChunckConfig>>("MapChunckConfigMap");
    RegisterOrderedMap<int32_t, int32_t>("IntIntMap");
    RegisterOrderedMap<int32_t, TreeCfg>("TreeCfgMap");
    RegisterOrderedMap<int32_t, CSVLodMap::TreeList>("LevelTreeCfgMap");
    RegisterOrderedMap<std::string, CSVLodMap::TreeList>("CellTreeCfgMap");
    RegisterOrderedMap<int32_t, CSVLodMap::LevelTrees>("ChunkLodTreeMap");
    RegisterOrderedMap<int32_t, CSVLodMap::CellTrees>("LevelCellTreeMap");
}

}  // namespace

void RegisterCSVLodMap() {
    RegisterLodMapTables();
    // The lambdas return by value, so IndexHeader reaches a script as a copy of that moment, which
    // is empty between loads. The tables are bound as members of the one instance.
    platform::Reflect::Class<CSVLodMap>("CSVLodMap")
        .StaticProperty("Instance", &SharedInstance)
        .StaticProperty("iChunckSize", [] { return CSVLodMap::iChunckSize; })
        .StaticProperty("iMapSize", [] { return CSVLodMap::iMapSize; })
        .StaticProperty("LodLimit", [] { return CSVLodMap::LodLimit; })
        .StaticProperty("LodScaleMap", [] { return CSVLodMap::LodScaleMap(); })
        .StaticProperty("IndexHeader", [] { return CSVLodMap::IndexHeader; })
        .Field("C_MapPrefabConfig", &CSVLodMap::C_MapPrefabConfig)
        .Field("C_MapAllIntConfig", &CSVLodMap::C_MapAllIntConfig)
        .Field("C_MapAllStrConfig", &CSVLodMap::C_MapAllStrConfig)
        .Field("Dic_MapAllResInfoConfig", &CSVLodMap::Dic_MapAllResInfoConfig)
        .Field("C_MapAreaConnect", &CSVLodMap::C_MapAreaConnect)
        .Field("C_MapSpecialBldConfig", &CSVLodMap::C_MapSpecialBldConfig)
        .Field("C_MapChunckMeshNum", &CSVLodMap::C_MapChunckMeshNum)
        .Field("C_MapChunckConfig", &CSVLodMap::C_MapChunckConfig)
        .Field("MapChuckIdList", &CSVLodMap::MapChuckIdList)
        .Field("LodMaxLv", &CSVLodMap::LodMaxLv)
        .Field("Dic_MapLodConfig", &CSVLodMap::Dic_MapLodConfig)
        .Field("Dic_MapLodHighConfig", &CSVLodMap::Dic_MapLodHighConfig)
        .Field("lodTreeCfg", &CSVLodMap::lodTreeCfg)
        .Field("iTreesLayer", &CSVLodMap::iTreesLayer)
        .Method("LoadLodConfig", &CSVLodMap::LoadLodConfig)
        .Method("RemoveLodConfig", &CSVLodMap::RemoveLodConfig);
}

}  // namespace slg
