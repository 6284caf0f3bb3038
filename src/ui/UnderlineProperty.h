// UnderlineProperty: the geometry and colour of one line's underline, worked out from the label's
// layout and turned into an image at once.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace slg {

struct UnderlineProperty {
    platform::Color _color;       // the label's colour
    platform::Vector3 _position;  // anchored position of the underline
    float _width = 0.0f;          // underline length
    float _height = 0.0f;         // underline thickness
    platform::Vector2 _privot;    // pivot of the underline image
};

void RegisterUnderlineProperty();

}  // namespace slg
