// NonDrawingGraphic: an empty mesh; ray casts use the rectangle as any graphic does.
#include "platform/ui/NonDrawingGraphic.h"

#include "platform/reflect/Reflect.h"
#include "platform/ui/VertexHelper.h"

namespace slg::platform {

void NonDrawingGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
}

void RegisterNonDrawingGraphic() {
    Reflect::Class<NonDrawingGraphic>("NonDrawingGraphic").Base<Graphic>();
}

}  // namespace slg::platform
