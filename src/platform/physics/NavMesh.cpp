// NavMesh: polygon graph, A* between polygons, corner simplification.
#include "platform/physics/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <stdexcept>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
// Keeps the walkable floor as one shared list of polygons and plans paths across it. AddPolygon
// stores a polygon and links it to earlier ones through shared edges, so the graph is ready for
// queries after each addition. CalculatePath finds the polygons under both ends, lets Search pick
// a chain of linked polygons, turns the chain into points on the shared edges, and drops the
// points that StraightWalk shows to be needless. Position tests and distances use x and z only;
// heights are blended from polygon corners by HeightIn.
float FlatDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
// Height plays no part: corners at (1, 0, 2) and (1, 5, 2) are the same point here.
bool SamePoint(const Vector3& a, const Vector3& b) {
    return FlatDistance(a, b) <= NavMesh::kWeldDistance;
}
// The sign of the turn from a->b to a->p in x-z.
float Side(const Vector3& a, const Vector3& b, const Vector3& p) {
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}
constexpr float kWalkStep = 0.05f;  // how finely a straight walk is checked, world units
}  // namespace

// A function-local static is built on first use, so callers need not care about initialisation
// order. The list is shared by all queries, and adding to it can move the polygons, so do not hold
// a reference to one across AddPolygon.
std::vector<NavMesh::Polygon>& NavMesh::Polygons() {
    static std::vector<Polygon> polygons;
    return polygons;
}

// The centre is the plain average of the corners and serves Search as the polygon's node position.
// The returned index stays valid until Clear, since polygons are only ever appended.
int NavMesh::AddPolygon(std::vector<Vector3> corners) {
    if (corners.size() < 3) throw std::invalid_argument("NavMesh.AddPolygon needs at least three corners");
    Polygon polygon;
    for (const Vector3& c : corners) polygon.centre += c;
    polygon.centre /= static_cast<float>(corners.size());
    polygon.corners = std::move(corners);
    auto& polygons = Polygons();
    polygons.push_back(std::move(polygon));
    const int index = static_cast<int>(polygons.size()) - 1;
    // Only earlier polygons are tried, so each pair is examined once and no polygon is linked to
    // itself.
    for (int other = 0; other < index; ++other) Connect(other, index);
    return index;
}

// Links two polygons both ways at the first edge they share, then stops, so a pair has at most one
// link. neighbours and portals grow together: entry k of one belongs to entry k of the other,
// which CalculatePath relies on.
void NavMesh::Connect(int a, int b) {
    auto& polygons = Polygons();
    const auto& ca = polygons[static_cast<size_t>(a)].corners;
    const auto& cb = polygons[static_cast<size_t>(b)].corners;
    for (size_t i = 0; i < ca.size(); ++i) {
        const Vector3& p = ca[i];
        const Vector3& q = ca[(i + 1) % ca.size()];
        for (size_t j = 0; j < cb.size(); ++j) {
            const Vector3& r = cb[j];
            const Vector3& s = cb[(j + 1) % cb.size()];
            // Polygons with the same winding run along a shared edge in opposite directions, those
            // with different winding in the same one, so both pairings are tried.
            if ((SamePoint(p, r) && SamePoint(q, s)) || (SamePoint(p, s) && SamePoint(q, r))) {
                const Vector3 portal = (p + q) * 0.5f;
                polygons[static_cast<size_t>(a)].neighbours.push_back(b);
                polygons[static_cast<size_t>(a)].portals.push_back(portal);
                polygons[static_cast<size_t>(b)].neighbours.push_back(a);
                polygons[static_cast<size_t>(b)].portals.push_back(portal);
                return;
            }
        }
    }
}

// Indices handed out earlier mean nothing afterwards; the next polygon gets index 0 again.
void NavMesh::Clear() {
    Polygons().clear();
}

int NavMesh::PolygonCount() {
    return static_cast<int>(Polygons().size());
}

