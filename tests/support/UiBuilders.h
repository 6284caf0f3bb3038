// UiBuilders: the scene objects UI suites build over and over: a canvas (with a ray caster so it takes
// pointer hits) and a rectangle under a parent.
#pragma once

#include <string>

#include "platform/core/Vector2.h"

namespace slg::platform {
class Canvas;
class RectTransform;
class Transform;
}  // namespace slg::platform

namespace slg::test {

platform::Canvas* MakeUiCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true);
platform::RectTransform* MakeUiRect(const std::string& name, platform::Transform* parent,
                                    platform::Vector2 size = {100, 100}, platform::Vector2 position = {});

}  // namespace slg::test
