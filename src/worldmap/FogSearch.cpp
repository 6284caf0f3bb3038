// FogSearch: the grid, the exclusions and the per-block cache are dense arrays indexed by key, so a
// worst-case search (every sector swept, every ray marching to the border) does no hashing.
#include "worldmap/FogSearch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Random.h"
#include "worldmap/AreaConnectCheck.h"

namespace slg {

namespace {
// A side above this is refused: the grid is allocated from the caller's number.
constexpr int32_t kMaxFogSize = 4096;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// A piece that does not parse reads as 0.
float ParseFloat(std::string_view piece) {
    float value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece has to be consumed, so "1.5x" and "+3" give 0 just as plain text does.
    if (error != std::errc() || end != piece.data() + piece.size()) return 0;
    return value;
}

// The pieces are views into `text`, so the caller's string must outlive them. Empty pieces vanish:
// "1||2|3" splits into three, the same as "1|2|3".
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const size_t cut = text.find(separator);
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty()) pieces.push_back(piece);
        if (cut == std::string_view::npos) break;
        text = text.substr(cut + 1);
    }
    return pieces;
}
}  // namespace

// Sizes every per-cell array for a square grid and puts all cells in state 0, which is the fog
// state. The side is checked before anything is changed, so a refused size leaves the earlier grid
// in place.
void FogSearch::Init(int32_t size) {
    if (size < 1 || size > kMaxFogSize) {
        throw std::invalid_argument("FogSearch.Init: side " + std::to_string(size) + " is outside 1.." +
                                    std::to_string(kMaxFogSize));
    }
    FogSize = size;
    const size_t cells = static_cast<size_t>(size) * static_cast<size_t>(size);
    fogStates_.assign(cells, 0);
    // One bit per cell, set where there is fog. The spare bits after the last cell are set as
    // well, so readers must mask or stay within valid keys.
    fogBits_.assign((cells + 63) / 64, ~uint64_t{0});
    excludePos_.assign(cells, 0);
    excludedKeys_.clear();
    tilesDirty_ = true;
}

// Writes `fogState` into a square whose smallest corner is (x, y). A corner outside the grid drops
// the whole call, while a far side past the border is clipped: on a grid of 800, x = 798 with size
// 5 fills columns 798 and 799.
void FogSearch::SetFogInfoBySize(int32_t x, int32_t y, int32_t size, int32_t fogState) {
    if (size <= 0 || !JudgeInCheckSize(x, y)) return;
    // States() throws if the grid does not match FogSize, so nothing is written before Init. It
    // returns a const pointer for its readers; the array belongs to this non-const object and may
    // be written here.
    int32_t* states = const_cast<int32_t*>(States());
    // Makes the next ray rebuild the tile distances. Without it a march could jump over cells that
    // have just become fog.
    tilesDirty_ = true;
    // `size` is capped before it is added to x, so a huge value cannot overflow the sum.
    const int32_t endX = std::min(FogSize, x + std::min(size, FogSize));
    const int32_t endY = std::min(FogSize, y + std::min(size, FogSize));
    for (int32_t row = y; row < endY; ++row) {
        const size_t rowKey = static_cast<size_t>(row) * static_cast<size_t>(FogSize);
        std::fill(states + rowKey + static_cast<size_t>(x), states + rowKey + static_cast<size_t>(endX),
                  fogState);
        for (size_t key = rowKey + static_cast<size_t>(x); key < rowKey + static_cast<size_t>(endX); ++key) {
            const uint64_t bit = uint64_t{1} << (key & 63);
            // The bit must follow the state table in the same step, because rays read the bits and
            // GetFogState reads the table. State 0 sets the bit and every other state clears it.
            fogBits_[key >> 6] = fogState == 0 ? fogBits_[key >> 6] | bit : fogBits_[key >> 6] & ~bit;
        }
    }
}

