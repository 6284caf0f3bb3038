// LayerFrame: a framed panel that takes one of five fixed sizes, with its highlight and its four
// mirrored corner decorations scaled to match.
#pragma once

#include <array>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/runtime/MonoBehaviour.h"

namespace slg::platform {
class Transform;
}

namespace slg {

class LayerFrame : public platform::MonoBehaviour {
  public:
    static constexpr int kPresets = 5;

    int PannelSizeIndex = 4;
    // Children "inside_highlight" and "inside" when not wired.
    platform::Ref<platform::Transform> inside_highlight;
    platform::Ref<platform::Transform> decorations;

    std::array<platform::Vector2, kPresets> _SizeArr{
        {{976, 577}, {978, 605}, {822, 433}, {604, 316}, {1025, 612}}};
    std::array<float, kPresets> _ScaleDecoration{1.0f, 1.0f, 0.8f, 0.0f, 0.0f};
    std::array<float, kPresets> _ScaleHighlight{1.9f, 1.7f, 1.59f, 1.0f, 2.0f};
    std::array<platform::Vector3, 4> _DirDecoration{{{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}}};

    // Applies the chosen preset; an index outside the presets changes nothing.
    void func();

  protected:
    void Awake() override { func(); }
};

}  // namespace slg
