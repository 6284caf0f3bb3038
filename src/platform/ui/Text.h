// Text: a label. It lays its text out with a TextGenerator in its rectangle (font, size, style,
// alignment, line spacing, rich text, wrap and overflow, best fit) and draws one quad per visible
// character, in canvas units (the layout runs in screen pixels: canvas units times the canvas scale).
// Its preferred width is the unwrapped text's width; its preferred height the text wrapped to its width.
// When the font's glyph texture is rebuilt, the label rebuilds its mesh.
#pragma once

#include <string>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Font.h"
#include "platform/ui/MaskableGraphic.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/layout/ILayoutElement.h"

namespace slg::platform {

class Text : public MaskableGraphic, public ILayoutElement {
  public:
    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    virtual void SetText(std::string text);
    const AssetRef<Font>& font() const { return font_; }
    void SetFont(AssetRef<Font> font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool align);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool rich);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool fit);
    int resizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int size);

    // Screen pixels per canvas unit (the canvas's scale factor; 1 outside a canvas).
    float pixelsPerUnit() const;
    // The settings for a layout in a rectangle of that size (canvas units).
    TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;
    // The layout of the last mesh build.
    TextGenerator& cachedTextGenerator() { return generator_; }
    const TextGenerator& cachedTextGenerator() const { return generator_; }
    // The generator the preferred sizes use.
    TextGenerator& cachedTextGeneratorForLayout() const { return layoutGenerator_; }

    // The <link> under a screen point: its index in the layout's links, or -1.
    int FindLinkAt(const Vector2& screenPoint, Camera* eventCamera);
    std::string GetLinkID(int index) const;

    AssetRef<Asset> mainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    // Rebuilt-texture notices are ignored while off (a subclass turns them off around its own build).
    static void SetFontRebuildTracking(Text* text, bool tracked);
    void FontTextureChanged();

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // Adds the laid-out glyph quads (pixels) to the mesh in canvas units, the block snapped to the
    // pixel grid by its first vertex.
    void AddGlyphQuads(const std::vector<UIVertex>& verts, VertexHelper& vh) const;
    // The offset that snaps the first vertex (pixels) to the pixel grid, in canvas units.
    Vector2 FirstVertexSnap(const std::vector<UIVertex>& verts) const;
    void OnEnable() override;
    void OnDisable() override;

    std::string text_;

  private:
    void Changed(bool layout);

    AssetRef<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit_ = false;
    int resizeTextMinSize_ = 10;
    int resizeTextMaxSize_ = 40;

    TextGenerator generator_;
    mutable TextGenerator layoutGenerator_;
    bool tracked_ = false;
};

}  // namespace slg::platform
