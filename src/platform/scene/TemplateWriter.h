// TemplateWriter: writes object trees in the template and scene description format, the inverse of
// TemplateReader. References to objects inside the written trees become paths; references that
// leave them cannot be expressed and are written as null. Function-valued fields are left out.
#pragma once

#include <string>
#include <vector>

namespace slg::platform {

class SceneObject;
class Scene;

class TemplateWriter {
  public:
    static std::string WriteTemplate(const SceneObject& root);
    static std::string WriteScene(const std::vector<SceneObject*>& roots);
    static std::string WriteScene(const Scene& scene);
};

}  // namespace slg::platform
