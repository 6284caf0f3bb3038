// SceneManager: scene sources, deferred loading and the persistent scene.
#include "platform/scene/SceneManager.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/scene/Lifecycle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateReader.h"
#include "platform/scene/Transform.h"

namespace slg::platform {

namespace {
// One instance is shared by all SceneManager functions. An empty pending means no load is waiting,
// and nextHandlerId serves both handler lists, so an id is not repeated between them.
struct SceneState {
    int nextHandle = 1;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::map<std::string, SceneManager::SceneSource, std::less<>> sources;
    std::optional<std::string> pending;
    std::vector<std::pair<int, SceneManager::SceneHandler>> loadedHandlers;
    std::vector<std::pair<int, SceneManager::SceneHandler>> unloadedHandlers;
    int nextHandlerId = 1;
};

// Fills in whichever scene is absent, so callers can dereference active and persistent unchecked.
// On first use they get handles 1 and 2.
SceneState& State() {
    static SceneState* state = new SceneState();  // objects may still be freed during static teardown
    if (!state->active) state->active = std::make_unique<Scene>("Untitled", "", state->nextHandle++);
    if (!state->persistent) state->persistent = std::make_unique<Scene>("DontDestroyOnLoad", "", state->nextHandle++);
    return *state;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, without line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneLoadError(fmt::format("cannot read scene file \"{}\"", path));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Because of the copy, a handler removed during the pass is still called in it, and one added has
// to wait for the next event. A standard exception is logged and the remaining handlers still run.
void Notify(const std::vector<std::pair<int, SceneManager::SceneHandler>>& handlers, Scene& scene) {
    auto copy = handlers;  // a handler may add or remove handlers
    for (auto& [id, handler] : copy) {
        if (!handler) continue;
        try {
            handler(scene);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "scene event handler");
        }
    }
}
}  // namespace

Scene& SceneManager::GetActiveScene() { return *State().active; }

Scene& SceneManager::PersistentScene() { return *State().persistent; }

std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& s = State();
    std::vector<Scene*> out{s.active.get()};
    // The persistent scene is listed only while it has roots.
    if (s.persistent->rootCount() > 0) out.push_back(s.persistent.get());
    return out;
}

// The name becomes part of a file path, so separators are kept out: "Level_1" passes, "a/b" fails
// on the slash and "a..b" on the double dot. The length must be 1 to 128.
bool SceneManager::IsValidSceneName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.' || name.front() == ' ') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

void SceneManager::RegisterSource(std::string name, SceneSource source) {
    if (!IsValidSceneName(name)) throw SceneLoadError(fmt::format("invalid scene name \"{}\"", name));
    // Registering a name again replaces its earlier source.
    State().sources[std::move(name)] = std::move(source);
}

void SceneManager::UnregisterSource(std::string_view name) {
    auto& sources = State().sources;
    if (auto it = sources.find(name); it != sources.end()) sources.erase(it);
}

std::string SceneManager::PackagedScenePath(std::string_view name) {
    return fmt::format("{}/Scenes/{}.scene", Application::streamingAssetsPath(), name);
}

bool SceneManager::HasScene(std::string_view name) {
    if (!IsValidSceneName(name)) return false;
    if (State().sources.count(name)) return true;
    std::error_code ec;
    // The error_code overload turns a file system error into false where the other one would
    // throw.
    return std::filesystem::is_regular_file(PackagedScenePath(name), ec);
}

// Only records the request, after checks that let the caller get the error at once.
// ApplyPendingLoad does the switch, and a second call before that replaces the first.
void SceneManager::LoadScene(std::string_view name) {
    if (!IsValidSceneName(name)) throw SceneLoadError(fmt::format("invalid scene name \"{}\"", name));
    if (!HasScene(name))
        throw SceneLoadError(fmt::format("Scene '{}' couldn't be loaded: no registered source and no file \"{}\"",
                                         name, PackagedScenePath(name)));
    State().pending = std::string(name);
}

bool SceneManager::IsLoadPending() { return State().pending.has_value(); }

std::optional<std::string> SceneManager::PendingLoad() { return State().pending; }

// Works on a copy of the list, as destruction changes the original. The Refs go null when one
// root's destruction takes another with it, so that one is skipped.
void SceneManager::DestroySceneObjects(Scene& scene) {
    auto roots = scene.GetRootGameObjects();
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) Object::DestroyImmediate(r.get());
}

