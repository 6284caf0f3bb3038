// Text: layout settings, the mesh from the generator, preferred sizes and font-texture tracking.
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/RectTransformUtility.h"

namespace slg::platform {

namespace {

// Turns a string and its layout settings into glyph quads, and answers size and link queries from
// the same kind of layout. Setters store a value and mark the mesh, and where sizes may change the
// layout, as dirty; OnPopulateMesh later runs generator_, whose result FindLinkAt and GetLinkID
// read. Preferred sizes use layoutGenerator_, so measuring does not disturb the layout of the last
// mesh. The generators work in pixels, so results are divided by pixelsPerUnit. Enabled labels are
// listed in this shared tracker, through which a rebuilt font texture reaches the labels using
// that font.
struct Tracker {
    std::vector<Text*> texts;
    int listener = 0;
};

Tracker& Tracking() {
    static Tracker tracker;
    return tracker;
}

void OnFontRebuilt(const Font& font) {
    // Walks a copy, so a label that joins or leaves the list during the loop does not invalidate
    // the iteration.
    const std::vector<Text*> texts = Tracking().texts;
    for (Text* t : texts)
        if (t->font().get() == &font) t->FontTextureChanged();
}

}  // namespace

Text::Text() {
    // color_ belongs to a base class, so it is assigned here and not in an initialiser list.
    // 50/255 is about 0.196, a dark grey.
    color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
}

Text::~Text() {
    // The tracker holds plain pointers, so a label must leave the list before its memory goes.
    SetFontRebuildTracking(this, false);
}

// Brings the list in line with the wanted state. The tracked_ flag makes repeated calls harmless:
// a label is entered at most once and removed only if it is in the list.
void Text::SetFontRebuildTracking(Text* text, bool tracked) {
    auto& tracker = Tracking();
    if (tracked && !text->tracked_) {
        tracker.texts.push_back(text);
        // One listener serves the whole list. It is added with the first tracked label and stays
        // registered when the list becomes empty again; 0 means not added yet.
        if (tracker.listener == 0) tracker.listener = FontAtlas::AddTextureRebuiltListener(&OnFontRebuilt);
    } else if (!tracked && text->tracked_) {
        tracker.texts.erase(std::remove(tracker.texts.begin(), tracker.texts.end(), text),
                            tracker.texts.end());
    }
    text->tracked_ = tracked;
}

void Text::FontTextureChanged() {
    // The text and settings are unchanged after a texture rebuild, so the generator has to be
    // invalidated explicitly before the mesh is marked for rebuilding. The layout generator is
    // left alone, as only its sizes are used here.
    generator_.Invalidate();
    SetVerticesDirty();
}

void Text::OnEnable() {
    MaskableGraphic::OnEnable();
    SetFontRebuildTracking(this, true);
}

void Text::OnDisable() {
    // Undoes OnEnable in reverse order: the label stops listening before the base class disables
    // it.
    SetFontRebuildTracking(this, false);
    MaskableGraphic::OnDisable();
}

// Marks the mesh dirty in every case. Pass true for a setting that can alter the preferred width
// or height, so that the surrounding layout is worked out again too.
void Text::Changed(bool layout) {
    SetVerticesDirty();
    if (layout) SetLayoutDirty();
}

void Text::SetText(std::string text) {
    // Setting the same text again costs no mesh or layout rebuild.
    if (text == text_) return;
    text_ = std::move(text);
    Changed(true);
}

void Text::SetFont(AssetRef<Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    Changed(true);
}

void Text::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed(true);
}

void Text::SetFontStyle(FontStyle style) {
    if (style == fontStyle_) return;
    fontStyle_ = style;
    Changed(true);
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment moves the glyphs inside the rectangle without changing the preferred size, so no
    // layout pass is requested.
    Changed(false);
}

void Text::SetAlignByGeometry(bool align) {
    alignByGeometry_ = align;
    Changed(false);
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    Changed(true);
}

void Text::SetSupportRichText(bool rich) {
    if (rich == supportRichText_) return;
    supportRichText_ = rich;
    Changed(true);
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    Changed(true);
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    Changed(true);
}

void Text::SetResizeTextForBestFit(bool fit) {
    if (fit == resizeTextForBestFit_) return;
    resizeTextForBestFit_ = fit;
    Changed(true);
}

void Text::SetResizeTextMinSize(int size) {
    // There is no equality test here or in the maximum's setter, so each call marks mesh and
    // layout dirty.
    resizeTextMinSize_ = size;
    Changed(true);
}