// Tests a tile row by row on the fog bits, stopping at the first row with fog. Tiles in the last
// column or row may be cut short by the border, which is why both width and row end are clamped.
bool FogSearch::TileHasFog(int32_t tileColumn, int32_t tileRow) const {
    const int32_t x0 = tileColumn * kTileSide;
    const int32_t width = std::min(kTileSide, FogSize - x0);
    // The width has to stay below 64, since shifting a 64-bit value by 64 is undefined.
    const uint64_t rowMask = (uint64_t{1} << width) - 1;
    for (int32_t row = tileRow * kTileSide; row < std::min(FogSize, (tileRow + 1) * kTileSide); ++row) {
        const size_t key = static_cast<size_t>(row) * static_cast<size_t>(FogSize) + static_cast<size_t>(x0);
        const size_t word = key >> 6, bit = key & 63;
        uint64_t bits = fogBits_[word] >> bit;
        // A tile's row can straddle two words, because keys run on from one grid row to the next
        // without padding. Sixteen cells starting at bit 56 take eight from each word. The
        // condition implies a bit of at least 1, which keeps the shift by 64 - bit valid.
        if (bit + static_cast<size_t>(width) > 64 && word + 1 < fogBits_.size())
            bits |= fogBits_[word + 1] << (64 - bit);
        if (bits & rowMask) return true;
    }
    return false;
}

// Computes for each tile how many tiles away the nearest one with fog is, diagonal steps counting
// as one; a tile holding fog gets 0. It is const because rays trigger it lazily, so many grid
// changes in a row cost a single rebuild.
void FogSearch::RebuildTiles() const {
    tilesPerRow_ = (FogSize + kTileSide - 1) / kTileSide;
    const size_t tiles = static_cast<size_t>(tilesPerRow_) * static_cast<size_t>(tilesPerRow_);
    // Marks a tile that no fog has reached yet. On a grid without fog every tile keeps this value,
    // and real distances stay far below it because the grid side is limited.
    constexpr uint16_t kFar = 0xffff;
    tileDistance_.assign(tiles, kFar);
    for (int32_t tr = 0; tr < tilesPerRow_; ++tr) {
        for (int32_t tc = 0; tc < tilesPerRow_; ++tc) {
            if (TileHasFog(tc, tr)) tileDistance_[static_cast<size_t>(tc + tr * tilesPerRow_)] = 0;
        }
    }
    // Chebyshev distance transform: a forward and a backward pass over the eight neighbours.
    const auto relax = [&](int32_t tc, int32_t tr, int32_t dc, int32_t dr) {
        const int32_t nc = tc + dc, nr = tr + dr;
        if (nc < 0 || nr < 0 || nc >= tilesPerRow_ || nr >= tilesPerRow_) return;
        uint16_t& own = tileDistance_[static_cast<size_t>(tc + tr * tilesPerRow_)];
        const uint16_t other = tileDistance_[static_cast<size_t>(nc + nr * tilesPerRow_)];
        if (other != kFar && other + 1 < own) own = static_cast<uint16_t>(other + 1);
    };
    // Each tile looks only at neighbours this pass has already visited. With fog in tile (2, 2)
    // alone, tile (4, 3) gets its 2 here, while tile (0, 0) stays far until the backward pass.
    for (int32_t tr = 0; tr < tilesPerRow_; ++tr) {
        for (int32_t tc = 0; tc < tilesPerRow_; ++tc) {
            relax(tc, tr, -1, 0);
            relax(tc, tr, -1, -1);
            relax(tc, tr, 0, -1);
            relax(tc, tr, 1, -1);
        }
    }
    // The reverse order covers the other four neighbours, so distances also spread toward smaller
    // columns and rows.
    for (int32_t tr = tilesPerRow_ - 1; tr >= 0; --tr) {
        for (int32_t tc = tilesPerRow_ - 1; tc >= 0; --tc) {
            relax(tc, tr, 1, 0);
            relax(tc, tr, 1, 1);
            relax(tc, tr, 0, 1);
            relax(tc, tr, -1, 1);
        }
    }
    tilesDirty_ = false;
}

