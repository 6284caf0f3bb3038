// ScalarCall: the arguments and result of a method call whose parameters are all plain scalars
// (integers, floating point, bool, text, engine objects by pointer) and whose result is one too (or
// nothing; texts are not results). Such a call needs no Value on either side, which is what makes a
// script's method call cheap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace slg::platform {

class Object;

enum class ScalarKind : unsigned char { None, Integer, Number, Boolean, Text, Object };

// One argument or the result; which member is set follows the declared kind, and only that member
// is ever read (a call's argument array is left unfilled past its count, so it costs nothing to
// make). Text points at bytes the caller keeps alive for the call and ends with a NUL (as script
// strings do).
struct Scalar {
    union {
        std::int64_t integer;
        double number;
        bool boolean;
        // A live engine object or nullptr (nil, or a destroyed object, which reads as none).
        Object* object;
    };
    const char* text;
    std::size_t textSize;
};

// The largest parameter count a scalar call takes; longer lists go the Value way.
inline constexpr std::size_t kMaxScalarArguments = 8;

}  // namespace slg::platform
