// TextLayoutCache: finished layouts kept by text and settings (the rectangle's size among them), for
// widgets that lay the same text out several times per change (a label that tries font sizes until
// its text fits, one that measures its preferred sizes beside its mesh) and for recycled list cells
// that show the same texts again. Entries are dropped least recently used first, and an entry made
// before its font's glyph texture was rebuilt is laid out again (its texture coordinates moved).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ui/TextGenerationSettings.h"
#include "platform/ui/TextGenerator.h"

namespace slg::platform {

class TextLayoutCache {
  public:
    // Enough for a screen of a few hundred labels, each laid out at a few sizes.
    static constexpr size_t kDefaultCapacity = 1024;

    explicit TextLayoutCache(size_t capacity = kDefaultCapacity);

    // The process-wide cache the UI widgets share.
    static TextLayoutCache& Shared();

    // The layout of `str` with `settings` (empty results when the settings have no live font).
    std::shared_ptr<const TextGenerator> Layout(std::string_view str, const TextGenerationSettings& settings);
    // The kept layout of `str` with `settings`, or none. With Store, a widget that searches for its
    // layout (trying font sizes) keeps only the result under the settings it started from.
    std::shared_ptr<const TextGenerator> Find(std::string_view str, const TextGenerationSettings& settings);
    void Store(std::string_view str, const TextGenerationSettings& settings,
               std::shared_ptr<const TextGenerator> layout);
    // A layout run now and not kept (counted as a layout).
    std::shared_ptr<const TextGenerator> LayoutUncached(std::string_view str,
                                                        const TextGenerationSettings& settings);
    // As TextGenerator::GetPreferredWidth / GetPreferredHeight, in pixels.
    float PreferredWidth(std::string_view str, TextGenerationSettings settings);
    float PreferredHeight(std::string_view str, TextGenerationSettings settings);

    // Off: every call lays out afresh (nothing is kept).
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void SetCapacity(size_t capacity);
    size_t size() const { return entries_.size(); }
    void Clear();

    // Layouts run (misses, or every call while off) and calls answered from the cache.
    int64_t layouts() const { return layouts_; }
    int64_t hits() const { return hits_; }
    void ResetCounters();

  private:
    struct Key {
        std::string text;
        TextGenerationSettings settings;
        bool operator==(const Key& o) const { return text == o.text && settings == o.settings; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const TextGenerator> layout;
        int atlasRebuilds = 0;
    };
    using EntryList = std::list<Entry>;

    std::shared_ptr<const TextGenerator> Run(std::string_view str, const TextGenerationSettings& settings);
    void Trim();

    size_t capacity_;
    bool enabled_ = true;
    EntryList entries_;  // most recently used first
    std::unordered_map<Key, EntryList::iterator, KeyHash> index_;
    int64_t layouts_ = 0;
    int64_t hits_ = 0;
};

}  // namespace slg::platform