const int32_t* FogSearch::States() const {
    // Compares the array with the current FogSize, so changing FogSize without calling Init is
    // caught too.
    if (fogStates_.size() != static_cast<size_t>(FogSize) * static_cast<size_t>(FogSize)) {
        throw std::logic_error("FogSearch: the fog grid of side " + std::to_string(FogSize) +
                               " was never set up by Init");
    }
    return fogStates_.data();
}

// Throws for a key outside the grid, whereas IsExcluded answers false for one.
int32_t FogSearch::GetFogState(int32_t key) const {
    const int32_t* states = States();
    if (key < 0 || static_cast<size_t>(key) >= fogStates_.size()) {
        throw std::out_of_range("FogSearch: cell key " + std::to_string(key) + " is outside the grid");
    }
    return states[key];
}

bool FogSearch::IsExcluded(int32_t key) const {
    return key >= 0 && static_cast<size_t>(key) < excludePos_.size() &&
           excludePos_[static_cast<size_t>(key)] != 0;
}

// Gives the direction from (x0, y0) to (x, y) in whole degrees, from -90 to 270. The arcsine
// covers the right half, and points to the left are mirrored: (0, 0) to (-1, 1) has an arcsine of
// 45 and returns 135. Down and to the right is -45, not 315.
float FogSearch::GetAngle(float x0, float y0, float x, float y) {
    const double dx = static_cast<double>(x) - x0;
    const double dy = static_cast<double>(y) - y0;
    // Equal points have no direction; the test on r below avoids dividing by zero and yields 0.
    const double r = std::sqrt(dx * dx + dy * dy);
    // nearbyint in the default rounding mode sends halves to the even neighbour.
    const double e = r > 0 ? std::nearbyint(std::asin(dy / r) * 180.0 / 3.14159265358979323846) : 0.0;
    return static_cast<float>(x < x0 ? 180.0 - e : e);
}

