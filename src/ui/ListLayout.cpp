// ListLayout: the lists' shared steps.
#include "ui/ListLayout.h"

#include <cmath>

#include "platform/scene/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

using namespace platform;

bool ListLayout::ConnectScrollEvent(ScrollRect& scroll, const Component& view,
                                    std::function<void(Vector2)> handler) {
    auto& event = scroll.onValueChanged();
    for (int i = 0; i < event.GetPersistentEventCount(); ++i)
        if (event.GetPersistentTarget(i) == &view &&
            event.GetPersistentMethodName(i) == "OnScrollValueChanged")
            return true;
    event.AddListener(std::move(handler));
    return true;
}

void ListLayout::Place(SceneObject* cell, bool vertical, float position) {
    auto* rect = cell ? cell->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const Vector2 anchor = vertical ? Vector2(0.5f, 1.0f) : Vector2(0.0f, 0.5f);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(anchor);
    rect->SetAnchoredPosition3D(vertical ? Vector3(0.0f, -std::fabs(position), 0.0f)
                                         : Vector3(position, 0.0f, 0.0f));
}

void ListLayout::DestroyChildren(RectTransform* content) {
    if (!content) return;
    for (Transform* child : std::vector<Transform*>(content->children()))
        Object::Destroy(child->gameObject());
}

std::vector<SceneObject*> ListLayout::LiveObjects(const CellMap& map) {
    std::vector<SceneObject*> out;
    for (const auto& [index, object] : map)
        if (object) out.push_back(object.get());
    return out;
}

int ListLayout::IndexOf(const CellMap& map, const SceneObject* object) {
    for (const auto& [index, live] : map)
        if (live.get() == object) return index;
    return -1;
}

}  // namespace slg
