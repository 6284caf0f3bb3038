// OrderedMap<K, V>: a hash map that enumerates in the order keys were first added; setting an existing
// key replaces its value in place, keeping its position. Copies are deep (value semantics); a *shared*
// handle (SharedWith) reads and writes the same entries, which is how scripts get live views of
// native tables without copying them. Entries live in one vector, so walking them is a linear scan.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slg::platform {

// Text keys are looked up by string_view as well, so a key built in a stack buffer needs no string.
struct OrderedMapTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    size_t operator()(const std::string& text) const { return std::hash<std::string_view>{}(text); }
};

template <typename K>
struct OrderedMapHash {
    using type = std::hash<K>;
    using equal = std::equal_to<K>;
};
template <>
struct OrderedMapHash<std::string> {
    using type = OrderedMapTextHash;
    using equal = std::equal_to<>;
};

template <typename K, typename V>
class OrderedMap {
  public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() : impl_(std::make_shared<Impl>()) {}
    OrderedMap(const OrderedMap& other) : impl_(std::make_shared<Impl>(*other.impl_)) {}
    OrderedMap(OrderedMap&& other) noexcept : impl_(std::move(other.impl_)) {
        other.impl_ = std::make_shared<Impl>();
    }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) impl_ = std::make_shared<Impl>(*other.impl_);
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept {
        if (this != &other) {
            impl_ = std::move(other.impl_);
            other.impl_ = std::make_shared<Impl>();
        }
        return *this;
    }

    // A handle on the same entries as `other` (not a copy): changes through either show in both.
    static OrderedMap SharedWith(const OrderedMap& other) { return OrderedMap(other.impl_); }
    bool SharesWith(const OrderedMap& other) const { return impl_ == other.impl_; }

    size_t size() const { return impl_->entries.size(); }
    bool empty() const { return impl_->entries.empty(); }
    void reserve(size_t count) {
        impl_->entries.reserve(count);
        if (!kMayBeDense || !impl_->dense) impl_->index.reserve(count);
    }
    void clear() {
        impl_->entries.clear();
        impl_->index.clear();
        impl_->dense = true;
    }

    template <typename Q>
    bool contains(const Q& key) const {
        return Position(key) != kNone;
    }
    // The value under `key`, nullptr when there is none.
    template <typename Q>
    V* Find(const Q& key) {
        const size_t at = Position(key);
        return at == kNone ? nullptr : &impl_->entries[at].second;
    }
    template <typename Q>
    const V* Find(const Q& key) const {
        const size_t at = Position(key);
        return at == kNone ? nullptr : &impl_->entries[at].second;
    }
    // Throws std::out_of_range when the key is missing.
    template <typename Q>
    V& at(const Q& key) {
        if (V* v = Find(key)) return *v;
        throw std::out_of_range("the key is not in the map");
    }
    template <typename Q>
    const V& at(const Q& key) const {
        if (const V* v = Find(key)) return *v;
        throw std::out_of_range("the key is not in the map");
    }
    // The value under `key`, appended default-made when missing.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        return Append(key, V());
    }
    // Replaces the value of an existing key in place, or appends the key.
    V& Set(const K& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        return Append(key, std::move(value));
    }
    // Appends a new key; throws std::invalid_argument when it is there already.
    V& Add(const K& key, V value) {
        if (contains(key)) throw std::invalid_argument("an entry with the same key already exists");
        return Append(key, std::move(value));
    }
    // Removes a key (later entries move up one position); false when it was not there.
    bool Remove(const K& key) {
        BuildIndex();
        auto found = impl_->index.find(key);
        if (found == impl_->index.end()) return false;
        const size_t position = found->second;
        impl_->index.erase(found);
        impl_->entries.erase(impl_->entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [k, p] : impl_->index)
            if (p > position) --p;
        return true;
    }

    const Entry& EntryAt(size_t position) const { return impl_->entries.at(position); }
    iterator begin() { return impl_->entries.begin(); }
    iterator end() { return impl_->entries.end(); }
    const_iterator begin() const { return impl_->entries.begin(); }
    const_iterator end() const { return impl_->entries.end(); }

  private:
    using Hash = typename OrderedMapHash<K>::type;
    using Equal = typename OrderedMapHash<K>::equal;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // An integer-keyed map whose keys so far are 0, 1, 2... in order (sequence-numbered lists, the
    // bulk of the tree indexes) needs no hash index: the key is the position. The index is built the
    // first time a key breaks the pattern.
    static constexpr bool kMayBeDense = std::is_integral_v<K>;
    struct Impl {
        std::vector<Entry> entries;
        std::unordered_map<K, size_t, Hash, Equal> index;
        bool dense = true;
    };

    template <typename Q>
    size_t Position(const Q& key) const {
        if constexpr (kMayBeDense && std::is_integral_v<Q>) {
            if (impl_->dense) {
                if constexpr (std::is_signed_v<Q>) {
                    if (key < 0) return kNone;
                }
                const auto at = static_cast<size_t>(key);
                return at < impl_->entries.size() ? at : kNone;
            }
        }
        auto found = impl_->index.find(key);
        return found == impl_->index.end() ? kNone : found->second;
    }
    void BuildIndex() {
        if (!kMayBeDense || !impl_->dense) return;
        impl_->dense = false;
        impl_->index.reserve(impl_->entries.size());
        for (size_t i = 0; i < impl_->entries.size(); ++i) impl_->index.emplace(impl_->entries[i].first, i);
    }
    explicit OrderedMap(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    V& Append(const K& key, V value) {
        if constexpr (kMayBeDense) {
            if (impl_->dense && !(key >= 0 && static_cast<size_t>(key) == impl_->entries.size()))
                BuildIndex();
        }
        if (!kMayBeDense || !impl_->dense) impl_->index.emplace(key, impl_->entries.size());
        impl_->entries.emplace_back(key, std::move(value));
        return impl_->entries.back().second;
    }

    std::shared_ptr<Impl> impl_;
};

}  // namespace slg::platform