// Walks from `start` along `angle` and returns the first fog cell, or (-1, -1) once the ray leaves
// the grid. Axis directions have marches of their own, and other angles step along whichever axis
// changes faster. Each march checks the bounds before it reads a cell, and reads the cell before
// it skips ahead.
FogSearch::Vector2 FogSearch::RayToFindFog(const Vector2& start, float angle) const {
    const Vector2 none(-1, -1);
    const float a = std::fmod(angle, 360.0f) + (angle - std::floor(angle));
    const int32_t x0 = static_cast<int32_t>(start.x);
    const int32_t y0 = static_cast<int32_t>(start.y);
    const bool whole = angle == std::floor(angle);
    // These limits can only stop a march toward larger coordinates. One toward smaller coordinates
    // ends when JudgeInCheckSize fails.
    const float limitX = start.x + static_cast<float>(FogSize);
    const float limitY = start.y + static_cast<float>(FogSize);
    const bool ready = fogStates_.size() == static_cast<size_t>(FogSize) * static_cast<size_t>(FogSize);
    // Rays read a bit per cell (80 KB for the 800 grid) rather than the state table (2.5 MB).
    const uint64_t* fog = fogBits_.data();
    const auto fogAt = [&](int32_t column, int32_t row) {
        if (!ready) States();  // throws: the grid was never set up
        const size_t key =
            static_cast<size_t>(row) * static_cast<size_t>(FogSize) + static_cast<size_t>(column);
        return ((fog[key >> 6] >> (key & 63)) & 1) != 0;
    };
    // Has to come before the marches, as stale distances would give wrong skips. A grid that was
    // not set up is left to fogAt, which throws at the first cell inside the bounds.
    if (ready && tilesDirty_) RebuildTiles();
    // A march that stands on a cell with a fog-free radius m goes on m steps at once. Each step moves
    // one cell along the march and at most one across it (up to one more for rounding when the slope
    // is within rounding of 1), so the cells of the m - 1 steps skipped lie within m of this one.
    const auto advance = [&](int32_t column, int32_t row) { return std::max(1, FogFreeRadius(column, row)); };
    if (whole && std::fmod(a, 180.0f) == 0) {
        // 180 (and -180) march toward -x, 0 toward +x.
        const int32_t step = a != 0 ? -1 : 1;
        for (int32_t c = x0; static_cast<float>(c) < limitX;) {
            if (!JudgeInCheckSize(c, y0)) return none;
            // The coordinate across the march is returned as given, with its fraction, while the
            // other one is a whole cell.
            if (fogAt(c, y0)) return {static_cast<float>(c), start.y};
            c += step * advance(c, y0);
        }
        return none;
    }
    if (whole && std::fmod(a, 90.0f) == 0) {
        // 270 and -90 both point toward -y; 90 and -270 toward +y.
        const int32_t step = (a == 270.0f || a == -90.0f) ? -1 : 1;
        for (int32_t r = y0; static_cast<float>(r) < limitY;) {
            if (!JudgeInCheckSize(x0, r)) return none;
            if (fogAt(x0, r)) return {start.x, static_cast<float>(r)};
            r += step * advance(x0, r);
        }
        return none;
    }
    const float t = std::tan(a * kRadiansPerDegree);
    const float intercept = start.y - start.x * t;
    // For slopes up to 1 the march goes by column, so consecutive columns differ by at most about
    // one row and no part of the line is missed. From (10, 10) with t = 0.5 the intercept is 5,
    // and column 12 falls on row 11.
    if (std::fabs(t) <= 1) {
        const int32_t step = (a < 90 || a > 270) ? 1 : -1;
        for (int32_t c = x0; static_cast<float>(c) < limitX;) {
            const int32_t row = static_cast<int32_t>(intercept + t * static_cast<float>(c));
            if (!JudgeInCheckSize(c, row)) return none;
            if (fogAt(c, row)) return {static_cast<float>(c), static_cast<float>(row)};
            c += step * advance(c, row);
        }
        return none;
    }
    // On steeper lines a single column can span several rows, so the march goes by row and solves
    // for the column. From (10, 10) with t = 2 the intercept is -10, and row 14 falls on column
    // 12.
    const int32_t step = (a > 0 && a < 180) ? 1 : -1;
    for (int32_t r = y0; static_cast<float>(r) < limitY;) {
        const int32_t column = static_cast<int32_t>((static_cast<float>(r) - intercept) / t);
        if (!JudgeInCheckSize(column, r)) return none;
        if (fogAt(column, r)) return {static_cast<float>(column), static_cast<float>(r)};
        r += step * advance(column, r);
    }
    return none;
}

// Reads entries of the form "x|y|size" separated by ";", marks the cells of each square and keeps
// the smallest and largest angle from the city to the squares' corners. StartAngle uses those two
// angles and CheckExplore the marks. Entries without exactly three pieces are skipped.
void FogSearch::GetExcludeInfo(const Vector2& cityFogPos, const std::string& _excludePos) {
    FogCurMaxAngle = -1;
    FogCuMinAngle = -1;
    bInitAngle = false;
    // Undoes only the marks listed by the previous call, which is cheaper than clearing the whole
    // grid. The keys must be used before the list is emptied.
    for (const int32_t key : excludedKeys_) excludePos_[static_cast<size_t>(key)] = 0;
    excludedKeys_.clear();
    if (excludePos_.size() != fogStates_.size()) excludePos_.assign(fogStates_.size(), 0);
    for (const auto entry : SplitDroppingEmpty(_excludePos, ';')) {
        const auto pieces = SplitDroppingEmpty(entry, '|');
        if (pieces.size() != 3) continue;
        const float x = ParseFloat(pieces[0]);
        const float y = ParseFloat(pieces[1]);
        const float size = ParseFloat(pieces[2]);
        // Only cells inside the grid are marked: a key computed for a cell past the border would
        // name a cell of another row.
        for (int32_t j = static_cast<int32_t>(x); static_cast<float>(j) < x + size; ++j) {
            for (int32_t k = static_cast<int32_t>(y); static_cast<float>(k) < y + size; ++k) {
                if (!JudgeInCheckSize(j, k) || excludePos_.empty()) continue;
                const int32_t key = j + k * FogSize;
                // Overlapping squares list a shared cell once, so the list cannot outgrow the
                // grid.
                if (excludePos_[static_cast<size_t>(key)] == 0) excludedKeys_.push_back(key);
                excludePos_[static_cast<size_t>(key)] = 1;
            }
        }
        // The angle counts even when the square lies outside the grid and marks nothing.
        const float angle = GetAngle(cityFogPos.x, cityFogPos.y, x, y);
        if (!bInitAngle) {
            FogCurMaxAngle = FogCuMinAngle = angle;
            bInitAngle = true;
        } else {
            FogCurMaxAngle = std::max(FogCurMaxAngle, angle);
            FogCuMinAngle = std::min(FogCuMinAngle, angle);
        }
    }
}

