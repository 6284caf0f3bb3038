// LZ4Tool: decodes the server's fog blocks and alliance land bitmaps into per-cell tables, finds the
// fog cells whose state changed and merges them into squares for the scripts to paint.
//
// Tables are dense arrays indexed by cell key (x + y * side): a refresh touches every one of the
// 640,000 cells, and hash maps would cost an allocation and a probe per cell.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "worldmap/FogChangeBits.h"
#include "worldmap/FogChangeInfonfo.h"
#include "worldmap/LandInfo.h"

namespace slg {

class LZ4Tool {
  public:
    static LZ4Tool& Instance();

    // Side of the fog and alliance grids.
    int32_t scale = 800;
    LandInfo landInfo;

    // Raw LZ4 block of the input (its length is the block's own).
    static std::string CompressBuffer(std::string_view text);
    // Exactly 640000 decompressed bytes; throws std::invalid_argument otherwise.
    static std::string DecompressBuffer(std::string_view compressed);
    // Exactly size * size bytes; size must be 1 to 800.
    static std::string DecompressBuffer2(std::string_view compressed, int32_t size);

    void ProcessAllianceData(int32_t Id, int32_t status, std::string_view srcByte);
    void ProcessFogData(int32_t lineNum, std::string_view srcByte, int32_t idxLine, int32_t fogidx,
                        bool bEnd);
    void MemsetFogData(int32_t state, int32_t lineNum);
    void MergeMapFogChange();

    // Per-cell reads for the scripts (false / nil when the cell has no entry).
    bool HasAllianceArea(int32_t key) const;
    LandInfo GetAllianceArea(int32_t key) const;
    bool HasFogInfo(int32_t key) const;
    int32_t GetFogInfo(int32_t key) const;
    void SetFogInfo(int32_t key, int32_t state);
    bool HasFogChangeTemp(int32_t key) const;
    int32_t GetFogChangeTemp(int32_t key) const;

    const std::vector<FogChangeInfonfo>& MapFogChangeInfos() const { return changeInfos_; }
    std::vector<FogChangeInfonfo>& MapFogChangeInfos() { return changeInfos_; }
    // Read-only: the merge relies on the list being the one recorded.
    const std::vector<int32_t>& MapFogChangeTempIdxs() const { return changeIdxs_; }
    // The change list packed as int32 triples (idx, state, size), for a script to read in one call.
    std::string PackedFogChangeInfos() const;

  private:
    void CheckLineNum(int32_t lineNum, const char* operation) const;
    void EnsureFogTables(int32_t lineNum);
    void RecordBlockChanges(const std::string& cells, int32_t lineNum, int32_t idxLine, int32_t x0,
                            int32_t y0);
    // The block's new states as one row bitset per block column (blockStates_).
    void ReadBlockStates(const std::string& cells, int32_t idxLine);
    // Which cells of the block column at grid column x differ from their baseline.
    void FindColumnChanges(int32_t lineNum, int32_t idxLine, int32_t x, int32_t y0, const uint64_t* states,
                           uint64_t* changed);

    std::vector<int32_t> fogInfos_;           // baseline state per cell
    std::vector<uint8_t> fogInfoPresent_;     // whether a cell has a baseline entry
    bool allFogInfosPresent_ = false;         // every cell has one (after a reset)
    std::optional<int32_t> uniformBaseline_;  // every cell's baseline, while they are all the same
    FogChangeBits changeTemp_;                // the change table
    std::vector<int32_t> changeIdxs_;
    std::vector<uint64_t> blockStates_;   // scratch: per block column, the rows whose byte is "1"
    std::vector<uint64_t> blockChanged_;  // scratch: per block column, the changed rows
    std::vector<FogChangeInfonfo> changeInfos_;
    std::vector<LandInfo> allianceArea_;
    std::vector<uint8_t> alliancePresent_;
};

void RegisterLZ4Tool();

}  // namespace slg
