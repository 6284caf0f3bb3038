// TextLayoutCache: a least-recently-used map from (text, settings) to a finished layout.
#include "platform/ui/TextLayoutCache.h"

#include <functional>

#include "platform/ui/FontAtlas.h"

namespace slg::platform {

namespace {

// Answers repeated layout requests from a bounded store that drops the least recently used entry
// first. The list holds the entries in order of use and the index maps each key to its list node,
// so both must change together. Layout asks Find first; on a miss it runs a new generator and
// passes it to Store, which trims the tail. Layouts are shared pointers, so one that is dropped
// lives on while a caller holds it.
void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

// Mixes only some of the settings. Keys that differ elsewhere, in colour for example, share a hash
// and are told apart by Key's equality; any field added here must also be compared there, or equal
// keys could hash differently.
size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    const TextGenerationSettings& s = key.settings;
    size_t seed = std::hash<std::string>()(key.text);
    Mix(seed, std::hash<const void*>()(s.font.get()));
    Mix(seed, std::hash<int>()(s.fontSize));
    Mix(seed, std::hash<float>()(s.generationExtents.x));
    Mix(seed, std::hash<float>()(s.generationExtents.y));
    Mix(seed, std::hash<float>()(s.scaleFactor));
    Mix(seed, std::hash<int>()(static_cast<int>(s.textAnchor)));
    Mix(seed,
        std::hash<int>()(static_cast<int>(s.horizontalOverflow) * 2 + static_cast<int>(s.verticalOverflow)));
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
    // Counted even without a font, where Store then keeps nothing and each call runs again.
    ++layouts_;
    return layout;
}

std::shared_ptr<const TextGenerator> TextLayoutCache::Find(std::string_view str,
                                                           const TextGenerationSettings& settings) {
    if (!enabled_ || !settings.font) return nullptr;
    const int rebuilds = FontAtlas::Of(settings.font).rebuildCount();
    const auto found = index_.find(Key{std::string(str), settings});
    if (found == index_.end()) return nullptr;
    if (found->second->atlasRebuilds != rebuilds) {
        // Its glyphs moved in the texture since: it is laid out again.
        entries_.erase(found->second);
        index_.erase(found);
        return nullptr;
    }
    // Moves the node to the front without copying; list iterators stay valid through a splice, so
    // the index needs no update.
    entries_.splice(entries_.begin(), entries_, found->second);
    ++hits_;
    return found->second->layout;
}

void TextLayoutCache::Store(std::string_view str, const TextGenerationSettings& settings,
                            std::shared_ptr<const TextGenerator> layout) {
    if (!enabled_ || !settings.font || !layout) return;
    Key key{std::string(str), settings};
    // The old entry has to go first, because emplace leaves an existing key as it is and the index
    // would still point to the old node.
    if (const auto found = index_.find(key); found != index_.end()) {
        entries_.erase(found->second);
        index_.erase(found);
    }
    // Laying out may itself rebuild the glyph texture; the entry is stamped with the count after it.
    entries_.push_front(Entry{key, std::move(layout), FontAtlas::Of(settings.font).rebuildCount()});
    // The list entry took its own copy of the key above, so this one can be moved.
    index_.emplace(std::move(key), entries_.begin());
    // With capacity 0 this removes the entry just added; Layout still returns its own pointer.
    Trim();
}

std::shared_ptr<const TextGenerator> TextLayoutCache::LayoutUncached(std::string_view str,
                                                                     const TextGenerationSettings& settings) {
    return Run(str, settings);
}

std::shared_ptr<const TextGenerator> TextLayoutCache::Layout(std::string_view str,
                                                             const TextGenerationSettings& settings) {
    if (auto kept = Find(str, settings)) return kept;
    auto layout = Run(str, settings);
    Store(str, settings, layout);
    return layout;
}

float TextLayoutCache::PreferredWidth(std::string_view str, TextGenerationSettings settings) {
    // Part of the key, so a measurement is kept apart from the same text laid out with wrapping.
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
    // Turning the cache on again therefore starts empty; the counters are kept.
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
        // The index goes first, since the lookup reads the key inside the node that is about to be
        // destroyed.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

}  // namespace slg::platform
