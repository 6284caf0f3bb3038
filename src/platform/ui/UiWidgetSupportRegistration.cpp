// Registration of the engine's widget-support classes (event trigger, non-drawing graphic).
#include "platform/reflect/Reflect.h"
#include "platform/ui/NonDrawingGraphic.h"
#include "platform/ui/events/EventTrigger.h"

namespace slg::platform {
namespace {
// Until the explicit registration list lands.
const Reflect::Registrar registerWidgetSupport([] {
    RegisterEventTrigger();
    RegisterNonDrawingGraphic();
});
}  // namespace
}  // namespace slg::platform