// Inside a convex polygon the point lies on the same side of every edge, whichever the winding.
// For the unit square (0,0), (1,0), (1,1), (0,1) the point (0.5, 0.5) gives 0.5 four times and is
// inside; (2, 0.5) gives 0.5 and then -1, so it is outside.
bool NavMesh::Contains(const Polygon& polygon, const Vector3& point) {
    bool anyPositive = false, anyNegative = false;
    const auto& c = polygon.corners;
    for (size_t i = 0; i < c.size(); ++i) {
        const float side = Side(c[i], c[(i + 1) % c.size()], point);
        // Values within the tolerance count for neither side, so a point on an edge belongs to the
        // polygons on both sides of it.
        if (side > 1e-6f) anyPositive = true;
        if (side < -1e-6f) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

float NavMesh::HeightIn(const Polygon& polygon, const Vector3& point) {
    // Inverse-distance blend of the corner heights: exact at the corners, flat polygons stay flat.
    float weights = 0.0f, height = 0.0f;
    for (const Vector3& c : polygon.corners) {
        const float d = FlatDistance(c, point);
        // On a corner the weight 1 / d would blow up, so its height is returned directly.
        if (d < 1e-6f) return c.y;
        // Corners at distances 1, 1 and 2 with heights 0, 0 and 3 give 1.5 / 2.5 = 0.6.
        weights += 1.0f / d;
        height += c.y / d;
    }
    return height / weights;
}

// The lowest index wins where several polygons contain the point, as on a shared edge.
int NavMesh::PolygonAt(const Vector3& point) {
    const auto& polygons = Polygons();
    for (size_t i = 0; i < polygons.size(); ++i)
        if (Contains(polygons[i], point)) return static_cast<int>(i);
    return -1;
}

bool NavMesh::IsWalkable(const Vector3& point, float* height) {
    const int at = PolygonAt(point);
    if (at < 0) return false;
    if (height) *height = HeightIn(Polygons()[static_cast<size_t>(at)], point);
    return true;
}

// A* from one polygon to another, with centre-to-centre distances as both step cost and estimate.
// Returns the chain including both ends, just one entry when they are equal, or an empty one when
// no links join them.
std::vector<int> NavMesh::Search(int from, int to) {
    const auto& polygons = Polygons();
    const size_t n = polygons.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> previous(n, -1);
    using Item = std::pair<float, int>;
    // std::greater turns the queue into a min-heap, so the lowest cost plus estimate comes out
    // first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[static_cast<size_t>(from)] = 0.0f;
    open.emplace(
        FlatDistance(polygons[static_cast<size_t>(from)].centre, polygons[static_cast<size_t>(to)].centre),
        from);
    while (!open.empty()) {
        const int at = open.top().second;
        open.pop();
        // The estimate never exceeds the remaining cost, because straight lines are shortest, so
        // the first time the target comes out its cost is final.
        if (at == to) break;
        const Polygon& here = polygons[static_cast<size_t>(at)];
        for (size_t k = 0; k < here.neighbours.size(); ++k) {
            const int next = here.neighbours[k];
            const float step = cost[static_cast<size_t>(at)] +
                               FlatDistance(here.centre, polygons[static_cast<size_t>(next)].centre);
            if (step >= cost[static_cast<size_t>(next)]) continue;
            cost[static_cast<size_t>(next)] = step;
            previous[static_cast<size_t>(next)] = at;
            // A cheaper route adds a second entry instead of changing the old one. The old entry
            // later finds nothing to improve and does no harm.
            open.emplace(step + FlatDistance(polygons[static_cast<size_t>(next)].centre,
                                             polygons[static_cast<size_t>(to)].centre),
                         next);
        }
    }
    std::vector<int> chain;
    if (from != to && previous[static_cast<size_t>(to)] < 0) return chain;
    for (int at = to; at >= 0; at = at == from ? -1 : previous[static_cast<size_t>(at)]) chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool NavMesh::StraightWalk(const Vector3& a, const Vector3& b) {
    const float length = FlatDistance(a, b);
    // A length of 0.12 gives 2.4, rounded up to 3 steps, so the points at 1/3 and 2/3 are checked.
    // The ends are not, as the caller takes them from the floor.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kWalkStep)));
    for (int i = 1; i < steps; ++i)
        if (PolygonAt(Vector3::LerpUnclamped(a, b, static_cast<float>(i) / static_cast<float>(steps))) < 0)
            return false;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int /*areaMask*/,
                            NavMeshPath& path) {
    // Clearing first also sets the status to invalid, so each early return leaves a proper failed
    // result.
    path.ClearCorners();
    const int from = PolygonAt(sourcePosition);
    const int to = PolygonAt(targetPosition);
    if (from < 0 || to < 0) return false;
    const std::vector<int> chain = Search(from, to);
    if (chain.empty()) return false;
    const auto& polygons = Polygons();
    std::vector<Vector3> walk{sourcePosition};
    walk.front().y = HeightIn(polygons[static_cast<size_t>(from)], sourcePosition);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const Polygon& here = polygons[static_cast<size_t>(chain[i])];
        // The chain follows links, so the neighbour is found, and its position also selects the
        // matching portal.
        const auto k =
            std::find(here.neighbours.begin(), here.neighbours.end(), chain[i + 1]) - here.neighbours.begin();
        walk.push_back(here.portals[static_cast<size_t>(k)]);
    }
    Vector3 end = targetPosition;
    end.y = HeightIn(polygons[static_cast<size_t>(to)], targetPosition);
    walk.push_back(end);
    // Keep a corner only where the walk from the last kept corner cannot go straight to the next one.
    path.corners.push_back(walk.front());
    // For points S, P, Q, E: if S cannot walk straight to Q, P is kept, and the next test runs
    // from P to E. If that is clear, Q is dropped and the path is S, P, E.
    for (size_t i = 1; i + 1 < walk.size(); ++i)
        if (!StraightWalk(path.corners.back(), walk[i + 1])) path.corners.push_back(walk[i]);
    path.corners.push_back(walk.back());
    path.status = NavMeshPathStatus::PathComplete;
    return true;
}

void RegisterNavMeshPath() {
    Reflect::Enum<NavMeshPathStatus>("NavMeshPathStatus")
        .Value("PathComplete", NavMeshPathStatus::PathComplete)
        .Value("PathPartial", NavMeshPathStatus::PathPartial)
        .Value("PathInvalid", NavMeshPathStatus::PathInvalid);
    Reflect::Class<NavMeshPath>("NavMeshPath")
        .Field("corners", &NavMeshPath::corners)
        .Field("status", &NavMeshPath::status)
        .Method("ClearCorners", &NavMeshPath::ClearCorners);
}

// The script form of IsWalkable leaves out the height output.
void RegisterNavMesh() {
    Reflect::Class<NavMesh>("NavMesh")
        .StaticMethod("AddPolygon", &NavMesh::AddPolygon)
        .StaticMethod("Clear", &NavMesh::Clear)
        .StaticMethod("PolygonCount", &NavMesh::PolygonCount)
        .StaticMethod("IsWalkable", [](const Vector3& point) { return NavMesh::IsWalkable(point); })
        // Scripts get the corners (empty when there is no path).
        .StaticMethod("CalculatePath", [](const Vector3& source, const Vector3& target, int areaMask) {
            NavMeshPath path;
            NavMesh::CalculatePath(source, target, areaMask, path);
            return path.corners;
        });
}

}  // namespace slg::platform
