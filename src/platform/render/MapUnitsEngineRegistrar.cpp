// The registry entries of the engine pieces the map units brought: curves, text meshes, sub-mesh
// descriptors and the navigation mesh.
#include "platform/physics/NavMesh.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/NavMeshPath.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/TextMesh.h"

namespace slg::platform {

void RegisterKeyframe();
void RegisterAnimationCurve();
void RegisterSubMeshDescriptor();

namespace {
// Until the explicit registration list lands.
const Reflect::Registrar registerMapUnitsEngine([] {
    RegisterKeyframe();
    RegisterAnimationCurve();
    RegisterSubMeshDescriptor();
    RegisterTextMesh();
    RegisterNavMeshPath();
    RegisterNavMesh();
    RegisterNavMeshAgent();
});
}  // namespace

}  // namespace slg::platform
