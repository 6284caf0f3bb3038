// Shader: the process-wide shader parameters (global floats, vectors, colours and textures by name or
// by property id) that materials fall back on, and the property id table.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets/AssetRef.h"
#include "platform/core/Color.h"
#include "platform/core/Vector4.h"
#include "platform/render/RenderTexture.h"

namespace slg::platform {

class Shader {
public:
    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

    // A stable id for a property name (the same name always gives the same id).
    static int PropertyToID(std::string_view name);
    // The name an id stands for ("" for an unknown id).
    static std::string IDToName(int id);

    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static void SetGlobalVector(int id, const Vector4& value);
    static void SetGlobalVector(std::string_view name, const Vector4& value) { SetGlobalVector(PropertyToID(name), value); }
    static Vector4 GetGlobalVector(int id);
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static void SetGlobalColor(std::string_view name, const Color& value);
    static Color GetGlobalColor(std::string_view name);
    static void SetGlobalTexture(std::string_view name, const AssetRef<RenderTexture>& texture);
    static AssetRef<RenderTexture> GetGlobalTexture(std::string_view name);

    // Forgets the global values (the id table stays, ids are for the process).
    static void ResetGlobals();
};

}  // namespace slg::platform
