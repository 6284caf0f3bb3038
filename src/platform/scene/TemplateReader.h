// TemplateReader: builds object trees from the JSON description of templates and scenes (the format is
// in docs/formats.md, "Templates and scenes"). Trees are built outside any scene, so nothing wakes
// until they are instantiated or placed into a scene. References between objects are paths inside the
// description and are resolved after the whole description is built.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class SceneObject;

// A description that cannot be read: the message names the source and the place in the JSON.
class TemplateError : public std::runtime_error {
  public:
    explicit TemplateError(const std::string& message) : std::runtime_error(message) {}
};

class TemplateReader {
  public:
    // A template: one object (with its children) at the top level. The tree is outside any scene.
    static SceneObject* ReadTemplate(std::string_view json, std::string_view sourceName);
    // A scene: {"objects": [...]}. The roots are outside any scene until SceneManager places them.
    static std::vector<SceneObject*> ReadScene(std::string_view json, std::string_view sourceName);
};

}  // namespace slg::platform
