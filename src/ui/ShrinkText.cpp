// ShrinkText: the fitting search over font sizes and the mesh of the fitted layout.
#include "ui/ShrinkText.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/Utf8.h"

namespace slg {

std::shared_ptr<const platform::TextGenerator> ShrinkText::_UseFitSettings() const {
    const platform::TextGenerationSettings settings = GetGenerationSettings(rectTransform()->rect().size());
    platform::TextLayoutCache& cache = platform::TextLayoutCache::Shared();
    if (!resizeTextForBestFit()) return cache.Layout(text_, settings);
    // Only the fitted layout is kept, under the settings the search starts from: a text shown again
    // in the same rectangle skips the search.
    if (auto kept = cache.Find(text_, settings)) return kept;
    auto fitted = FitFontSize(settings);
    cache.Store(text_, settings, fitted);
    return fitted;
}

std::shared_ptr<const platform::TextGenerator> ShrinkText::FitFontSize(
    platform::TextGenerationSettings settings) const {
    platform::TextLayoutCache& cache = platform::TextLayoutCache::Shared();
    settings.resizeTextForBestFit = false;
    const int length = platform::Utf8::Utf16Length(text_);
    for (int size = resizeTextMaxSize(); size >= resizeTextMinSize(); --size) {
        settings.fontSize = size;
        auto layout = cache.LayoutUncached(text_, settings);
        if (layout->characterCountVisible() == length || size == resizeTextMinSize()) return layout;
    }
    // A maximum below the minimum tries nothing; the minimum stands.
    settings.fontSize = resizeTextMinSize();
    return cache.LayoutUncached(text_, settings);
}

void ShrinkText::OnPopulateMesh(platform::VertexHelper& vh) {
    vh.Clear();
    if (!font()) return;
    SetFontRebuildTracking(this, false);
    const auto layout = _UseFitSettings();
    AddGlyphQuads(layout->verts(), vh);
    SetFontRebuildTracking(this, isActiveAndEnabled());
    visibleLines_ = layout->lineCount();
}

void RegisterShrinkText() {
    platform::Reflect::Class<ShrinkText>("ShrinkText")
        .Base<platform::Text>()
        .Property("VisibleLines", &ShrinkText::VisibleLines);
}

}  // namespace slg
