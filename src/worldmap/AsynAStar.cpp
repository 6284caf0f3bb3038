// AsynAStar: grids, requests on the pool, results under the lock, delivery, path simplification, and
// the script view.
#include "worldmap/AsynAStar.h"

#include <fmt/format.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include "luahost/LuaInitGlobal.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "worldmap/Astar.h"

namespace slg {

// Runs path searches on a thread pool and hands the results to a script callback. GoFindWay
// settles both ends, takes a snapshot of the grid and posts the work; RunSearch searches and
// simplifies on a worker, Finish queues the result, and CheckFindResult delivers at most one per
// call. Edits go through WritableMaze, which replaces a pinned grid with a copy, so a running
// search keeps the grid it began with. The lock covers the result queue, the generation and the
// count of running searches but not MazeMap, so grid calls and GoFindWay must not overlap across
// threads.
std::mutex AsynAStar::_lock;

namespace {

// Leaves one core for the calling thread: 8 cores give 7 workers. hardware_concurrency may answer
// 0 when it cannot tell, and that gives 1 as well.
std::size_t DefaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

// A map coordinate truncated toward zero to a cell. Values no grid can hold (not finite, or beyond any
// side) land far outside every grid instead of overflowing the conversion.
std::int64_t TruncatedCell(float coordinate) {
    constexpr double kFarOutside = 1e12;
    // Must come before the clamp, which would pass NaN through to the cast. Both infinities end on
    // the negative side too.
    if (!std::isfinite(coordinate)) return static_cast<std::int64_t>(-kFarOutside);
    return static_cast<std::int64_t>(
        std::clamp(std::trunc(static_cast<double>(coordinate)), -kFarOutside, kFarOutside));
}

// The grid's Y is the map's z, and height is 0: cell (3, 5) becomes (3, 0, 5), matching how
// GoFindWay reads x and z.
platform::Vector3 PathPosition(const Point& node) {
    return {static_cast<float>(node.X), 0.0f, static_cast<float>(node.Y)};
}

// q lies on the straight run from p through q to r, so the simplified path can go from p past q.
bool OnStraightRun(const Point& p, const Point& q, const Point& r) {
    if (p.X == q.X && q.X == r.X) return true;
    if (p.Y == q.Y && q.Y == r.Y) return true;
    // CheckRate alone would also accept a line that doubles back: (0, 0), (1, 1), (0, 0) gives -1
    // on both sides. The test of p.X against r.X refuses it.
    return p.X != q.X && p.X != r.X && AsynAStar::CheckRate(p, q, r);
}

}  // namespace

AsynAStar::AsynAStar() : AsynAStar(DefaultWorkers()) {}

// A pool without threads would never run a posted search, hence at least one. The pool is sized
// from workers_, so that member has to be declared before pool_.
AsynAStar::AsynAStar(std::size_t workers)
    : workers_(std::max<std::size_t>(workers, 1)),
      pool_(std::make_unique<boost::asio::thread_pool>(workers_)) {}

AsynAStar::~AsynAStar() {
    // Waits for every posted search, since workers reach the queue, the counter and the condition
    // variable through this object.
    pool_->join();
}

// ------------------------------------------------------------------ grids

std::shared_ptr<MazeGrid>& AsynAStar::RequireMaze(std::int64_t uId) {
    // Gives the map's own slot, not a copy of the pointer, so that WritableMaze can put a new grid
    // in it.
    auto found = MazeMap.find(uId);
    if (found == MazeMap.end()) throw std::invalid_argument(fmt::format("there is no maze under id {}", uId));
    return found->second;
}

const MazeGrid& AsynAStar::RequireMaze(std::int64_t uId) const {
    auto found = MazeMap.find(uId);
    if (found == MazeMap.end()) throw std::invalid_argument(fmt::format("there is no maze under id {}", uId));
    return *found->second;
}

MazeGrid& AsynAStar::WritableMaze(std::int64_t uId) {
    std::shared_ptr<MazeGrid>& grid = RequireMaze(uId);
    // Copy on write: running searches keep the old grid, while this edit and later ones go to the
    // copy until that is pinned in turn.
    if (grid->IsPinned()) grid = std::make_shared<MazeGrid>(*grid);
    return *grid;
}

void AsynAStar::InitMaze(std::int64_t uId, std::int32_t size) {
    MazeMap[uId] = std::make_shared<MazeGrid>(size);
}

void AsynAStar::ReSizeMaze(std::int64_t uId, std::int32_t size, std::int32_t offset) {
    auto found = MazeMap.find(uId);
    // An unknown id gets a fresh grid, and the offset plays no part.
    if (found == MazeMap.end()) return InitMaze(uId, size);
    found->second = std::make_shared<MazeGrid>(MazeGrid::Resized(*found->second, size, offset));
}

std::int32_t AsynAStar::GetMazeSize(std::int64_t uId) const {
    auto found = MazeMap.find(uId);
    // 0 stands for an unknown id; this is the one grid query here that does not throw for it.
    return found == MazeMap.end() ? 0 : found->second->side();
}

int AsynAStar::CheckMaze(std::int64_t uId, std::int64_t x, std::int64_t y) const {
    return RequireMaze(uId).CheckMaze(x, y);
}

void AsynAStar::SetBlockMaze(std::int64_t uId, std::int64_t x, std::int64_t z, std::int64_t sizeX,
                             std::int64_t sizeZ, int Act) {
    if (Act != 1 && Act != 2) {
        RequireMaze(uId);  // nothing changes, but an unknown id is still the caller's error
        return;
    }
    WritableMaze(uId).MarkFootprint(x, z, sizeX, sizeZ, Act);
}

Point AsynAStar::GetReachPoint(std::int64_t uId, std::int64_t x, std::int64_t y) const {
    // (0, 0) is also the answer when no reachable point is found, so a caller cannot tell the two
    // apart.
    return RequireMaze(uId).FindReachPoint(x, y).value_or(Point(0, 0));
}

// ------------------------------------------------------------------ searches

void AsynAStar::GoFindWay(std::int64_t uId, const platform::Vector3& start, const platform::Vector3& end,
                          std::int32_t index, std::int32_t targetId, std::int32_t pathId) {
    const std::shared_ptr<MazeGrid>& grid = RequireMaze(uId);
    // Both ends are settled on the calling thread, from the same grid state that the snapshot
    // below takes.
    std::optional<Point> from = grid->FindReachPoint(TruncatedCell(start.x), TruncatedCell(start.z));
    std::optional<Point> to = grid->FindReachPoint(TruncatedCell(end.x), TruncatedCell(end.z));
    if (!from || !to) {
        // Nowhere walkable to start or end: a path from the grid's corner would look like an answer.
        SetResult(FindResult{{}, index, uId, to.value_or(Point(0, 0)), targetId, pathId});
        return;
    }
    FindObj request{*from, *to, MazeSnapshot(grid), index, uId, targetId, pathId};
    std::uint64_t generation = 0;
    {
        // Counted before posting, so a quick worker cannot bring the count below zero and
        // WaitForSearches cannot miss a request about to be posted.
        std::lock_guard lock(_lock);
        generation = generation_;
        ++searching_;
    }
    boost::asio::post(*pool_,
                      [this, generation, request = std::make_shared<FindObj>(std::move(request))]() mutable {
                          RunSearch(std::move(*request), generation);
                      });
}

void AsynAStar::RunSearch(FindObj request, std::uint64_t generation) {
    // The ids are filled in before the search, so a failed one can still be matched to its
    // request.
    FindResult result{{}, request.index, request.uId, request.end, request.targetId, request.pathId};
    try {
        // Each worker reuses one buffer; FindPathNodes empties it first, so no nodes carry over.
        thread_local std::vector<Point> path;
        const std::shared_ptr<const MazeGrid>& grid = request.maze.grid();
        Astar(grid, grid->side()).FindPathNodes(request.start, request.end, path);
        // Simplifying needs only the path, and the earlier the pin goes, the fewer grids
        // WritableMaze has to copy.
        request.maze.Release();
        result.res = SimplifyPath(path);
    } catch (const std::exception& e) {
        // The script still hears about its request: an empty path, as for no path at all.
        platform::Log::Error(fmt::format("AsynAStar: the search for path {} of id {} failed: {}",
                                         request.pathId, request.uId, e.what()));
    }
    // Covers the case where an exception skipped the release above; after a normal search this is
    // a second call.
    request.maze.Release();
    Finish(std::move(result), generation);
}

void AsynAStar::Finish(FindResult result, std::uint64_t generation) {
    {
        std::lock_guard lock(_lock);
        // A search begun before DropScriptResults loses its result here, yet still lowers the
        // count, or WaitForSearches could never succeed again.
        if (generation == generation_) resList.push_back(std::move(result));
        --searching_;
    }
    searchesDone_.notify_all();
}

// Queues a result that comes from no worker, so no generation is compared and the search count
// stays as it is.
void AsynAStar::SetResult(FindResult res) {
    std::lock_guard lock(_lock);
    resList.push_back(std::move(res));
}

std::optional<FindResult> AsynAStar::TakeFinished() {
    std::lock_guard lock(_lock);
    if (resList.empty()) return std::nullopt;
    // Results leave in the order they were queued, which for searches is the order of finishing,
    // not of asking.
    FindResult next = std::move(resList.front());
    resList.pop_front();
    return next;
}

void AsynAStar::CheckFindResult() {
    // Taken before the callback is looked at, so without a callback each call still discards one
    // result.
    std::optional<FindResult> next = TakeFinished();
    // Called without the lock: the script may queue its next search, and workers keep finishing.
    if (!next || luaFindWayCall.IsNone()) return;
    luaFindWayCall.Call(next->ResForScripts(), next->index, next->uId, next->targetId, next->pathId);
}

void AsynAStar::DropScriptResults() {
    std::lock_guard lock(_lock);
    // Clearing removes only what has finished; the new generation makes Finish discard what is
    // still running. Those searches are not cancelled and stay in the count.
    ++generation_;
    resList.clear();
}

bool AsynAStar::WaitForSearches(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_lock);
    // Finish queues and counts down under one lock, so once this gives true the results are
    // already in the queue. False means the time ran out first.
    return searchesDone_.wait_for(lock, timeout, [this] { return searching_ == 0; });
}

