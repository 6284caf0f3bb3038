// NavMesh: the walkable floor as a set of convex polygons in the x-z plane (each corner with its
// height), and the path query over it. Polygons that share an edge (both corners within
// kWeldDistance) are connected. A query finds the polygons under both ends, searches the polygon graph
// (A* on the polygon centres), walks through the midpoints of the shared edges and then drops every
// corner that a straight walk can skip without leaving the floor.
#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/physics/NavMeshPath.h"

namespace slg::platform {

class NavMesh {
  public:
    static constexpr float kWeldDistance = 0.001f;
    static constexpr int kAllAreas = -1;

    // Adds a convex polygon (at least three corners, either winding); returns its index.
    // std::invalid_argument for fewer corners.
    static int AddPolygon(std::vector<Vector3> corners);
    static void Clear();
    static int PolygonCount();
    // Fills `path` and gives true when both ends lie on the floor (in x-z) and the floor joins them.
    // Otherwise the path is cleared, its status invalid, and false.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    // Whether the point lies on the floor (x-z); `height` gets the floor height there.
    static bool IsWalkable(const Vector3& point, float* height = nullptr);

  private:
    struct Polygon {
        std::vector<Vector3> corners;
        Vector3 centre;
        std::vector<int> neighbours;
        std::vector<Vector3> portals;  // midpoint of the edge shared with each neighbour
    };
    static std::vector<Polygon>& Polygons();
    static int PolygonAt(const Vector3& point);
    static bool Contains(const Polygon& polygon, const Vector3& point);
    static float HeightIn(const Polygon& polygon, const Vector3& point);
    static void Connect(int a, int b);
    static std::vector<int> Search(int from, int to);
    static bool StraightWalk(const Vector3& a, const Vector3& b);
};

void RegisterNavMesh();

}  // namespace slg::platform
