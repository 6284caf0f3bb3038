// UiFixture: a stepped engine with a screen of known size, helpers that build canvases and UI objects,
// and the mouse through the event system.
#pragma once

#include <string>

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/events/EventSystem.h"
#include "support/EngineFixture.h"

namespace slg::test {

class UiFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A root overlay canvas object with a rectangle (and a graphic ray caster when asked).
    platform::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                                 bool raycaster = true);
    // A child with a rectangle of that size, centred on its parent unless placed later.
    platform::RectTransform* MakeRect(const std::string& name, platform::Transform* parent,
                                      platform::Vector2 size = {100, 100}, platform::Vector2 position = {});

    // The scene's event system with a standalone input module: it takes charge on the next frame and
    // processes the mouse from the one after.
    platform::EventSystem* MakeEventSystem();
    // The mouse, one frame per step: pressed at a point, moved, released; a click is a press and a release.
    void Press(platform::Vector2 at);
    void MoveTo(platform::Vector2 at);
    void Release();
    void Click(platform::Vector2 at);
};

}  // namespace slg::test
