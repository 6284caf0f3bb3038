// LayoutDigest: a running digest of the values a layout depends on (FNV-1a over their bytes), to tell
// whether anything under a layout root changed since it was last laid out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace slg::platform {

class LayoutDigest {
  public:
    LayoutDigest& Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            value_ ^= (v >> (8 * i)) & 0xffu;
            value_ *= 1099511628211ull;
        }
        return *this;
    }
    LayoutDigest& Add(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return Add(static_cast<uint64_t>(bits));
    }
    LayoutDigest& Add(const Vector2& v) { return Add(v.x).Add(v.y); }
    LayoutDigest& Add(const Vector3& v) { return Add(v.x).Add(v.y).Add(v.z); }
    size_t value() const { return static_cast<size_t>(value_); }

  private:
    uint64_t value_ = 14695981039346656037ull;
};

}  // namespace slg::platform