// True as soon as one cell of the block is excluded. Cells past the border are ignored, because
// the last blocks may overhang the grid.
bool FogSearch::CheckExplore(const Vector2& start, int32_t size) const {
    if (excludedKeys_.empty()) return false;
    for (float sx = start.x; sx < start.x + static_cast<float>(size); sx += 1) {
        for (float sy = start.y; sy < start.y + static_cast<float>(size); sy += 1) {
            const int32_t x = static_cast<int32_t>(sx);
            const int32_t y = static_cast<int32_t>(sy);
            if (JudgeInCheckSize(x, y) && excludePos_[static_cast<size_t>(x + y * FogSize)]) return true;
        }
    }
    return false;
}

// Returns 0 inside the city's own area, otherwise the route length from that area. `pos` is in
// cells times FogPointSize, and selfAreaId must already be set, which GetSurrroundFog does before
// its sweep.
int32_t FogSearch::CheckArea(const Vector2& pos) {
    auto& areas = AreaConnectCheck::Instance();
    const int32_t areaId = areas.GetAreaIdVec2(pos);
    if (areaId == fogSearchResInfo.selfAreaId) return 0;
    return areas.LongestRouteLength(fogSearchResInfo.selfAreaId, areaId);
}

void FogSearch::RecordCandidate(const Vector2& rayEndPos, int32_t areaLen, float angle, float dis) {
    fogSearchResInfo.res = rayEndPos;
    fogSearchResInfo.minAreaLen = areaLen;
    fogSearchResInfo.maxAngle = angle;
    fogSearchResInfo.minDis = dis;
}

