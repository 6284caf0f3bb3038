// TextMesh: a line of text drawn in the world (a unit's name over its badge), with its colour, size
// and anchor. Drawing is the world renderer's business; this keeps what it needs and a box of the
// text's extent for picking and culling: characterSize world units per character cell, fontSize 0
// meaning the font's own size of 13.
#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"

namespace slg::platform {

class TextMesh final : public Renderer {
  public:
    static constexpr int kDefaultFontSize = 13;
    // A cell is this much of the font size, in world units at characterSize 1.
    static constexpr float kCellPerFontUnit = 0.1f;

    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int fontSize = 0;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    // The text anchor code (the UI's TextAnchor numbering): 0 upper left ... 4 middle centre ... 8
    // lower right.
    int anchor = 0;
    bool richText = true;

    // The text's box in the object's plane: characters (UTF-8 code points) by lines.
    Bounds localBounds() const;
    Bounds bounds() const override;
};

void RegisterTextMesh();

}  // namespace slg::platform
