// WindowCanvasLayer: adding window canvases and ordering them.
#include "shell/layers/WindowCanvasLayer.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/events/GraphicRaycaster.h"

namespace slg {

using platform::Canvas;
using platform::SceneObject;

void WindowCanvasLayer::AddNewCanvasChild(SceneObject* go) {
    if (go == nullptr) return;
    // Parented first: a canvas added to an object at the scene root would be a root canvas for that
    // moment and have its rectangle laid over the whole screen, which the window then keeps.
    go->transform()->SetParent(transform(), false);
    Canvas* canvas = go->GetComponent<Canvas>();
    if (canvas == nullptr) canvas = go->AddComponent<Canvas>();
    StartCoroutine(SortOnItsOwnNextFrame(platform::Ref<Canvas>(canvas)));
    if (go->GetComponent<platform::GraphicRaycaster>() == nullptr)
        go->AddComponent<platform::GraphicRaycaster>();
}

platform::Coroutine WindowCanvasLayer::SortOnItsOwnNextFrame(platform::Ref<Canvas> canvas) {
    co_await platform::WaitForNextFrame{};
    // A window closed within the frame is gone: nothing to sort.
    if (!canvas) co_return;
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerName("UI");
    UpdateMask();
}

void WindowCanvasLayer::UpdateMask() {
    platform::Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        // Tips and other plain objects may sit among the windows; they have no draw order to set.
        if (Canvas* canvas = self->GetChild(i)->gameObject()->GetComponent<Canvas>())
            canvas->SetSortingOrder(baseOrder + orderStep() * i);
    }
}

void RegisterWindowCanvasLayer() {
    platform::Reflect::Class<WindowCanvasLayer>("WindowCanvasLayer")
        .Base<platform::MonoBehaviour>()
        .Field("baseOrder", &WindowCanvasLayer::baseOrder)
        .Method("AddNewCanvasChild", &WindowCanvasLayer::AddNewCanvasChild)
        .Method("UpdateMask", &WindowCanvasLayer::UpdateMask);
}

}  // namespace slg
