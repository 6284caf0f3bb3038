// CircleRun: the per-frame turn.
#include "mapunits/CircleRun.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

namespace slg {

// The turn isn't scaled by frame time: at 60 frames a second the default 0.3 gives 18 degrees a
// second.
void CircleRun::Update() {
    transform()->Rotate(rotate);
}

void RegisterCircleRun() {
    platform::Reflect::Class<CircleRun>("CircleRun")
        .Base<platform::MonoBehaviour>()
        .Field("rotate", &CircleRun::rotate);
}

}  // namespace slg