// Judges the search block in which a ray ended. True means the block is not excluded and has area
// length 0, which ends the search; otherwise the block may become the best candidate so far and
// the sweep goes on. Several rays can end in one block, so its verdict is worked out once per
// search and cached.
bool FogSearch::CheckPos(const Vector2& cityFogPos, const Vector2& rayEndPos, bool bCheckArea,
                         int32_t searchSize, float angle, int32_t& minLen, bool bCheckSync) {
    if (searchSize <= 0) throw std::invalid_argument("FogSearch: search block side must be positive");
    // With blocks of side 10 on a grid of 800 there are 80 per row, so a ray end at (37, 52) is in
    // block (3, 5) with key 3 + 5 * 80 = 403.
    const int32_t bx = static_cast<int32_t>(std::floor(rayEndPos.x / static_cast<float>(searchSize)));
    const int32_t by = static_cast<int32_t>(std::floor(rayEndPos.y / static_cast<float>(searchSize)));
    const int64_t blockKey = int64_t{bx} + int64_t{by} * FogCheckSize;
    const size_t blocks = static_cast<size_t>(FogCheckSize) * static_cast<size_t>(FogCheckSize);
    // The cache only grows. New slots carry stamp 0, which no running search uses, so they read as
    // not yet judged.
    if (blockStamps_.size() < blocks) {
        blockStamps_.resize(blocks, 0);
        blockResults_.resize(blocks);
    }
    if (blockKey < 0 || static_cast<size_t>(blockKey) >= blocks) {
        throw std::out_of_range("FogSearch: ray end outside the search blocks");
    }
    const size_t slot = static_cast<size_t>(blockKey);
    FogSearchInfo info;
    bool excluded = false;
    // A cached verdict keeps the angle of the first ray that reached the block, so later rays are
    // compared by that angle and not by their own.
    if (blockStamps_[slot] == searchStamp_) {
        info = blockResults_[slot];
        excluded = info.bExplore;
    } else {
        const float sx = static_cast<float>(bx * searchSize);
        const float sy = static_cast<float>(by * searchSize);
        const float side = static_cast<float>(searchSize);
        excluded = CheckExplore({sx, sy}, searchSize);
        // Without an area check the length is 1, so the block cannot end the search and competes
        // by angle and distance only.
        info.areaLen = 1;
        if (bCheckArea) {
            const Vector2 corners[4] = {{sx, sy}, {sx + side, sy}, {sx + side, sy + side}, {sx, sy + side}};
            info.areaLen = 0;
            const float unit = static_cast<float>(FogPointSize);
            for (const auto& corner : corners) {
                const int32_t length = CheckArea({corner.x * unit, corner.y * unit});
                // The first corner with a positive length decides. The length stays 0 only if none
                // of the four has one, for example when all lie in the city's own area.
                if (length > 0) {
                    info.areaLen = length;
                    break;
                }
            }
        }
        info.angle = angle;
        // The squared distance is measured to the block's corner, not to the ray's end. It is only
        // compared with other squared distances, so no root is needed.
        info.dis = (sx - cityFogPos.x) * (sx - cityFogPos.x) + (sy - cityFogPos.y) * (sy - cityFogPos.y);
        // With bCheckSync an excluded block refuses only its first ray; later rays read it as open.
        info.bExplore = excluded && !bCheckSync;
        blockResults_[slot] = info;
        blockStamps_[slot] = searchStamp_;
    }
    // -1 stands for no length yet. Excluded blocks count as well, because this comes before they
    // are turned away.
    if (minLen == -1 || info.areaLen < minLen) minLen = info.areaLen;
    if (excluded) return false;
    if (info.areaLen == 0) {
        RecordCandidate(rayEndPos, info.areaLen, info.angle, info.dis);
        return true;
    }
    const auto& best = fogSearchResInfo;
    // Either a larger angle or a shorter distance is enough. Against a best of angle 100 and
    // distance 25, a block at angle 110 and distance 400 still takes over. Negative values mean
    // that nothing has been recorded yet.
    if (best.maxAngle < 0 || best.maxAngle < info.angle || best.minDis < 0 || info.dis < best.minDis) {
        RecordCandidate(rayEndPos, info.areaLen, info.angle, info.dis);
    }
    return false;
}

// Picks where the sweep begins. Without excluded squares it is the given angle, or a random one if
// that is negative; with them it is derived from their angles, and `excludeAngle` is not used.
float FogSearch::StartAngle(const Vector2& cityFogPos, const std::string& excludePos, float excludeAngle) {
    if (excludePos.empty()) {
        if (excludeAngle < 0) {
            const auto angle = static_cast<float>(platform::Random::Range(0, 360));
            platform::Log::InfoF("[迷雾查询] 迷雾夹角 随机初始角度 ===================== startAngle ：{}",
                                 angle);
            return angle;
        }
        platform::Log::InfoF("[迷雾查询] 迷雾夹角 偏移初始角度 ===================== startAngle ：{}",
                             excludeAngle);
        return excludeAngle;
    }
    GetExcludeInfo(cityFogPos, excludePos);
    // Squares at 30 and 90 degrees start the sweep midway, at 60. A single direction of 45 starts
    // it 120 further on, at 165. If no entry could be read both angles are still -1, which gives
    // 119.
    const float angle = FogCurMaxAngle != FogCuMinAngle
                            ? FogCuMinAngle + (FogCurMaxAngle - FogCuMinAngle) * 0.5f
                            : FogCurMaxAngle + 120;
    platform::Log::InfoF(
        "[迷雾查询] 迷雾夹角 当前探索初始角度 ===================== startAngle:{} FogCurMaxAngle:{} "
        "FogCuMinAngle:{}",
        angle, FogCurMaxAngle, FogCuMinAngle);
    return angle;
}

