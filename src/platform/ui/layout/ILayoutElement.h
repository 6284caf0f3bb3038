// Layout interfaces: elements report sizes (negative means "no opinion"), controllers place
// rectangles. Groups control their children, self controllers (fitters) their own rectangle, and an
// ignorer takes its object out of its parent group's layout.
#pragma once

#include <cstddef>

namespace slg::platform {

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // A digest of the settings that shape the layout (spacing, padding, fit modes...). The layout
    // rebuilder lays a root out again when the digest of anything under it changes, so settings held
    // in plain fields need no dirty call.
    virtual size_t LayoutSettingsDigest() const { return 0; }
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
  public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace slg::platform
