// LiteralFogSearch: the fog exploration search written plainly from its rules (hash maps, every ray
// of a sector cast, routes listed to find the longest), as the reference the fast search must match.
// It carries the same two corrections as the real one: a straight ray at -90 degrees marches toward
// -y, and excluded squares mark only cells inside the grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/runtime/Random.h"
#include "worldmap/AreaConnectCheck.h"
#include "worldmap/FogSearchTypes.h"

namespace slg::test {

// Finds the nearest worthwhile patch of fog around a city by casting rays from the city cell over
// a square grid. GetSurrroundFog drives it: it picks a start angle, sweeps eight sectors, sends
// each ray through RayToFindFog and hands each hit to CheckPos, which judges the block of cells
// around it. Grid tables share the key x + y * FogSize, so Init must fill FogStates before a ray
// is cast. FogSearchRes and fogSearchResInfo start afresh with each search, while searchAngleInfos
// carries over and makes later searches skip sectors where no ray met fog.
struct LiteralFogSearch {
    using Vector2 = platform::Vector2;
    int FogSize = 400;
    int FogPointSize = 3;
    int FogCheckSize = 400;
    bool bInitAngle = false;
    float FogCurMaxAngle = -1;
    float FogCuMinAngle = -1;
    FogSearchResInfo fogSearchResInfo;
    std::unordered_map<int, int> FogStates;
    std::unordered_map<int, bool> ExcludePos;
    std::map<int, FogSearchAngleInfo> searchAngleInfos;
    std::unordered_map<int, FogSearchInfo> FogSearchRes;

    void Init(int size) {
        FogSize = size;
        FogStates.clear();
        for (int key = 0; key < size * size; ++key) FogStates[key] = 0;
    }
    // The square is dropped whole when its corner (x, y) lies outside the grid, even if other
    // cells of it would fall inside. With the corner inside, cells past the far edges are skipped
    // one by one.
    void SetFogInfoBySize(int x, int y, int size, int fogState) {
        if (size <= 0 || !JudgeInCheckSize(x, y)) return;
        for (int i = x; i < x + size; ++i) {
            for (int j = y; j < y + size; ++j) {
                if (JudgeInCheckSize(i, j)) FogStates[i + j * FogSize] = fogState;
            }
        }
    }
    // Both axes need the check before a key is built: with FogSize 400, the cell (400, 0) would
    // get key 400, which belongs to (0, 1).
    bool JudgeInCheckSize(int x, int y) const { return 0 <= x && 0 <= y && x < FogSize && y < FogSize; }
    int State(int x, int y) const {
        const auto it = FogStates.find(x + y * FogSize);
        if (it == FogStates.end()) throw std::logic_error("missing cell");
        return it->second;
    }

    // Whole degrees from (x0, y0) to (x, y), from -90 to 270. The arcsine covers only the right
    // half, so points to the left are mirrored: (-1, -1) seen from (0, 0) gives e = -45 and 180 +
    // 45 = 225, while (1, -1) gives -45. Two equal points give 0.
    static float GetAngle(float x0, float y0, float x, float y) {
        const double dy = static_cast<double>(y) - y0;
        const double r = std::sqrt((static_cast<double>(x) - x0) * (static_cast<double>(x) - x0) + dy * dy);
        double e = 0;
        if (r > 0) e = std::nearbyint(std::asin(dy / r) * 180.0 / 3.14159265358979323846);
        return static_cast<float>(x < x0 ? 180 - e : e);
    }

