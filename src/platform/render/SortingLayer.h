// SortingLayer: the project's ordered sorting layers. Renderers and canvases in a later layer draw
// over earlier ones; within a layer the sorting order decides. "Default" (id 0) and "UI" are defined
// from the start, as in the game's project; more layers can be appended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class SortingLayer {
  public:
    // The id of a named layer, 0 (Default) for an unknown name.
    static int NameToID(std::string_view name);
    // "" for an unknown id.
    static std::string IDToName(int id);
    // The layer's position in the drawing order (Default is 0).
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
    static bool IsValid(int id);
    // Appends a layer (drawn above all others); an existing name keeps its id.
    static int Define(std::string name);
    static std::vector<std::string> layerNames();
    static void ResetForTests();
};

}  // namespace slg::platform
