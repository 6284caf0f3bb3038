// TweenKey: what a tween can be found by — an id (integer or text) or a target object's address.
// DOTween::Kill(key) and friends match a tween whose id or target equals the key.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

namespace slg::platform {

class TweenKey {
  public:
    TweenKey() = default;
    template <std::integral I>
    TweenKey(I id) : value_(static_cast<int64_t>(id)) {}   // NOLINT(google-explicit-constructor)
    TweenKey(std::string id) : value_(std::move(id)) {}    // NOLINT(google-explicit-constructor)
    TweenKey(const char* id) : value_(std::string(id)) {}  // NOLINT(google-explicit-constructor)
    template <typename T>
    TweenKey(const T* target)
        : value_(static_cast<const void*>(target)) {}  // NOLINT(google-explicit-constructor)
    TweenKey(std::nullptr_t) {}                        // NOLINT(google-explicit-constructor)

    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsPointer() const { return std::holds_alternative<const void*>(value_); }
    bool operator==(const TweenKey& other) const = default;

    // For log lines: the id as text, or the address.
    std::string ToString() const;

  private:
    std::variant<std::monostate, int64_t, std::string, const void*> value_;
};

}  // namespace slg::platform
