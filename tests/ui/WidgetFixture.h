// WidgetFixture: an 800 x 600 screen with an event system and an overlay canvas, scroll views with a
// content rect, cell templates, and pointer gestures fed through Input frame by frame.
#pragma once

#include <string>

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/events/PointerEventData.h"
#include "support/EngineFixture.h"

namespace slg::test {

class WidgetFixture : public EngineFixture {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    platform::RectTransform* MakeRect(const std::string& name, platform::Transform* parent,
                                      platform::Vector2 size = {100, 100}, platform::Vector2 position = {});
    // A view of `size` centred on the screen with an image (so it takes pointer hits) and a content
    // child anchored to its top edge (vertical) or left edge (horizontal).
    platform::RectTransform* MakeView(const std::string& name, platform::Vector2 size, bool vertical = true);
    // The view's content rect (its first child).
    static platform::RectTransform* ContentOf(platform::RectTransform* view);
    // An inactive template object with a rect of `size` and an image.
    platform::SceneObject* MakeTemplate(const std::string& name, platform::Vector2 size);

    // Presses at `from`, moves to `to` in `steps` frames, and releases when asked (each step one frame).
    void Drag(platform::Vector2 from, platform::Vector2 to, int steps, bool release = true);
    void Frames(int count);
    // A left-button pointer event at a screen point, for handlers called directly.
    platform::PointerEventData Pointer(platform::Vector2 position = {400, 300}) const;

    platform::Canvas* canvas = nullptr;
};

}  // namespace slg::test
