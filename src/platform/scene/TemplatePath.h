// TemplatePath: the object paths used by template references: names from a top-level object down,
// joined by '/'. A name shared by several siblings is told apart as "Name[k]" (k-th, from 0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slg::platform {

class SceneObject;

class TemplatePath {
  public:
    // The path of `object` among the trees under `roots`; empty when it is not in them.
    static std::string Of(const SceneObject* object, const std::vector<SceneObject*>& roots);
    // The object a path names, nullptr when none.
    static SceneObject* Resolve(std::string_view path, const std::vector<SceneObject*>& roots);

  private:
    static std::string Segment(const SceneObject* object, const std::vector<SceneObject*>& siblings);
    static SceneObject* Match(std::string_view segment, const std::vector<SceneObject*>& candidates);
};

}  // namespace slg::platform
