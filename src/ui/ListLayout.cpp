// ListLayout: the lists' shared steps.
#include "ui/ListLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace slg {

using namespace platform;

// A handler already wired in the template for this view is left as the only one; adding another
// would handle each scroll change twice. The result is true either way.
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

void ListLayout::SetContentLength(RectTransform& content, bool vertical, float length) {
    content.SetSizeDelta(vertical ? Vector2(content.sizeDelta().x, length)
                                  : Vector2(length, content.sizeDelta().y));
}

// Returns cells outside the wanted range to the pool before creating missing ones, so they can be
// reused. The range is asked for again at every check, so a change made by `create` or by the pool
// is followed.
void ListLayout::KeepRange(CellMap& cells, CellPool& pool, const std::function<Range()>& wanted,
                           const std::function<void(int)>& create) {
    const auto outside = [&wanted](int index) {
        const Range range = wanted();
        return index < range.first || index > range.last;
    };
    // Indices are collected first because erasing from the map inside the loop over it would
    // invalidate the iterator.
    std::vector<int> leaving;
    for (const auto& entry : cells)
        if (outside(entry.first)) leaving.push_back(entry.first);
    for (int index : leaving) {
        auto it = cells.find(index);
        // Checked again since an earlier step may have removed this cell or moved the range back
        // over it.
        if (it == cells.end() || !outside(index)) continue;
        SceneObject* cell = it->second.get();
        cells.erase(it);
        pool.Put(cell);
    }
    // Negative starts are clipped, so a range of -2 to 3 fills 0 to 3, and a range whose last is
    // below its first creates nothing. The upper end is not clipped here, so `wanted` must keep it
    // within the list.
    for (int i = std::max(0, wanted().first); i <= wanted().last; ++i)
        if (!cells.contains(i)) create(i);
}

void ListLayout::Place(SceneObject* cell, bool vertical, float position) {
    auto* rect = cell ? cell->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const Vector2 anchor = vertical ? Vector2(0.5f, 1.0f) : Vector2(0.0f, 0.5f);
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(anchor);
    // Vertical lists grow downwards from the top edge, so 120 and -120 both place the cell at y =
    // -120. A horizontal position keeps its sign.
    rect->SetAnchoredPosition3D(vertical ? Vector3(0.0f, -std::fabs(position), 0.0f)
                                         : Vector3(position, 0.0f, 0.0f));
}

void ListLayout::DestroyChildren(RectTransform* content) {
    if (!content) return;
    // Loops over a copy, so the loop doesn't depend on the child list staying unchanged while
    // children are destroyed.
    for (Transform* child : std::vector<Transform*>(content->children()))
        Object::Destroy(child->gameObject());
}

std::vector<SceneObject*> ListLayout::LiveObjects(const CellMap& map) {
    std::vector<SceneObject*> out;
    for (const auto& [index, object] : map)
        if (object) out.push_back(object.get());
    return out;
}

// Searches by object, entry by entry, and gives -1 when the object has no cell in the map.
int ListLayout::IndexOf(const CellMap& map, const SceneObject* object) {
    for (const auto& [index, live] : map)
        if (live.get() == object) return index;
    return -1;
}

}  // namespace slg