    // Walks from the start cell, which is itself tested, to the first cell in state 0 and returns
    // it, or (-1, -1) once the ray leaves the grid. Walks toward lower coordinates never reach the
    // loop's upper bound, so the grid check is what ends them.
    Vector2 RayToFindFog(Vector2 start, float angle) const {
        Vector2 result(-1, -1);
        const float a = std::fmod(angle, 360.0f) + (angle - std::floor(angle));
        const int x0 = static_cast<int>(start.x);
        const int y0 = static_cast<int>(start.y);
        const bool whole = angle == std::floor(angle);
        if (whole && std::fmod(a, 180.0f) == 0) {
            // The remainder keeps the sign of the angle: 0 and 360 both give 0 and march toward
            // +x, 180 gives 180 and marches toward -x.
            const int step = a != 0 ? -1 : 1;
            for (int c = x0; c < start.x + FogSize; c += step) {
                if (!JudgeInCheckSize(c, y0)) return result;
                if (State(c, y0) == 0) return {static_cast<float>(c), start.y};
            }
            return result;
        }
        // Multiples of 180 have returned by now, so only upright rays arrive here. They are
        // handled apart because the tangent is unusable at a right angle; 90 climbs, 270 and -90
        // descend.
        if (whole && std::fmod(a, 90.0f) == 0) {
            const int step = (a > 90 || a < 0) ? -1 : 1;
            for (int r = y0; r < start.y + FogSize; r += step) {
                if (!JudgeInCheckSize(x0, r)) return result;
                if (State(x0, r) == 0) return {start.x, static_cast<float>(r)};
            }
            return result;
        }
        const float t = std::tan(a * 0.017453292f);
        // A shallow ray advances by column and a steep one by row, so consecutive samples stay in
        // the same or a neighbouring line. From (10, 10) with t = 0.5, column 12 gives row 10 - 5
        // + 6 = 11.
        if (std::fabs(t) <= 1) {
            const int step = (a < 90 || a > 270) ? 1 : -1;
            for (int c = x0; c < start.x + FogSize; c += step) {
                const int row = static_cast<int>(start.y - start.x * t + t * static_cast<float>(c));
                if (!JudgeInCheckSize(c, row)) return result;
                if (State(c, row) == 0) return {static_cast<float>(c), static_cast<float>(row)};
            }
            return result;
        }
        // Here |t| is above 1, so the division by t below cannot be by zero.
        const int step = (a >= 0 && a != 0 && a < 180) ? 1 : -1;
        for (int r = y0; r < start.y + FogSize; r += step) {
            const int column = static_cast<int>((static_cast<float>(r) - (start.y - start.x * t)) / t);
            if (!JudgeInCheckSize(column, r)) return result;
            if (State(column, r) == 0) return {static_cast<float>(column), static_cast<float>(r)};
        }
        return result;
    }