void SceneManager::ApplyPendingLoad() {
    auto& s = State();
    if (!s.pending) return;
    std::string name = std::move(*s.pending);
    // Cleared before the work starts: a failed load is not retried, and a LoadScene call made
    // during this one stays pending for the next.
    s.pending.reset();

    // Read and check everything before touching the current scene.
    std::string path;
    std::string text;
    // A registered source wins over a packaged file of the same name.
    if (auto it = s.sources.find(name); it != s.sources.end()) {
        path = "source:" + name;
        text = it->second();
    } else {
        path = PackagedScenePath(name);
        text = ReadFile(path);
    }
    std::vector<SceneObject*> roots;
    try {
        roots = TemplateReader::ReadScene(text, path);
    } catch (const std::exception& e) {
        // Thrown while the old scene is still whole, so content that cannot be read leaves the
        // game where it was.
        throw SceneLoadError(fmt::format("scene \"{}\" ({}): {}", name, path, e.what()));
    }

    // Objects made by OnDestroy or unload handlers land in the old scene too; sweep until it is empty.
    Scene& old = *s.active;
    // The limit of 8 rounds stops the loop when destroyed objects keep creating new ones.
    for (int round = 0; round < 8 && old.rootCount() > 0; ++round) DestroySceneObjects(old);
    old.loaded_ = false;
    // Handlers see the scene already emptied and marked as not loaded, though it is still the
    // active one. The sweep after it takes what they created.
    Notify(s.unloadedHandlers, old);
    for (int round = 0; round < 8 && old.rootCount() > 0; ++round) DestroySceneObjects(old);

    // This assignment deletes the previous scene, so old must not be used from here on.
    s.active = std::make_unique<Scene>(name, path, s.nextHandle++);
    Scene& scene = *s.active;
    // All roots go in before any wakes, so Awake can already find the scene's other objects.
    std::vector<Lifecycle::Snapshot> before;
    for (SceneObject* root : roots) {
        // The snapshot has to come before the scene is assigned, since ApplyTransitions later
        // works from the state before the change.
        before.push_back(Lifecycle::TakeSnapshot(root));
        Lifecycle::SetSceneOfSubtree(root, &scene);
        scene.AddRoot(root);
    }
    for (const auto& snapshot : before) Lifecycle::ApplyTransitions(snapshot);
    Time::ResetLevelLoad();
    Notify(s.loadedHandlers, scene);
}

int SceneManager::AddSceneLoadedHandler(SceneHandler handler) {
    auto& s = State();
    int id = s.nextHandlerId++;
    s.loadedHandlers.emplace_back(id, std::move(handler));
    return id;
}

// An id from the unloaded list matches nothing here; each list has its own remove function.
void SceneManager::RemoveSceneLoadedHandler(int id) {
    std::erase_if(State().loadedHandlers, [id](const auto& e) { return e.first == id; });
}

int SceneManager::AddSceneUnloadedHandler(SceneHandler handler) {
    auto& s = State();
    int id = s.nextHandlerId++;
    s.unloadedHandlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneUnloadedHandler(int id) {
    std::erase_if(State().unloadedHandlers, [id](const auto& e) { return e.first == id; });
}

// Objects outside any scene are ignored, and one that is already persistent keeps its place in the
// root list.
void SceneManager::MoveToPersistentScene(SceneObject* object) {
    if (!object || !object->scene()) return;
    if (object->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects or components on root objects.");
        return;
    }
    auto& s = State();
    if (object->scene() == s.persistent.get()) return;
    // Must precede SetSceneOfSubtree, after which object->scene() would no longer lead to the list
    // that still holds the object.
    object->scene()->RemoveRoot(object);
    Lifecycle::SetSceneOfSubtree(object, s.persistent.get());
    s.persistent->AddRoot(object);
}

// Unlike a load this calls no unload handlers. The persistent scene is emptied but kept, the
// active one is replaced under a new handle, and sources and handlers stay registered.
void SceneManager::Reset() {
    auto& s = State();
    DestroySceneObjects(*s.active);
    DestroySceneObjects(*s.persistent);
    s.active = std::make_unique<Scene>("Untitled", "", s.nextHandle++);
    s.pending.reset();
}

// Also drops sources and handlers, after Reset, so they are still in place while objects are being
// destroyed.
void SceneManager::ResetForTests() {
    Reset();
    auto& s = State();
    s.sources.clear();
    s.loadedHandlers.clear();
    s.unloadedHandlers.clear();
}

}  // namespace slg::platform
