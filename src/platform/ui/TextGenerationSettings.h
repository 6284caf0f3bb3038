// TextGenerationSettings: everything a text layout depends on besides the string itself.
#pragma once

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/TextEnums.h"

namespace slg::platform {

struct TextGenerationSettings {
    AssetRef<Font> font;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    // Canvas pixels per layout unit: sizes and extents are multiplied by it, results are in pixels.
    float scaleFactor = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    // Align lines by their glyphs' ink instead of their advances.
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = true;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // The rectangle's size in layout units; the layout is placed relative to `pivot` inside it.
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;

    bool operator==(const TextGenerationSettings& o) const {
        return font.get() == o.font.get() && color == o.color && fontSize == o.fontSize &&
               lineSpacing == o.lineSpacing && richText == o.richText && scaleFactor == o.scaleFactor &&
               fontStyle == o.fontStyle && textAnchor == o.textAnchor &&
               alignByGeometry == o.alignByGeometry && resizeTextForBestFit == o.resizeTextForBestFit &&
               resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
               updateBounds == o.updateBounds && verticalOverflow == o.verticalOverflow &&
               horizontalOverflow == o.horizontalOverflow && generationExtents.x == o.generationExtents.x &&
               generationExtents.y == o.generationExtents.y && pivot.x == o.pivot.x && pivot.y == o.pivot.y &&
               generateOutOfBounds == o.generateOutOfBounds;
    }
};

}  // namespace slg::platform