void Text::SetResizeTextMaxSize(int size) {
    resizeTextMaxSize_ = size;
    Changed(true);
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

// Gathers the current settings for either generator. The extents stay in canvas units, and
// scaleFactor carries the conversion to pixels; callers must therefore divide the resulting
// positions and sizes by pixelsPerUnit.
TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
    TextGenerationSettings s;
    s.generationExtents = extents;
    s.font = font_;
    s.fontSize = fontSize_;
    s.resizeTextMinSize = resizeTextMinSize_;
    s.resizeTextMaxSize = resizeTextMaxSize_;
    s.textAnchor = alignment_;
    s.alignByGeometry = alignByGeometry_;
    s.scaleFactor = pixelsPerUnit();
    s.color = color_;
    // Without a rect transform the pivot falls back to the centre.
    s.pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    s.richText = supportRichText_;
    s.lineSpacing = lineSpacing_;
    s.fontStyle = fontStyle_;
    s.resizeTextForBestFit = resizeTextForBestFit_;
    s.updateBounds = false;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    return s;
}

AssetRef<Asset> Text::mainTexture() const {
    // A label without a font has no atlas to take a texture from, so it gives an empty reference.
    if (!font_) return {};
    return AssetRef<Asset>(FontAtlas::Of(font_).texture().shared());
}

float Text::preferredWidth() const {
    if (!font_) return 0.0f;
    // Zero extents serve here because the width is measured unwrapped. At a scale of 2, a layout
    // 240 pixels wide gives 120 canvas units.
    return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings(Vector2::zero)) / pixelsPerUnit();
}

float Text::preferredHeight() const {
    if (!font_) return 0.0f;
    // The height depends on the label's current width, so the width has to be settled before this
    // is asked. The zero height is only a placeholder, as height is what is being measured.
    const Vector2 extents(GetPixelAdjustedRect().width, 0.0f);
    return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings(extents)) / pixelsPerUnit();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the early returns, so a label that loses its font or its text ends up with an
    // empty mesh and not the old glyphs.
    vh.Clear();
    if (!font_) return;
    const Vector2 extents = rectTransform()->rect().size();
    generator_.PopulateWithErrors(text_, GetGenerationSettings(extents), name());
    const std::vector<UIVertex>& verts = generator_.verts();
    if (verts.empty()) return;
    const float unitsPerPixel = 1.0f / pixelsPerUnit();
    // Snapping the first glyph to the pixel grid moves the whole block by the same offset.
    const Vector2 first(verts[0].position.x * unitsPerPixel, verts[0].position.y * unitsPerPixel);
    // Only the first vertex is snapped and the difference is shared, which keeps the spacing
    // between glyphs intact. If 20.6 pixels at scale 2 gives 10.3 units and that snaps to 10.5,
    // the whole block moves by 0.2.
    const Vector2 offset = PixelAdjustPoint(first) - first;
    std::array<UIVertex, 4> quad;
    for (size_t i = 0; i < verts.size(); ++i) {
        // Four vertices in a row form one quad, and the low two bits of the index give the corner:
        // vertex 6 is corner 2 of the second quad. The quad is handed over at corner 3, so the
        // array can be reused for the next one.
        const size_t slot = i & 3;
        quad[slot] = verts[i];
        // Only the position is converted; the other vertex data is passed on as the generator made
        // it.
        quad[slot].position = quad[slot].position * unitsPerPixel;
        quad[slot].position.x += offset.x;
        quad[slot].position.y += offset.y;
        if (slot == 3) vh.AddUIVertexQuad(quad);
    }
}

// Finds the line under the point, then the character in it, then the link holding that character.
// It reads the layout of the last mesh build, so text set since then is not searched until the
// mesh is rebuilt.
int Text::FindLinkAt(const Vector2& screenPoint, Camera* eventCamera) {
    const RectTransform* rect = rectTransform();
    if (!rect || generator_.links().empty()) return -1;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
        return -1;
    // The generator's characters and lines are in pixels, while the local point is in canvas
    // units.
    const Vector2 p = local * pixelsPerUnit();
    const auto& chars = generator_.characters();
    const auto& lines = generator_.lines();
    for (size_t l = 0; l < lines.size(); ++l) {
        const float top = lines[l].topY;
        // Y grows upwards: a line with topY -10 and height 20 covers -10 down to -30. On an edge
        // shared by two lines the upper one is tried first, and the search moves on if none of its
        // characters is hit.
        const float bottom = top - static_cast<float>(lines[l].height);
        if (p.y > top || p.y < bottom) continue;
        // A line ends where the next begins, and the last one stops before the final entry of the
        // character list. With 12 entries and lines starting at 0 and 7, they cover 0..6 and
        // 7..10.
        const int end = l + 1 < lines.size() ? lines[l + 1].startCharIdx : static_cast<int>(chars.size()) - 1;
        for (int i = lines[l].startCharIdx; i < end && i < static_cast<int>(chars.size()); ++i) {
            const UICharInfo& c = chars[static_cast<size_t>(i)];
            // Characters without width cannot be hit. The others span from cursorPos.x to
            // cursorPos.x plus their width, both ends included.
            if (c.charWidth <= 0.0f || p.x < c.cursorPos.x || p.x > c.cursorPos.x + c.charWidth) continue;
            const auto& links = generator_.links();
            // The end index is exclusive, so a link with start 3 and end 6 holds characters 3, 4
            // and 5. A hit character outside every link ends the search with -1.
            for (size_t k = 0; k < links.size(); ++k)
                if (i >= links[k].startCharIdx && i < links[k].endCharIdx) return static_cast<int>(k);
            return -1;
        }
    }
    return -1;
}

