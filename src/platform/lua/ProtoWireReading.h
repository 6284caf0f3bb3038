// ProtoWireReading: the protobuf wire format's primitives as the direct decoder reads them: varints,
// tags, lengths, fixed-width values, skipping a value, and writing a varint back for kept unknown fields.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace slg::platform::protowire {

static_assert(std::endian::native == std::endian::little, "fixed-width values are copied as they are");

constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kLengthDelimited = 2;
constexpr int kStartGroup = 3;
constexpr int kEndGroup = 4;
constexpr int kFixed32 = 5;

// Thrown inside for bytes the runtime would refuse.
struct MalformedBytes {};

// A varint of up to maxBytes bytes kept to the bits of T: what lies past them is dropped, as the
// runtime drops it.
template <typename T, int maxBytes>
inline T ReadVarintBits(const char*& p, const char* end) {
    if (p < end && static_cast<uint8_t>(*p) < 0x80) {
        return static_cast<uint8_t>(*p++);
    }
    T value = 0;
    for (int shift = 0; shift < 7 * maxBytes; shift += 7) {
        if (p >= end) {
            throw MalformedBytes{};
        }
        const auto byte = static_cast<uint8_t>(*p++);
        if (shift < static_cast<int>(8 * sizeof(T))) {
            value |= static_cast<T>(static_cast<T>(byte & 0x7F) << shift);
        }
        if (byte < 0x80) {
            return value;
        }
    }
    throw MalformedBytes{};
}

inline uint64_t ReadVarint(const char*& p, const char* end) {
    return ReadVarintBits<uint64_t, 10>(p, end);
}

// Tags are read as five bytes at most, kept to 32 bits.
inline uint32_t ReadTag(const char*& p, const char* end) {
    return ReadVarintBits<uint32_t, 5>(p, end);
}

// A length of up to five bytes below 2 GiB that fits in what is left.
inline size_t ReadSize(const char*& p, const char* end) {
    if (p < end && static_cast<uint8_t>(*p) < 0x80) {
        const size_t value = static_cast<uint8_t>(*p++);
        if (value > static_cast<size_t>(end - p)) {
            throw MalformedBytes{};
        }
        return value;
    }
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (p >= end) {
            throw MalformedBytes{};
        }
        const auto byte = static_cast<uint8_t>(*p++);
        if (i == 4 && byte >= 8) {
            throw MalformedBytes{};
        }
        value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if (byte < 0x80) {
            if (value > static_cast<size_t>(end - p)) {
                throw MalformedBytes{};
            }
            return value;
        }
    }
    throw MalformedBytes{};
}

template <typename T>
inline T ReadFixed(const char*& p, const char* end) {
    if (static_cast<size_t>(end - p) < sizeof(T)) {
        throw MalformedBytes{};
    }
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

inline void AppendVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

inline void AppendTag(std::string& out, uint32_t number, int wireType) {
    AppendVarint(out, (static_cast<uint64_t>(number) << 3) | static_cast<uint64_t>(wireType));
}

// Varints in a packed run: one per byte without the continuation bit.
inline int CountVarints(const char* p, const char* end) {
    int count = 0;
    for (; p < end; ++p) {
        count += static_cast<uint8_t>(*p) < 0x80 ? 1 : 0;
    }
    return count;
}

// Skips one value of the wire type; false when it does not fit.
inline bool SkipValue(int wireType, const char*& p, const char* end) {
    switch (wireType) {
        case kVarint:
            for (int i = 0; i < 10; ++i) {
                if (p >= end) {
                    return false;
                }
                if (static_cast<uint8_t>(*p++) < 0x80) {
                    return true;
                }
            }
            return false;
        case kFixed64:
        case kFixed32: {
            const ptrdiff_t width = wireType == kFixed64 ? 8 : 4;
            if (end - p < width) {
                return false;
            }
            p += width;
            return true;
        }
        case kLengthDelimited: {
            uint64_t size = 0;
            for (int shift = 0;; shift += 7) {
                if (p >= end || shift > 28) {
                    return false;
                }
                const auto byte = static_cast<uint8_t>(*p++);
                size |= static_cast<uint64_t>(byte & 0x7F) << shift;
                if (byte < 0x80) {
                    break;
                }
            }
            if (size > static_cast<uint64_t>(end - p)) {
                return false;
            }
            p += size;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace slg::platform::protowire
