// SceneManager: the active scene, the scene that survives loads, and scene loading by name.
//
// A scene's description comes from a registered source (asset bundles register theirs) or, failing
// that, from the packaged file "<packaged folder>/Scenes/<Name>.scene". LoadScene only records the
// request; the engine applies it at the end of the frame: the new description is read and checked
// first (a bad one leaves the current scene alone and the error reaches the frame's caller), then
// every object outside the persistent scene is destroyed, the new scene's objects are built and
// woken, the level-load time restarts and the scene-loaded handlers run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Scene.h"

namespace slg::platform {

class SceneObject;

class SceneLoadError : public std::runtime_error {
  public:
    explicit SceneLoadError(const std::string& message) : std::runtime_error(message) {}
};

class SceneManager {
  public:
    // Returns the scene description text (the template format with "objects" at the top).
    using SceneSource = std::function<std::string()>;
    using SceneHandler = std::function<void(Scene& scene)>;

    static Scene& GetActiveScene();
    // Objects marked DontDestroyOnLoad live here.
    static Scene& PersistentScene();
    // The active scene and, when it holds anything, the persistent scene.
    static std::vector<Scene*> LoadedScenes();

    // Scene names are plain names: letters, digits, '_', '-', '.', ' ' (no path separators, no "..").
    static bool IsValidSceneName(std::string_view name);
    // Registers (or replaces) where a scene's description comes from; takes priority over the file.
    static void RegisterSource(std::string name, SceneSource source);
    static void UnregisterSource(std::string_view name);
    static bool HasScene(std::string_view name);
    // The packaged file a scene name maps to.
    static std::string PackagedScenePath(std::string_view name);

    // Asks for the scene to replace the active one at the end of the frame. Throws SceneLoadError for
    // an invalid or unknown name. A later request in the same frame wins.
    static void LoadScene(std::string_view name);
    static bool IsLoadPending();
    static std::optional<std::string> PendingLoad();
    // Carries out a pending request (the engine calls this at the end of the frame). Throws
    // SceneLoadError when the description cannot be read; the current scene is then left as it was.
    static void ApplyPendingLoad();

    static int AddSceneLoadedHandler(SceneHandler handler);
    static void RemoveSceneLoadedHandler(int id);
    static int AddSceneUnloadedHandler(SceneHandler handler);
    static void RemoveSceneUnloadedHandler(int id);

    // Moves a root object into the persistent scene (a non-root object is refused with a warning).
    static void MoveToPersistentScene(SceneObject* object);
    // Destroys every object of every scene and starts a new empty active scene (shutdown, tests).
    static void Reset();
    // Reset plus no sources and no handlers.
    static void ResetForTests();

  private:
    static void DestroySceneObjects(Scene& scene);
};

}  // namespace slg::platform
