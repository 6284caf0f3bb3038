// LayerMask: the layer name table.
#include "platform/scene/LayerMask.h"

#include <array>
#include <stdexcept>

namespace slg::platform {

namespace {
// Keeps one table of 32 layer names for the whole process and translates between names, numbers
// and bit masks. The table is filled from DefaultNames on first use, and ResetNames copies the
// same defaults back, dropping custom names.
std::array<std::string, 32> DefaultNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = DefaultNames();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match layer 3 in
    // the default table.
    if (name.empty()) return -1;
    const auto& names = Names();
    // If two layers share a name, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[layer];
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        // The shift is unsigned so that layer 31 is well defined. "Water" and "UI" give 16 | 32 =
        // 48.
        if (layer >= 0) mask |= (1u << layer);
    }
    return static_cast<int32_t>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) throw std::out_of_range("layer must be in 0..31");
    Names()[layer] = std::move(name);
}

void LayerMask::ResetNames() {
    Names() = DefaultNames();
}

}  // namespace slg::platform
