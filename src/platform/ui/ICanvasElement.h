// ICanvasElement: something the canvas update rebuilds by phase. An element queued for a layout
// rebuild is called once per phase in the next canvas update: pre-layout (caches read before layout
// runs), layout (the layout pass itself), post-layout (results read after it), then LayoutComplete; a
// graphic rebuild ends with GraphicUpdateComplete. Each element is queued at most once per update.
#pragma once

namespace slg::platform {

class Transform;

enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

class ICanvasElement {
  public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    // The transform the element belongs to (queued elements run outer ones first).
    virtual Transform* elementTransform() const = 0;
    virtual void LayoutComplete() = 0;
    virtual void GraphicUpdateComplete() = 0;
};

}  // namespace slg::platform
