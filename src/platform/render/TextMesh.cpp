// TextMesh: the text's extent from its lines and the anchor.
#include "platform/render/TextMesh.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
// Code points of each line: the widest and how many lines.
std::pair<int, int> TextExtent(const std::string& text) {
    // lines starts at 1, so empty text still has one line, and a trailing newline adds an empty
    // one.
    int widest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character of
            // several bytes counts once.
            ++current;
        }
    }
    // The last line has no newline to close it, so it is compared here.
    return {std::max(widest, current), lines};
}
}  // namespace

Bounds TextMesh::localBounds() const {
    const auto [columns, lines] = TextExtent(text);
    const float cell =
        static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) * kCellPerFontUnit * characterSize;
    // A column is half a cell wide. For the lines "ab" and "cde" at the default sizes, the cell is
    // 13 * 0.1 = 1.3, the width 3 * 1.3 * 0.5 = 1.95 and the height 2 * 1.3 = 2.6.
    const float width = static_cast<float>(columns) * cell * 0.5f;
    const float height = static_cast<float>(lines) * cell * lineSpacing;
    const int column = std::clamp(anchor, 0, 8) % 3;  // 0 left, 1 centre, 2 right
    const int row = std::clamp(anchor, 0, 8) / 3;     // 0 upper, 1 middle, 2 lower
    // The anchor point is the origin, so the centre moves away from it: for a box of 1.95 by 2.6,
    // anchor 0 gives (0.975, -1.3) and anchor 8 gives (-0.975, 1.3).
    const float centreX = (1.0f - static_cast<float>(column)) * width * 0.5f;
    const float centreY = (static_cast<float>(row) - 1.0f) * height * 0.5f;
    return Bounds(Vector3(centreX, centreY, 0.0f), Vector3(width, height, 0.0f));
}

Bounds TextMesh::bounds() const {
    return WorldBounds(localBounds());
}

void RegisterTextMesh() {
    Reflect::Class<TextMesh>("TextMesh")
        .Base<Renderer>()
        .Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("richText", &TextMesh::richText)
        .Property("localBounds", &TextMesh::localBounds);
}

}  // namespace slg::platform
