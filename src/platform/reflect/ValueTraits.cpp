// ValueTraits: reading math types from their own alternative, number lists and keyed maps.
#include "platform/reflect/ValueTraits.h"

namespace slg::platform {

namespace reflect_detail {
// Reads the math types out of a Value by trying the forms each one accepts in turn: its own
// alternative, a closely related type, then plain numbers through ReadFloats. ReadFloats may fill
// part of its buffer before it fails, so the callers read into a local array and assign the result
// only on success. A false return means that the form does not fit; the traits in the header turn
// it into an error or a score.
bool ReadFloats(const Value& v, const char* const* keys, int count, float* out) {
    if (v.isList()) {
        const auto& list = v.AsList();
        // The length must match exactly, which lets a caller try one count after another, as
        // Vector3 does with 3 and then 2.
        if (static_cast<int>(list.size()) != count) return false;
        for (int i = 0; i < count; ++i) {
            if (!list[i].isNumber()) return false;
            out[i] = static_cast<float>(list[i].AsDouble());
        }
        return true;
    }
    if (v.isMap()) {
        for (int i = 0; i < count; ++i) {
            // A missing key comes back as nil and fails the number test, while extra keys go
            // unnoticed.
            const Value& item = v[keys[i]];
            if (!item.isNumber()) return false;
            out[i] = static_cast<float>(item.AsDouble());
        }
        return true;
    }
    return false;
}
}  // namespace reflect_detail

using reflect_detail::ReadFloats;

bool ValueTraits<Vector2>::Read(const Value& v, Vector2& out) {
    // The comma operator assigns first and then returns true.
    if (auto* p = v.TryGet<Vector2>()) return out = *p, true;
    if (auto* p = v.TryGet<Vector3>()) return out = *p, true;  // the engine drops z implicitly
    float f[2];
    if (!ReadFloats(v, kKeys, 2, f)) return false;
    out = {f[0], f[1]};
    return true;
}

bool ValueTraits<Vector3>::Read(const Value& v, Vector3& out) {
    if (auto* p = v.TryGet<Vector3>()) return out = *p, true;
    if (auto* p = v.TryGet<Vector2>()) return out = *p, true;
    float f[3];
    if (ReadFloats(v, kKeys, 3, f)) {
        out = {f[0], f[1], f[2]};
        return true;
    }
    // Only a list may leave out z: [1, 2] becomes (1, 2, 0), but a map with just x and y is
    // refused.
    if (ReadFloats(v, kKeys, 2, f) && v.isList()) {
        out = {f[0], f[1], 0.0f};
        return true;
    }
    return false;
}

bool ValueTraits<Vector4>::Read(const Value& v, Vector4& out) {
    if (auto* p = v.TryGet<Vector4>()) return out = *p, true;
    float f[4];
    if (!ReadFloats(v, kKeys, 4, f)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ValueTraits<Quaternion>::Read(const Value& v, Quaternion& out) {
    if (auto* p = v.TryGet<Quaternion>()) return out = *p, true;
    float f[4];
    if (!ReadFloats(v, kKeys, 4, f)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ValueTraits<Color>::Read(const Value& v, Color& out) {
    if (auto* p = v.TryGet<Color>()) return out = *p, true;
    if (auto* p = v.TryGet<Color32>()) return out = Color(*p), true;
    float f[4];
    if (ReadFloats(v, kKeys, 4, f)) {
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    // Three numbers get full alpha, so [1, 0, 0] is opaque red. A map must give "a" itself.
    if (v.isList() && ReadFloats(v, kKeys, 3, f)) {
        out = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    return false;
}

bool ValueTraits<Color32>::Read(const Value& v, Color32& out) {
    if (auto* p = v.TryGet<Color32>()) return out = *p, true;
    if (auto* p = v.TryGet<Color>()) return out = Color32(*p), true;
    float f[4];
    if (!ReadFloats(v, kKeys, 4, f)) return false;
    // Numbers here are byte values, not fractions: [255, 128, 0, 255] fits, while 0.5 or 256 is
    // refused instead of being rounded or wrapped.
    for (float c : f)
        if (c < 0.0f || c > 255.0f || c != static_cast<float>(static_cast<int>(c))) return false;
    out = {static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]), static_cast<uint8_t>(f[2]),
           static_cast<uint8_t>(f[3])};
    return true;
}

bool ValueTraits<Rect>::Read(const Value& v, Rect& out) {
    if (auto* p = v.TryGet<Rect>()) return out = *p, true;
    float f[4];
    if (!ReadFloats(v, kKeys, 4, f)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ValueTraits<Bounds>::Read(const Value& v, Bounds& out) {
    if (auto* p = v.TryGet<Bounds>()) return out = *p, true;
    // A map is settled in this branch: both parts must read as Vector3, and absent ones are nil
    // and fail. The locals keep out unchanged if only one part fits.
    if (v.isMap()) {
        Vector3 center, extents;
        if (!ValueTraits<Vector3>::Read(v["center"], center) ||
            !ValueTraits<Vector3>::Read(v["extents"], extents))
            return false;
        out.center = center;
        out.extents = extents;
        return true;
    }
    float f[6];
    if (!ReadFloats(v, kKeys, 6, f)) return false;
    // In a list the centre comes first, so [0, 0, 0, 1, 2, 3] has extents (1, 2, 3).
    out.center = {f[0], f[1], f[2]};
    out.extents = {f[3], f[4], f[5]};
    return true;
}

}  // namespace slg::platform
