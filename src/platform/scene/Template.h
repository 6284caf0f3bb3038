// Template: a loaded, instantiable object tree (the engine's prefab). Its content stays outside any
// scene and inert; Instantiate makes live copies. The template owns its content and destroys it with
// itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"

namespace slg::platform {

class SceneObject;
class Transform;

class Template {
public:
    // Parses a template description; throws TemplateError.
    static std::shared_ptr<Template> Load(std::string_view json, std::string sourceName);
    // Takes ownership of a copy of an existing tree (the original is left alone).
    static std::shared_ptr<Template> FromObject(const SceneObject& original, std::string sourceName);

    Template(SceneObject* detachedRoot, std::string sourceName);
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    ~Template();

    // The content (outside any scene); nullptr once destroyed.
    SceneObject* root() const;
    const std::string& name() const;
    const std::string& sourceName() const { return sourceName_; }

    // A live copy under `parent` or at the root of the active scene; see ObjectCloner.
    SceneObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;
    std::string ToJson() const;

private:
    Ref<SceneObject> root_;
    std::string sourceName_;
};

}  // namespace slg::platform
