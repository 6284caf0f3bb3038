// AsynAStar: the path finder the scripts use. It keeps one walkability grid per unit id, marks
// building footprints in them, runs each path search on a worker of its thread pool (the frame never
// waits for one), simplifies each found path to its turning points, and hands at most one finished
// search per frame to the script function bound as "LuaFindWay".
//
// Threads: grids, requests and delivery belong to the main thread. A search reads a pinned snapshot
// of its grid (a write to a pinned grid copies it first), so it sees one consistent grid however the
// scripts change grids meanwhile. The only state workers write is the result queue, under `_lock`;
// script functions are called with the lock released, so a script may ask for the next path from
// inside "LuaFindWay".
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/lua/LuaFunction.h"
#include "worldmap/FindObj.h"
#include "worldmap/FindResult.h"
#include "worldmap/MazeGrid.h"
#include "worldmap/Point.h"

namespace boost::asio {
class thread_pool;
}

namespace slg {

class AsynAStar {
  public:
    // A simplified path keeps at most this many points (keys 1 to 101).
    static constexpr std::int32_t kMaxPathKeys = 101;

    // Called with (res, index, uId, targetId, pathId) for each delivered search; none drops results.
    static inline platform::LuaFunction luaFindWayCall;

    // One worker fewer than the machine's cores (the main thread keeps one), at least one.
    AsynAStar();
    explicit AsynAStar(std::size_t workers);
    // Waits for the running searches; their results are dropped with the queue.
    ~AsynAStar();
    AsynAStar(const AsynAStar&) = delete;
    AsynAStar& operator=(const AsynAStar&) = delete;

    std::map<std::int64_t, std::shared_ptr<MazeGrid>> MazeMap;

    // A new size by size grid of walkable cells under uId, replacing any earlier one.
    void InitMaze(std::int64_t uId, std::int32_t size);
    // The grid under uId shifted by `offset` into a new size by size grid (InitMaze when there is
    // none). An error leaves the old grid in place.
    void ReSizeMaze(std::int64_t uId, std::int32_t size, std::int32_t offset);
    // The side of the grid under uId; 0 when there is none or it is empty.
    std::int32_t GetMazeSize(std::int64_t uId) const;
    // The value of a cell; an unknown id or a cell outside the grid is an error.
    int CheckMaze(std::int64_t uId, std::int64_t x, std::int64_t y) const;
    // Marks a footprint in blocks of 2 by 2 cells (see MazeGrid::MarkFootprint); an unknown id is an error.
    void SetBlockMaze(std::int64_t uId, std::int64_t x, std::int64_t z, std::int64_t sizeX,
                      std::int64_t sizeZ, int Act);
    // The nearest walkable probe cell of (x, y), or (0, 0) when no probe is walkable.
    Point GetReachPoint(std::int64_t uId, std::int64_t x, std::int64_t y) const;
    // Queues a search between the reach points of two map positions (their x and z). Returns at once.
    // When either position has no walkable probe, the result is an empty path with the request's tags.
    void GoFindWay(std::int64_t uId, const platform::Vector3& start, const platform::Vector3& end,
                   std::int32_t index, std::int32_t targetId, std::int32_t pathId);
    // Once per frame: hands the oldest finished search to luaFindWayCall (dropped while none).
    void CheckFindResult();
    // Takes the oldest finished search off the queue, if there is one.
    std::optional<FindResult> TakeFinished();
    // Appends a finished search to the queue (workers call it; thread-safe).
    void SetResult(FindResult res);
    // Whether p1, p2 and p3 lie on one line.
    static bool CheckRate(const Point& p1, const Point& p2, const Point& p3);

    // The path from its goal back to its start reduced to the ends of its straight runs, as res keys.
    static FindResult::Path SimplifyPath(const std::vector<Point>& goalToStart);
    // Results of searches asked for before this call are never delivered: the script functions and
    // tags they were meant for are gone. The Lua environment calls it when it drops its references.
    void DropScriptResults();

    // Native helpers for tools and tests (never from the frame: they block).
    std::size_t WorkerCount() const { return workers_; }
    // Waits until every queued search has finished; false on time-out.
    bool WaitForSearches(std::chrono::milliseconds timeout);
    std::size_t FinishedCount() const;

  private:
    std::shared_ptr<MazeGrid>& RequireMaze(std::int64_t uId);
    const MazeGrid& RequireMaze(std::int64_t uId) const;
    // The grid under uId ready for a write: a copy when a search still holds it.
    MazeGrid& WritableMaze(std::int64_t uId);
    void RunSearch(FindObj request, std::uint64_t generation);
    void Finish(FindResult result, std::uint64_t generation);

    static std::mutex _lock;  // guards resList, generation_ and searching_ of every instance
    std::deque<FindResult> resList;
    std::uint64_t generation_ = 0;
    std::size_t searching_ = 0;
    std::condition_variable searchesDone_;
    std::size_t workers_;
    std::unique_ptr<boost::asio::thread_pool> pool_;
};

void RegisterAsynAStar();

}  // namespace slg
