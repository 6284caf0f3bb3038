// NavMeshAgent: path queries from the object's position.
#include "platform/physics/NavMeshAgent.h"

#include "platform/physics/NavMesh.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

// Plans a path on the shared navigation mesh from where the agent's object stands now, and exposes
// the agent to scripts. The member function passes the agent's area mask along and reports
// success; the script form drops that result and returns just the corners.
bool NavMeshAgent::CalculatePath(const Vector3& targetPosition, NavMeshPath& path) const {
    return NavMesh::CalculatePath(transform()->position(), targetPosition, areaMask, path);
}

void RegisterNavMeshAgent() {
    Reflect::Class<NavMeshAgent>("NavMeshAgent")
        .Base<Behaviour>()
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("speed", &NavMeshAgent::speed)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Method("CalculatePath", [](const NavMeshAgent& agent, const Vector3& target) {
            // A failed query clears the path, so scripts recognise failure by an empty list.
            NavMeshPath path;
            agent.CalculatePath(target, path);
            return path.corners;
        });
}

}  // namespace slg::platform