std::size_t AsynAStar::FinishedCount() const {
    std::lock_guard lock(_lock);
    return resList.size();
}

// ------------------------------------------------------------------ paths

bool AsynAStar::CheckRate(const Point& p1, const Point& p2, const Point& p3) {
    // Compares slopes by cross multiplication, which is exact and needs no division by a zero X
    // step. For (0, 0), (1, 2), (3, 6) both sides are 4. The cast makes each product 64 bits wide.
    const std::int64_t lhs = static_cast<std::int64_t>(p1.Y - p2.Y) * (p2.X - p3.X);
    const std::int64_t rhs = static_cast<std::int64_t>(p2.Y - p3.Y) * (p1.X - p2.X);
    return lhs == rhs;
}

FindResult::Path AsynAStar::SimplifyPath(const std::vector<Point>& goalToStart) {
    FindResult::Path res;
    if (goalToStart.empty()) return res;
    std::int32_t key = 1;
    res[key] = PathPosition(goalToStart.front());
    std::size_t kept = 0;
    // Keys rise from the goal at 1 towards the start, so a path that reaches kMaxPathKeys loses
    // the part nearest the start.
    while (key < kMaxPathKeys && kept + 1 < goalToStart.size()) {
        std::size_t next = kept + 1;
        // Moves on while the node after next stays in line with the last kept one. (5, 5), (4, 4),
        // (3, 3), (3, 2) keeps (5, 5), (3, 3) and (3, 2); the list's last node ends the walk and
        // is kept.
        while (next + 1 < goalToStart.size() &&
               OnStraightRun(goalToStart[kept], goalToStart[next], goalToStart[next + 1]))
            ++next;
        res[++key] = PathPosition(goalToStart[next]);
        kept = next;
    }
    return res;
}

