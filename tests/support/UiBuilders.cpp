// UiBuilders: canvases and rectangles for the UI suites.
#include "support/UiBuilders.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/events/GraphicRaycaster.h"

namespace slg::test {

// Builds scene objects for UI tests and returns the component the test works with, not the object;
// the object is reached through that component. Without the ray caster a canvas is still built,
// for suites that need no pointer hits.
platform::Canvas* MakeUiCanvas(const std::string& name, int sortingOrder, bool raycaster) {
    auto* object = platform::SceneObject::Create(name);
    object->AddComponent<platform::RectTransform>();
    auto* canvas = object->AddComponent<platform::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    if (raycaster) object->AddComponent<platform::GraphicRaycaster>();
    return canvas;
}

platform::RectTransform* MakeUiRect(const std::string& name, platform::Transform* parent,
                                    platform::Vector2 size, platform::Vector2 position) {
    auto* object = platform::SceneObject::Create(name);
    auto* rect = object->AddComponent<platform::RectTransform>();
    // The parent comes first because the anchored position is relative to it.
    rect->SetParent(parent, false);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

}  // namespace slg::test
