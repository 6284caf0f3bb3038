// ListLayout: what the recycling lists share about their scroll rect and their cells: connecting the
// scroll rect's change event, placing a cell along the list axis, destroying the content's children,
// and the live-cell map as scripts see it (objects in index order, an object's index).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/scene/SceneObject.h"

namespace slg::platform {
class Component;
class RectTransform;
class ScrollRect;
}  // namespace slg::platform

namespace slg {

class ListLayout {
  public:
    using CellMap = std::map<int, platform::Ref<platform::SceneObject>>;

    // Connects the scroll rect's change event to `handler` unless a template already calls the view's
    // OnScrollValueChanged; true once connected either way.
    static bool ConnectScrollEvent(platform::ScrollRect& scroll, const platform::Component& view,
                                   std::function<void(platform::Vector2)> handler);
    // Vertical lists hang cells from the content's top edge, `position` below it; horizontal ones from
    // its left edge, `position` to the right.
    static void Place(platform::SceneObject* cell, bool vertical, float position);
    // Destroys every child of the content (live and pooled cells alike).
    static void DestroyChildren(platform::RectTransform* content);
    static std::vector<platform::SceneObject*> LiveObjects(const CellMap& map);
    // -1 when the object is not live.
    static int IndexOf(const CellMap& map, const platform::SceneObject* object);
};

}  // namespace slg