// Sweeps eight sectors of 45 degrees around the city with closely spaced rays and returns a fog
// cell, or (-1, -1) if no ray gave a candidate. A block with area length 0 wins at once; otherwise
// the best candidate of the whole sweep is returned. What each sector showed stays in
// searchAngleInfos and steers later searches.
FogSearch::Vector2 FogSearch::GetSurrroundFog(const Vector2& cityFogPos, int32_t searchSize,
                                              const std::string& _excludePos, float _excludeAngle,
                                              bool bCheckSync) {
    if (searchSize <= 0) {
        throw std::invalid_argument("FogSearch.GetSurrroundFog: search block side " +
                                    std::to_string(searchSize) + " is not positive");
    }
    if (FogSize < 1 || FogSize > kMaxFogSize)
        throw std::invalid_argument("FogSearch: grid side out of range");
    // A new stamp outdates all cached block verdicts without touching the arrays.
    ++searchStamp_;
    if (searchStamp_ == 0) {  // wrapped: forget every stamp so none matches by accident
        std::fill(blockStamps_.begin(), blockStamps_.end(), 0);
        searchStamp_ = 1;
    }
    // Rounds up so that a partial block at the border has a slot: a side of 800 with blocks of 30
    // gives 27 per row.
    FogCheckSize = (FogSize + searchSize - 1) / searchSize;
    fogSearchResInfo.res = {-1, -1};
    fogSearchResInfo.maxAngle = -1;
    fogSearchResInfo.minDis = -1;
    fogSearchResInfo.minAreaLen = -1;
    const float unit = static_cast<float>(FogPointSize);
    fogSearchResInfo.selfAreaId =
        AreaConnectCheck::Instance().GetAreaIdVec2({cityFogPos.x * unit, cityFogPos.y * unit});

    const float startAngle = StartAngle(cityFogPos, _excludePos, _excludeAngle);
    const float side = static_cast<float>(FogSize);
    // The step between rays is the angle between the diagonal and a line ending one row lower at
    // the far side. For a side of 800 that is about 0.036 degrees, or roughly 1256 steps per
    // sector.
    const float d = 45.0f - std::atan2(side - 1.0f, side) * kDegreesPerRadian;
    // Rounded up to whole steps, so a sweep reaches the start of the next sector and leaves no gap
    // between them.
    const float span = d * std::ceil(45.0f / d);
    // Sectors are counted from the start angle and the key does not wrap: a start of 100 visits
    // keys 2 to 9, the last sector beginning at 415 degrees.
    int32_t key = static_cast<int32_t>(startAngle) / 45;
    for (int32_t i = 0; i < 8; ++i, ++key) {
        bool bCheckArea = true;
        if (const auto it = searchAngleInfos.find(key); it != searchAngleInfos.end()) {
            // An earlier search met no fog in this sector, so its rays are not cast again.
            if (it->second.bExploreEnd) continue;
            // Once a sector has a positive area length the corner lookups are skipped, and its
            // newly judged blocks count as length 1.
            bCheckArea = it->second.areaMinLen <= 0;
        } else {
            searchAngleInfos[key] = FogSearchAngleInfo{};
        }
        int32_t minLen = searchAngleInfos[key].areaMinLen;
        float angle = startAngle + 45.0f * static_cast<float>(i);
        const float end = angle + span;
        bool noHit = true;
        bool found = false;
        // Once a ray finds the cell the rest of the sector cannot change the outcome (the sector is
        // already marked as having fog), so the sweep stops there.
        while (angle <= end && !found) {
            const Vector2 p = RayToFindFog(cityFogPos, angle);
            // A ray without a hit returns (-1, -1), which fails this test and leaves `noHit` as it
            // was.
            if (JudgeInCheckSize(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y))) {
                found = CheckPos(cityFogPos, p, bCheckArea, searchSize, angle, minLen, bCheckSync);
                noHit = false;
            }
            angle += d;
        }
        // Stored before the break so that the winning sector is remembered too. `noHit` becomes
        // bExploreEnd, the flag that makes later searches skip the sector.
        searchAngleInfos[key] = {minLen, noHit};
        if (found) break;
        platform::Log::Info("[迷雾查询] 查询射线终点区域 ===================== end");
    }
    platform::Log::Info("[迷雾查询] 查询迷雾结束 ===================== ");
    return fogSearchResInfo.res;
}

