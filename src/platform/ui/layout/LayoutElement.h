// LayoutElement: sizes set by hand for a rectangle in a layout (negative: not set), with a priority over
// what other elements on the object report; ignoreLayout takes the object out of its parent group.
#pragma once

#include "platform/ui/UIBehaviour.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore);
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int priority);

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Set(float& field, float value);
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    int layoutPriority_ = 1;
};

}  // namespace slg::platform
