// SortingLayer: ids are positions in the list.
#include "platform/render/SortingLayer.h"

namespace slg::platform {

namespace {

// Stores the sorting layers as one list of names, in which a layer's index is both its id and its
// drawing position. Define only appends, so ids already handed out stay the same until
// ResetForTests puts the two starting names back.
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default", "UI"};
    return names;
}

}  // namespace

int SortingLayer::NameToID(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    return IsValid(id) ? Names()[static_cast<size_t>(id)] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    return IsValid(id) ? id : 0;
}

bool SortingLayer::IsValid(int id) {
    return id >= 0 && id < static_cast<int>(Names().size());
}

int SortingLayer::Define(std::string name) {
    auto& names = Names();
    // A name already present returns its index, so defining it twice adds nothing; the first new
    // name gets 2, after Default 0 and UI 1.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.push_back(std::move(name));
    return static_cast<int>(names.size() - 1);
}

std::vector<std::string> SortingLayer::layerNames() {
    return Names();
}

void SortingLayer::ResetForTests() {
    Names() = {"Default", "UI"};
}

}  // namespace slg::platform