void RegisterFogSearch() {
    using platform::Reflect;
    using platform::Vector2;
    Reflect::Class<FogSearchResInfo>("FogSearchResInfo")
        .Field("res", &FogSearchResInfo::res)
        .Field("maxAngle", &FogSearchResInfo::maxAngle)
        .Field("minDis", &FogSearchResInfo::minDis)
        .Field("minAreaLen", &FogSearchResInfo::minAreaLen)
        .Field("selfAreaId", &FogSearchResInfo::selfAreaId);
    Reflect::Class<FogSearchAngleInfo>("FogSearchAngleInfo")
        .Field("areaMinLen", &FogSearchAngleInfo::areaMinLen)
        .Field("bExploreEnd", &FogSearchAngleInfo::bExploreEnd);
    Reflect::Class<FogSearchInfo>("FogSearchInfo")
        .Field("areaLen", &FogSearchInfo::areaLen)
        .Field("bExplore", &FogSearchInfo::bExplore)
        .Field("angle", &FogSearchInfo::angle)
        .Field("dis", &FogSearchInfo::dis);
    Reflect::Class<FogSearch>("FogSearch")
        .Field("FogSize", &FogSearch::FogSize, false)
        .Field("FogPointSize", &FogSearch::FogPointSize, false)
        .Field("FogCheckSize", &FogSearch::FogCheckSize, false)
        .Field("bInitAngle", &FogSearch::bInitAngle, false)
        .Field("FogCurMaxAngle", &FogSearch::FogCurMaxAngle, false)
        .Field("FogCuMinAngle", &FogSearch::FogCuMinAngle, false)
        .Field("fogSearchResInfo", &FogSearch::fogSearchResInfo, false)
        .Field("TempPos", &FogSearch::TempPos, false)
        .Method("Init", &FogSearch::Init)
        .Method("SetFogInfoBySize", &FogSearch::SetFogInfoBySize)
        .Method("GetSurrroundFog", &FogSearch::GetSurrroundFog)
        .Method("RayToFindFog", &FogSearch::RayToFindFog)
        .Method("JudgeInCheckSize", &FogSearch::JudgeInCheckSize)
        .StaticMethod("GetAngle", &FogSearch::GetAngle)
        .Method("GetExcludeInfo", &FogSearch::GetExcludeInfo)
        .Method("CheckExplore", &FogSearch::CheckExplore)
        .Method("CheckArea", &FogSearch::CheckArea)
        .Method("ClearFogSearchData", &FogSearch::ClearFogSearchData)
        .Method("GetFogState", &FogSearch::GetFogState)
        .Method("IsExcluded", &FogSearch::IsExcluded)
        .Method("GetSearchAngleInfo", [](const FogSearch& s, int32_t key) {
            // Looks the sector up without creating it, so asking from a script does not alter what
            // the next search finds. A sector not yet visited gives an empty optional.
            const auto it = s.searchAngleInfos.find(key);
            return it == s.searchAngleInfos.end() ? std::optional<FogSearchAngleInfo>{}
                                                  : std::optional(it->second);
        });
}

}  // namespace slg
