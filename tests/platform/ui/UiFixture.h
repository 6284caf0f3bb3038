// UiFixture: a stepped engine with a screen of known size and helpers that build canvases and UI objects.
#pragma once

#include <string>

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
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
};

}  // namespace slg::test