std::string Text::GetLinkID(int index) const {
    const auto& links = generator_.links();
    // Any index outside the list, including the -1 that FindLinkAt gives for no hit, yields an
    // empty string.
    return index >= 0 && index < static_cast<int>(links.size()) ? links[static_cast<size_t>(index)].id
                                                                : std::string();
}

void Text::Reflection::Register() {
    Reflect::Enum<FontStyle>("FontStyle")
        .Value("Normal", FontStyle::Normal)
        .Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic)
        .Value("BoldAndItalic", FontStyle::BoldAndItalic);
    Reflect::Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    Reflect::Enum<HorizontalWrapMode>("HorizontalWrapMode")
        .Value("Wrap", HorizontalWrapMode::Wrap)
        .Value("Overflow", HorizontalWrapMode::Overflow);
    Reflect::Enum<VerticalWrapMode>("VerticalWrapMode")
        .Value("Truncate", VerticalWrapMode::Truncate)
        .Value("Overflow", VerticalWrapMode::Overflow);
    Reflect::Class<UICharInfo>("UICharInfo")
        .Field("cursorPos", &UICharInfo::cursorPos)
        .Field("charWidth", &UICharInfo::charWidth);
    Reflect::Class<UILineInfo>("UILineInfo")
        .Field("startCharIdx", &UILineInfo::startCharIdx)
        .Field("height", &UILineInfo::height)
        .Field("topY", &UILineInfo::topY)
        .Field("leading", &UILineInfo::leading);
    // These properties have getters only, so a layout can be inspected through reflection but not
    // changed.
    Reflect::Class<TextGenerator>("TextGenerator")
        .Property("characterCount", &TextGenerator::characterCount)
        .Property("characterCountVisible", &TextGenerator::characterCountVisible)
        .Property("lineCount", &TextGenerator::lineCount)
        .Property("vertexCount", &TextGenerator::vertexCount)
        .Property("rectExtents", &TextGenerator::rectExtents)
        .Property("fontSizeUsedForBestFit", &TextGenerator::fontSizeUsedForBestFit)
        .Property("characters", &TextGenerator::GetCharactersArray)
        .Property("lines", &TextGenerator::GetLinesArray);
    // The m_ names write the members directly and mark nothing dirty, while the plain names go
    // through the setters. The lambdas for text, font and cachedTextGenerator return by value, so
    // the caller gets a copy and not a reference into the label.
    Reflect::Class<Text>("Text")
        .Base<MaskableGraphic>()
        .Field("m_Text", &Text::text_)
        .Property(
            "text", [](const Text& t) { return t.text(); }, &Text::SetText)
        .Field("m_Font", &Text::font_)
        .Property(
            "font", [](const Text& t) { return t.font(); }, &Text::SetFont)
        .Field("m_FontSize", &Text::fontSize_)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Field("m_FontStyle", &Text::fontStyle_)
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Field("m_Alignment", &Text::alignment_)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Field("m_AlignByGeometry", &Text::alignByGeometry_)
        .Property("alignByGeometry", &Text::alignByGeometry, &Text::SetAlignByGeometry)
        .Field("m_LineSpacing", &Text::lineSpacing_)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Field("m_RichText", &Text::supportRichText_)
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Field("m_HorizontalOverflow", &Text::horizontalOverflow_)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Field("m_VerticalOverflow", &Text::verticalOverflow_)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        .Field("m_BestFit", &Text::resizeTextForBestFit_)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Field("m_MinSize", &Text::resizeTextMinSize_)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize)
        .Field("m_MaxSize", &Text::resizeTextMaxSize_)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize)
        .Property("pixelsPerUnit", &Text::pixelsPerUnit)
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight)
        .Property("cachedTextGenerator", [](const Text& t) { return t.cachedTextGenerator(); })
        .Method("FindLinkAt", &Text::FindLinkAt)
        .Method("GetLinkID", &Text::GetLinkID);
}

}  // namespace slg::platform
