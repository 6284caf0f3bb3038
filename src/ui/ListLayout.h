// ListLayout: what the recycling lists share about their scroll rect and their cells: connecting the
// scroll rect's change event, the content's length, placing a cell along the list axis, keeping the
// live cells to the visible range, destroying the content's children, and the live-cell map as scripts
// see it (objects in index order, an object's index).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/SceneObject.h"
#include "ui/CellPool.h"

namespace slg::platform {
class Component;
class RectTransform;
class ScrollRect;
}  // namespace slg::platform

namespace slg {

class ListLayout {
  public:
    using CellMap = std::map<int, platform::Ref<platform::SceneObject>>;
    // Live indices from `first` to `last`, both included; empty when `last` is below `first`.
    struct Range {
        int first = 0;
        int last = -1;
    };

    // Connects the scroll rect's change event to `handler` unless a template already calls the view's
    // OnScrollValueChanged; true once connected either way.
    static bool ConnectScrollEvent(platform::ScrollRect& scroll, const platform::Component& view,
                                   std::function<void(platform::Vector2)> handler);
    // A view built in code connects its scroll rect to its own OnScrollValueChanged, once (`connected`
    // remembers it); the handler holds the view weakly. Nothing without a scroll rect.
    template <typename View>
    static void ConnectScrollEventOnce(View& view, platform::ScrollRect* scroll, bool& connected);
    // Sets the content's length along the list axis (its height for a vertical list), keeping the other.
    static void SetContentLength(platform::RectTransform& content, bool vertical, float length);
    // Vertical lists hang cells from the content's top edge, `position` below it; horizontal ones from
    // its left edge, `position` to the right.
    static void Place(platform::SceneObject* cell, bool vertical, float position);
    // Brings the live cells to the range `wanted()` gives: pools every live cell outside it, then calls
    // `create(index)` for each index of it, from the first up, that has no live cell. The range is read
    // again at every step: pooling or filling a cell runs scripts, which may change it.
    static void KeepRange(CellMap& cells, CellPool& pool, const std::function<Range()>& wanted,
                          const std::function<void(int)>& create);
    // Destroys every child of the content (live and pooled cells alike).
    static void DestroyChildren(platform::RectTransform* content);
    static std::vector<platform::SceneObject*> LiveObjects(const CellMap& map);
    // -1 when the object is not live.
    static int IndexOf(const CellMap& map, const platform::SceneObject* object);
};

template <typename View>
void ListLayout::ConnectScrollEventOnce(View& view, platform::ScrollRect* scroll, bool& connected) {
    if (!scroll || connected) return;
    platform::Ref<View> self(&view);
    connected = ConnectScrollEvent(*scroll, view, [self](platform::Vector2 offset) {
        if (View* live = self.get()) live->OnScrollValueChanged(offset);
    });
}

}  // namespace slg
