// Scene: a loaded scene and its root objects in order. Scenes are made and owned by SceneManager.
#pragma once

#include <string>
#include <vector>

namespace slg::platform {

class SceneObject;

class Scene {
  public:
    Scene(std::string name, std::string path, int handle)
        : name_(std::move(name)), path_(std::move(path)), handle_(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Where the scene came from ("" for scenes made in code).
    const std::string& path() const { return path_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<SceneObject*>& GetRootGameObjects() const { return roots_; }

  private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    friend class Lifecycle;
    void AddRoot(SceneObject* object, int index = -1);
    void RemoveRoot(SceneObject* object);

    std::string name_;
    std::string path_;
    int handle_;
    bool loaded_ = true;
    std::vector<SceneObject*> roots_;
};

}  // namespace slg::platform
