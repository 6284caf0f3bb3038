// LayerMask: a 32-bit set of layers, and the process-wide layer name table (layers 0..31).
// Layers 0, 1, 2, 4 and 5 carry the engine's built-in names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace slg::platform {

class LayerMask {
  public:
    LayerMask() = default;
    LayerMask(int32_t mask) : value_(mask) {}    // NOLINT(google-explicit-constructor)
    operator int32_t() const { return value_; }  // NOLINT(google-explicit-constructor)
    int32_t value() const { return value_; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value_ & (1 << layer)) != 0; }

    // The layer number of a name, -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer, "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are ignored.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (user layers 8..31 in practice). Throws std::out_of_range outside 0..31.
    static void SetLayerName(int layer, std::string name);
    static void ResetNames();

  private:
    int32_t value_ = 0;
};

}  // namespace slg::platform
