// Shader: id table and global parameter maps.
#include "platform/render/Shader.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetRefTraits.h"
#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {

// Holds one process-wide store of shader parameters, split into a property id table and one value
// map for each kind of parameter. A name goes through PropertyToID to a small integer, and the
// setters and getters use that integer as the key into the map of their kind. The kinds don't mix:
// a value set as a vector isn't found as a colour, even under the same id. An unset parameter
// reads as a zero or empty value, not as an error.
struct Globals {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::map<int, float> floats;
    std::map<int, Vector4> vectors;
    std::map<int, Color> colors;
    std::map<int, AssetRef<RenderTexture>> textures;
};

Globals& State() {
    static Globals globals;
    return globals;
}

}  // namespace

// Ids are dense and start at 0, because a new name takes the current length of names. Both
// containers must grow together, so that names[id] leads back to the name that ids maps to it.
// Lookups by name also come through here, so reading an unset parameter still gives its name an
// id.
int Shader::PropertyToID(std::string_view name) {
    auto& s = State();
    auto it = s.ids.find(std::string(name));
    if (it != s.ids.end()) return it->second;
    const int id = static_cast<int>(s.names.size());
    s.names.emplace_back(name);
    s.ids.emplace(std::string(name), id);
    return id;
}

std::string Shader::IDToName(int id) {
    const auto& names = State().names;
    return id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<size_t>(id)] : std::string();
}

void Shader::SetGlobalFloat(int id, float value) {
    State().floats[id] = value;
}
float Shader::GetGlobalFloat(int id) {
    auto it = State().floats.find(id);
    return it == State().floats.end() ? 0.0f : it->second;
}
void Shader::SetGlobalVector(int id, const Vector4& value) {
    State().vectors[id] = value;
}
Vector4 Shader::GetGlobalVector(int id) {
    auto it = State().vectors.find(id);
    return it == State().vectors.end() ? Vector4::zero : it->second;
}
void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    State().colors[PropertyToID(name)] = value;
}
Color Shader::GetGlobalColor(std::string_view name) {
    auto it = State().colors.find(PropertyToID(name));
    // An unset colour is transparent black, so its alpha is 0 too.
    return it == State().colors.end() ? Color(0, 0, 0, 0) : it->second;
}
void Shader::SetGlobalTexture(std::string_view name, const AssetRef<RenderTexture>& texture) {
    State().textures[PropertyToID(name)] = texture;
}
AssetRef<RenderTexture> Shader::GetGlobalTexture(std::string_view name) {
    auto it = State().textures.find(PropertyToID(name));
    return it == State().textures.end() ? AssetRef<RenderTexture>() : it->second;
}

void Shader::ResetGlobals() {
    auto& s = State();
    s.floats.clear();
    s.vectors.clear();
    s.colors.clear();
    s.textures.clear();
}

void Shader::Reflection::Register() {
    // Each lambda picks one overload and takes a std::string where the class takes a string_view.
    // SetGlobalFloat is bound in both its name and its id form.
    Reflect::Class<Shader>("Shader")
        .StaticMethod("PropertyToID", [](const std::string& name) { return Shader::PropertyToID(name); })
        .StaticMethod("SetGlobalFloat",
                      [](const std::string& name, float v) { Shader::SetGlobalFloat(name, v); })
        .StaticMethod("SetGlobalFloat", [](int id, float v) { Shader::SetGlobalFloat(id, v); })
        .StaticMethod("GetGlobalFloat", [](const std::string& name) { return Shader::GetGlobalFloat(name); })
        .StaticMethod("SetGlobalVector",
                      [](const std::string& name, const Vector4& v) { Shader::SetGlobalVector(name, v); })
        .StaticMethod("GetGlobalVector",
                      [](const std::string& name) { return Shader::GetGlobalVector(name); })
        .StaticMethod("SetGlobalColor",
                      [](const std::string& name, const Color& c) { Shader::SetGlobalColor(name, c); })
        .StaticMethod("GetGlobalColor", [](const std::string& name) { return Shader::GetGlobalColor(name); });
}

}  // namespace slg::platform