    static std::vector<std::string> Split(const std::string& text, char separator) {
        std::vector<std::string> pieces;
        std::string piece;
        // The added separator flushes the last piece. Empty pieces are dropped, so "5||3" yields
        // two pieces and fails the count of three in GetExcludeInfo.
        for (const char c : text + separator) {
            if (c != separator) {
                piece += c;
                continue;
            }
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        }
        return pieces;
    }
    static float ParseFloat(const std::string& piece) {
        try {
            size_t used = 0;
            const float value = std::stof(piece, &used);
            // The piece must be a number to its last character: "3x" parses as 3 but counts as 0,
            // as does text that makes stof throw.
            return used == piece.size() ? value : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Rebuilds the marks and angle range from entries of the form x|y|size, separated by
    // semicolons. Entries without exactly three pieces are skipped; if none is left, both angles
    // stay at -1.
    void GetExcludeInfo(Vector2 city, const std::string& excludePos) {
        FogCurMaxAngle = FogCuMinAngle = -1;
        ExcludePos.clear();
        bInitAngle = false;
        for (const auto& entry : Split(excludePos, ';')) {
            const auto pieces = Split(entry, '|');
            if (pieces.size() != 3) continue;
            const float x = ParseFloat(pieces[0]), y = ParseFloat(pieces[1]), size = ParseFloat(pieces[2]);
            for (int j = static_cast<int>(x); j < x + size; ++j) {
                for (int k = static_cast<int>(y); k < y + size; ++k) {
                    if (JudgeInCheckSize(j, k)) ExcludePos[j + k * FogSize] = true;
                }
            }
            // The angle goes to the corner the entry names, not to the middle of its square, and
            // it counts even when the square marks no cell of the grid.
            const float a = GetAngle(city.x, city.y, x, y);
            if (!bInitAngle) {
                FogCurMaxAngle = FogCuMinAngle = a;
                bInitAngle = true;
            } else {
                FogCurMaxAngle = std::max(FogCurMaxAngle, a);
                FogCuMinAngle = std::min(FogCuMinAngle, a);
            }
        }
    }

    bool CheckExplore(Vector2 start, int size) const {
        for (float sx = start.x; sx < start.x + size; sx += 1) {
            for (float sy = start.y; sy < start.y + size; sy += 1) {
                const int x = static_cast<int>(sx), y = static_cast<int>(sy);
                if (JudgeInCheckSize(x, y) && ExcludePos.contains(x + y * FogSize)) return true;
            }
        }
        return false;
    }

    // Gives 0 for the city's own area and also when no route exists; otherwise the number of
    // entries in the longest route, not the shortest.
    int CheckArea(Vector2 pos) {
        auto& areas = AreaConnectCheck::Instance();
        const int id = areas.GetAreaIdVec2(pos);
        if (id == fogSearchResInfo.selfAreaId) return 0;
        const auto paths = areas.GetAllPathBetweenAreas(fogSearchResInfo.selfAreaId, id);
        if (paths.empty()) return 0;
        size_t longest = 0;
        for (const auto& path : paths) longest = std::max(longest, path.size());
        return static_cast<int>(longest);
    }

    void Record(Vector2 p, int areaLen, float angle, float dis) {
        fogSearchResInfo.res = p;
        fogSearchResInfo.minAreaLen = areaLen;
        fogSearchResInfo.maxAngle = angle;
        fogSearchResInfo.minDis = dis;
    }

    // Judges the block holding p and returns true only for an acceptable block of area length 0,
    // which ends the search. Others at most become the best candidate in fogSearchResInfo.
    bool CheckPos(Vector2 city, Vector2 p, bool bCheckArea, int searchSize, float angle, int& minLen,
                  bool bCheckSync) {
        const int bx = static_cast<int>(std::floor(p.x / searchSize));
        const int by = static_cast<int>(std::floor(p.y / searchSize));
        const int key = bx + by * FogCheckSize;
        int areaLen = 0;
        bool excluded = false;
        float dis = 0;
        // A block is worked out once per search. Later rays that hit it take over the stored angle
        // and distance, so the angle that counts is that of the first ray.
        if (FogSearchRes.contains(key)) {
            const auto& info = FogSearchRes[key];
            areaLen = info.areaLen;
            excluded = info.bExplore;
            angle = info.angle;
            dis = info.dis;
        } else {
            const float sx = static_cast<float>(bx * searchSize), sy = static_cast<float>(by * searchSize);
            excluded = CheckExplore({sx, sy}, searchSize);
            // With the area check off, a newly seen block gets length 1 and therefore cannot end
            // the search by itself.
            areaLen = 1;
            if (bCheckArea) {
                const float s = static_cast<float>(searchSize), u = static_cast<float>(FogPointSize);
                const Vector2 corners[] = {{sx, sy}, {sx + s, sy}, {sx + s, sy + s}, {sx, sy + s}};
                areaLen = 0;
                for (const auto& c : corners) {
                    // Corners are in cells, and FogPointSize scales them to the units of the area
                    // lookup. The first corner with a positive length decides; the block gets 0
                    // only if all four give 0.
                    const int len = CheckArea({c.x * u, c.y * u});
                    if (len > 0) {
                        areaLen = len;
                        break;
                    }
                }
            }
            dis = (sx - city.x) * (sx - city.x) + (sy - city.y) * (sy - city.y);
            // With bCheckSync the block is stored as not excluded, so the first hit on an excluded
            // block is refused but a later hit in the same search is not.
            FogSearchRes[key] = {areaLen, excluded && !bCheckSync, angle, dis};
        }
        // -1 stands for no length yet. Excluded blocks count toward the minimum too, as this comes
        // before the refusal.
        if (minLen == -1 || areaLen < minLen) minLen = areaLen;
        if (excluded) return false;
        if (areaLen == 0) {
            Record(p, areaLen, angle, dis);
            return true;
        }
        const auto& best = fogSearchResInfo;
        // Either a larger angle or a smaller squared distance is enough to replace the candidate;
        // the area length plays no part in it.
        if (best.maxAngle < 0 || best.maxAngle < angle || best.minDis < 0 || dis < best.minDis) {
            Record(p, areaLen, angle, dis);
        }
        return false;
    }

    Vector2 GetSurrroundFog(Vector2 city, int searchSize, const std::string& excludePos, float excludeAngle,
                            bool bCheckSync) {
        FogSearchRes.clear();
        // Rounded up so that a partial last block has its own column in the key: 400 cells in
        // blocks of 7 make 58 blocks per row.
        FogCheckSize = static_cast<int>(std::ceil(static_cast<double>(FogSize) / searchSize));
        fogSearchResInfo.res = {-1, -1};
        fogSearchResInfo.maxAngle = fogSearchResInfo.minDis = -1;
        fogSearchResInfo.minAreaLen = -1;
        fogSearchResInfo.selfAreaId =
            AreaConnectCheck::Instance().GetAreaIdVec2({city.x * FogPointSize, city.y * FogPointSize});
        float startAngle = 0;
        if (excludePos.empty()) {
            startAngle =
                excludeAngle < 0 ? static_cast<float>(platform::Random::Range(0, 360)) : excludeAngle;
        } else {
            GetExcludeInfo(city, excludePos);
            // Starts midway between the extreme angles, so 30 and 90 give 60. When they are equal
            // there is no middle, and the start turns 120 degrees away: 30 gives 150.
            startAngle = FogCurMaxAngle != FogCuMinAngle
                             ? FogCuMinAngle + (FogCurMaxAngle - FogCuMinAngle) * 0.5f
                             : FogCurMaxAngle + 120;
        }
        // The angle between the diagonal and a line one cell below it at the far edge, about
        // 0.0717 degrees for 400 cells. Finer steps are not needed to tell neighbouring cells
        // apart there.
        const float d =
            45 - std::atan2(static_cast<float>(FogSize - 1), static_cast<float>(FogSize)) * 57.29578f;
        // A whole number of steps covering at least 45 degrees: for 400 cells 628 steps, about
        // 45.03, so adjacent sectors overlap slightly.
        const float span = d * std::ceil(45 / d);
        // The key is not wrapped after a full turn: a start at 350 uses keys 7 to 14.
        int k = static_cast<int>(startAngle) / 45;
        for (int i = 0; i < 8; ++i, ++k) {
            bool bCheckArea = true;
            if (searchAngleInfos.contains(k)) {
                if (searchAngleInfos[k].bExploreEnd) continue;
                // Once a sector has a positive minimum length from an earlier search, its blocks
                // are no longer looked up in the area graph.
                bCheckArea = searchAngleInfos[k].areaMinLen <= 0;
            } else {
                searchAngleInfos[k] = {-1, false};
            }
            int minLen = searchAngleInfos[k].areaMinLen;
            float angle = startAngle + 45 * i;
            const float end = angle + span;
            bool noHit = true, found = false;
            while (angle <= end) {
                const Vector2 p = RayToFindFog(city, angle);
                if (JudgeInCheckSize(static_cast<int>(p.x), static_cast<int>(p.y))) {
                    if (!found) found = CheckPos(city, p, bCheckArea, searchSize, angle, minLen, bCheckSync);
                    noHit = false;
                }
                angle += d;
            }
            // A sector where no ray met fog is marked finished. One hit keeps it open, even if its
            // block was refused.
            searchAngleInfos[k] = {minLen, noHit};
            if (found) break;
        }
        return fogSearchResInfo.res;
    }
};

}  // namespace slg::test
