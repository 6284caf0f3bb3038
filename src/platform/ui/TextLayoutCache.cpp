// TextLayoutCache: a least-recently-used map from (text, settings) to a finished layout.
#include "platform/ui/TextLayoutCache.h"

#include <functional>

#include "platform/ui/FontAtlas.h"

namespace slg::platform {

namespace {

void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    const TextGenerationSettings& s = key.settings;
    size_t seed = std::hash<std::string>()(key.text);
    Mix(seed, std::hash<const void*>()(s.font.get()));
    Mix(seed, std::hash<int>()(s.fontSize));
    Mix(seed, std::hash<float>()(s.generationExtents.x));
    Mix(seed, std::hash<float>()(s.generationExtents.y));
    Mix(seed, std::hash<float>()(s.scaleFactor));
    Mix(seed, std::hash<int>()(static_cast<int>(s.textAnchor)));
    Mix(seed, std::hash<int>()(static_cast<int>(s.horizontalOverflow) * 2 + static_cast<int>(s.verticalOverflow)));
    return seed;
}

TextLayoutCache::TextLayoutCache(size_t capacity) : capacity_(capacity) {}

TextLayoutCache& TextLayoutCache::Shared() {
    static TextLayoutCache cache;
    return cache;
}

std::shared_ptr<const TextGenerator> TextLayoutCache::Run(std::string_view str,
                                                          const TextGenerationSettings& settings) {
    auto layout = std::make_shared<TextGenerator>();
    layout->Populate(str, settings);
    ++layouts_;
    return layout;
}

std::shared_ptr<const TextGenerator> TextLayoutCache::Layout(std::string_view str,
                                                             const TextGenerationSettings& settings) {
    if (!enabled_ || !settings.font) return Run(str, settings);
    const int rebuilds = FontAtlas::Of(settings.font).rebuildCount();
    Key key{std::string(str), settings};
    const auto found = index_.find(key);
    if (found != index_.end()) {
        Entry& entry = *found->second;
        if (entry.atlasRebuilds == rebuilds) {
            entries_.splice(entries_.begin(), entries_, found->second);
            ++hits_;
            return entry.layout;
        }
        entries_.erase(found->second);
        index_.erase(found);
    }
    auto layout = Run(str, settings);
    // Laying out may itself rebuild the glyph texture; the entry is stamped with the count after it.
    entries_.push_front(Entry{key, layout, FontAtlas::Of(settings.font).rebuildCount()});
    index_.emplace(std::move(key), entries_.begin());
    Trim();
    return layout;
}

float TextLayoutCache::PreferredWidth(std::string_view str, TextGenerationSettings settings) {
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    return Layout(str, settings)->rectExtents().width;
}

float TextLayoutCache::PreferredHeight(std::string_view str, TextGenerationSettings settings) {
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    return Layout(str, settings)->rectExtents().height;
}

void TextLayoutCache::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) Clear();
}

void TextLayoutCache::SetCapacity(size_t capacity) {
    capacity_ = capacity;
    Trim();
}

void TextLayoutCache::Clear() {
    index_.clear();
    entries_.clear();
}

void TextLayoutCache::ResetCounters() {
    layouts_ = 0;
    hits_ = 0;
}

void TextLayoutCache::Trim() {
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

}  // namespace slg::platform
