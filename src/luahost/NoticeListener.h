// NoticeListener: a callable of the event bus together with the identity the bus compares it by.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace slg {

// The bus removes listeners "by equality": the same function bound to the same object. A
// std::function cannot be compared, so every listener carries its identity beside it: the object it
// is bound to and an opaque key for the function (the bytes of a member-function pointer, a Lua
// registry reference, or a unique number for a free-standing callable).
template <typename... Args>
class NoticeListener {
  public:
    using Function = std::function<void(Args...)>;

    NoticeListener() = default;

    // A free-standing callable. Copies of the result are equal to each other and to nothing else.
    // boundTo names the owner for the signal channel; nullptr means none.
    static NoticeListener Of(Function function, const void* boundTo = nullptr) {
        static std::atomic<uint64_t> nextKey{1};
        uint64_t key = nextKey.fetch_add(1);
        return NoticeListener(std::move(function), boundTo,
                              std::string(reinterpret_cast<const char*>(&key), sizeof key));
    }

    // A method bound to an object; equal to every other binding of the same method to the same object.
    template <typename T>
    static NoticeListener Bind(T* object, void (T::*method)(Args...)) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return NoticeListener(
            [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); }, object,
            std::move(key));
    }

    // A callable with an identity chosen by the caller (the Lua binding keys script functions this way).
    static NoticeListener WithIdentity(Function function, const void* boundTo, std::string functionKey) {
        return NoticeListener(std::move(function), boundTo, std::move(functionKey));
    }

    explicit operator bool() const { return static_cast<bool>(function_); }
    void operator()(Args... args) const { function_(std::forward<Args>(args)...); }

    const void* boundTo() const { return boundTo_; }

    bool operator==(const NoticeListener& other) const {
        return boundTo_ == other.boundTo_ && functionKey_ == other.functionKey_;
    }

  private:
    NoticeListener(Function function, const void* boundTo, std::string functionKey)
        : function_(std::move(function)), boundTo_(boundTo), functionKey_(std::move(functionKey)) {}

    Function function_;
    const void* boundTo_ = nullptr;
    std::string functionKey_;
};

}  // namespace slg
