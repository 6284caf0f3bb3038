// TweenValueTraits: how the tween core reads and writes the components of each tweenable value type.
// Floats and vectors are computed in single precision as the engine does; integers in double precision
// and rounded half to even, so large values stay exact.
#pragma once

#include <cmath>
#include <limits>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"
#include "platform/tween/TweenTypes.h"

namespace slg::platform {

template <typename T>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
    using Scalar = float;
    static constexpr int kCount = 1;
    static Scalar Get(const float& v, int) { return v; }
    static void Set(float& v, int, Scalar s) { v = s; }
};

template <>
struct TweenValueTraits<int> {
    using Scalar = double;
    static constexpr int kCount = 1;
    static Scalar Get(const int& v, int) { return v; }
    static void Set(int& v, int, Scalar s) {
        double rounded = std::nearbyint(s);
        if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
            v = std::numeric_limits<int>::max();
        } else if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
            v = std::numeric_limits<int>::min();
        } else {
            v = static_cast<int>(rounded);
        }
    }
};

template <typename V, int N>
struct TweenVectorTraits {
    using Scalar = float;
    static constexpr int kCount = N;
    static Scalar Get(const V& v, int i) { return v[i]; }
    static void Set(V& v, int i, Scalar s) { v[i] = s; }
};

template <>
struct TweenValueTraits<Vector2> : TweenVectorTraits<Vector2, 2> {};
template <>
struct TweenValueTraits<Vector3> : TweenVectorTraits<Vector3, 3> {};
template <>
struct TweenValueTraits<Vector4> : TweenVectorTraits<Vector4, 4> {};

template <>
struct TweenValueTraits<Color> {
    using Scalar = float;
    static constexpr int kCount = 4;
    static Scalar Get(const Color& c, int i) { return c[i]; }
    static void Set(Color& c, int i, Scalar s) {
        switch (i) {
            case 0:
                c.r = s;
                break;
            case 1:
                c.g = s;
                break;
            case 2:
                c.b = s;
                break;
            default:
                c.a = s;
                break;
        }
    }
};

// The types a tween can drive.
template <typename T>
concept TweenValue = requires {
    TweenValueTraits<T>::kCount;
};

// Component-wise helpers over the traits.
template <TweenValue T>
struct TweenMath {
    using Traits = TweenValueTraits<T>;
    using Scalar = typename Traits::Scalar;

    static bool Drives(AxisConstraint axis, int component) {
        switch (axis) {
            case AxisConstraint::X:
                return component == 0;
            case AxisConstraint::Y:
                return component == 1;
            case AxisConstraint::Z:
                return component == 2;
            case AxisConstraint::W:
                return component == 3;
            case AxisConstraint::None:
                break;
        }
        return true;
    }

    static T Add(const T& a, const T& b) {
        T out = a;
        for (int i = 0; i < Traits::kCount; ++i) Traits::Set(out, i, Traits::Get(a, i) + Traits::Get(b, i));
        return out;
    }

    // a + b * times, component-wise.
    static T AddScaled(const T& a, const T& b, Scalar times) {
        T out = a;
        for (int i = 0; i < Traits::kCount; ++i)
            Traits::Set(out, i, Traits::Get(a, i) + Traits::Get(b, i) * times);
        return out;
    }

    // end - start on the driven components, zero elsewhere.
    static T Change(const T& start, const T& end, AxisConstraint axis) {
        T out = start;
        for (int i = 0; i < Traits::kCount; ++i) {
            Traits::Set(out, i, Drives(axis, i) ? Traits::Get(end, i) - Traits::Get(start, i) : Scalar(0));
        }
        return out;
    }

    // base with its driven components replaced by the eased value. At factor 1 the end value is
    // assigned as given rather than summed, so a finished tween lands exactly on it.
    static T Compose(const T& base, const T& start, const T& change, const T& end, float factor,
                     AxisConstraint axis, bool snapping) {
        T out = base;
        for (int i = 0; i < Traits::kCount; ++i) {
            if (!Drives(axis, i)) continue;
            Scalar v = factor == 1.0f ? Traits::Get(end, i)
                                      : Traits::Get(start, i) + Traits::Get(change, i) * factor;
            if (snapping) v = std::nearbyint(v);
            Traits::Set(out, i, v);
        }
        return out;
    }

    // The driven components rounded to whole numbers.
    static T Snapped(const T& value, AxisConstraint axis) {
        T out = value;
        for (int i = 0; i < Traits::kCount; ++i) {
            if (Drives(axis, i)) Traits::Set(out, i, std::nearbyint(Traits::Get(value, i)));
        }
        return out;
    }

    // Only the driven components of `from` written over `base`.
    static T Masked(const T& base, const T& from, AxisConstraint axis) {
        T out = base;
        for (int i = 0; i < Traits::kCount; ++i) {
            if (Drives(axis, i)) Traits::Set(out, i, Traits::Get(from, i));
        }
        return out;
    }
};

}  // namespace slg::platform