// ------------------------------------------------------------------ registration

namespace {

using platform::Value;

// Scripts get the single instance itself: the box shares it without owning it.
Value TheInstance() {
    AsynAStar& instance = platform::Singleton<AsynAStar>::Instance();
    // The empty deleter stops the last script reference from deleting the singleton, so the box is
    // good only while the singleton lives.
    return Value(platform::BoxedValue{std::shared_ptr<void>(&instance, [](void*) {}), typeid(AsynAStar)});
}

}  // namespace

void RegisterAsynAStar() {
    LuaInitGlobal::BindGlobal("LuaFindWay", &AsynAStar::luaFindWayCall);
    // Results meant for the old script state must not reach a new callback. HasInstance is asked
    // first, so clearing leaves a singleton that was never made alone.
    LuaInitGlobal::AddClearNativeRefHook([] {
        if (platform::Singleton<AsynAStar>::HasInstance())
            platform::Singleton<AsynAStar>::Instance().DropScriptResults();
    });
    // SetResult is bound through a lambda that copies its argument, so the script's own object is
    // not moved from.
    platform::Reflect::Class<AsynAStar>("AsynAStar")
        .StaticProperty("Instance", &TheInstance)
        .StaticField("luaFindWayCall", &AsynAStar::luaFindWayCall)
        .Method("InitMaze", &AsynAStar::InitMaze)
        .Method("ReSizeMaze", &AsynAStar::ReSizeMaze)
        .Method("GetMazeSize", &AsynAStar::GetMazeSize)
        .Method("CheckMaze", &AsynAStar::CheckMaze)
        .Method("SetBlockMaze", &AsynAStar::SetBlockMaze)
        .Method("GetReachPoint", &AsynAStar::GetReachPoint)
        .Method("GoFindWay", &AsynAStar::GoFindWay)
        .Method("CheckFindResult", &AsynAStar::CheckFindResult)
        .Method("SetResult", [](AsynAStar& self, const FindResult& res) { self.SetResult(res); })
        .StaticMethod("CheckRate", &AsynAStar::CheckRate);
}

}  // namespace slg
