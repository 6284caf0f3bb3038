// DrivenRectTransformTracker: adding and asking.
#include "platform/ui/DrivenRectTransformTracker.h"

#include "platform/scene/RectTransform.h"

namespace slg::platform {

// Keeps a flat list of which driver controls which properties of which rectangle; Add appends
// without merging, and DrivenOn combines the flags of all matching entries.
void DrivenRectTransformTracker::Add(Object* driver, RectTransform* rect,
                                     DrivenTransformProperties properties) {
    if (!rect) return;
    entries_.push_back({Ref<Object>(driver), Ref<RectTransform>(rect), properties});
}

// Gives None when no entry matches; which driver set a flag is not told.
DrivenTransformProperties DrivenRectTransformTracker::DrivenOn(const RectTransform* rect) const {
    DrivenTransformProperties out = DrivenTransformProperties::None;
    for (const Entry& e : entries_)
        if (e.rect.get() == rect) out = out | e.properties;
    return out;
}

}  // namespace slg::platform
