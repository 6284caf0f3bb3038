// Application: process-wide player facts.
#include "platform/base/Application.h"

#include <stdexcept>
#include <utility>

namespace slg::platform {

namespace {
// Keeps all player facts in one process-wide struct, whose initializers are the start-up values.
// The static accessors read and write it through State(), and the string and list getters return
// references into it, so a later setter or reset changes what a held reference shows. Quit works
// on the same struct: it sets the flag and exit code, then runs the registered callbacks. Nothing
// here takes a lock, so calls from several threads need outside synchronization.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool editor = false;
    std::string persistentDataPath = ".";
    std::string streamingAssetsPath = ".";
    std::string dataPath = ".";
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string version = "1.0.0";
    std::string identifier = "com.game.slg";
    int targetFrameRate = 30;
    bool runInBackground = true;
    std::vector<std::string> openedUrls;
    bool quitting = false;
    int exitCode = 0;
    // Id and callback pairs in registration order, which is also the order Quit calls them in.
    std::vector<std::pair<int, std::function<void()>>> quitCallbacks;
    int nextCallbackId = 1;
};

// A function-local static is built on first use, so code running during static initialization of
// another source file can already call Application.
AppState& State() {
    static AppState state;
    return state;
}

// Strips every trailing slash or backslash but keeps at least one character: "data//" becomes
// "data", while the root "/" stays "/". An empty path stays empty.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}
}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::German: return "German";
        case SystemLanguage::French: return "French";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::Portuguese: return "Portuguese";
        case SystemLanguage::Russian: return "Russian";
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::Thai: return "Thai";
        case SystemLanguage::Vietnamese: return "Vietnamese";
        case SystemLanguage::Indonesian: return "Indonesian";
        case SystemLanguage::Turkish: return "Turkish";
        case SystemLanguage::Arabic: return "Arabic";
        case SystemLanguage::Unknown: break;
    }
    // Reached for Unknown and for a value cast from outside the enum, so the result is never null.
    return "Unknown";
}

RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
// Anything other than Desktop counts as mobile, so a platform added to the enum is mobile unless
// this test changes.
bool Application::isMobilePlatform() { return State().platform != RuntimePlatform::Desktop; }
bool Application::isEditor() { return State().editor; }
void Application::SetEditor(bool editor) { State().editor = editor; }

// Gives the same spellings that ParsePlatform accepts, so a name survives a round trip; the two
// must change together. A value outside the enum reads as "desktop".
std::string Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::Desktop: break;
    }
    return "desktop";
}

// The match is exact and case-sensitive: "ios" parses, while "iOS" and an empty string throw.
RuntimePlatform Application::ParsePlatform(const std::string& name) {
    if (name == "desktop") return RuntimePlatform::Desktop;
    if (name == "android") return RuntimePlatform::Android;
    if (name == "ios") return RuntimePlatform::IPhonePlayer;
    throw std::invalid_argument("unknown platform \"" + name + "\" (expected desktop, android or ios)");
}

const std::string& Application::persistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { State().persistentDataPath = WithoutTrailingSlash(std::move(path)); }
const std::string& Application::streamingAssetsPath() { return State().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) { State().streamingAssetsPath = WithoutTrailingSlash(std::move(path)); }
const std::string& Application::dataPath() { return State().dataPath; }
void Application::SetDataPath(std::string path) { State().dataPath = WithoutTrailingSlash(std::move(path)); }

SystemLanguage Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(SystemLanguage language) { State().language = language; }

NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::runInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool run) { State().runInBackground = run; }

// Appends without removing duplicates, so opening the same URL twice leaves two entries until
// ClearOpenedUrls.
void Application::OpenURL(const std::string& url) { State().openedUrls.push_back(url); }
const std::vector<std::string>& Application::OpenedUrls() { return State().openedUrls; }
void Application::ClearOpenedUrls() { State().openedUrls.clear(); }

void Application::Quit(int exitCode) {
    auto& s = State();
    // Only the first call counts: a later one neither changes the exit code nor runs the callbacks
    // again. The flag is set before the callbacks run, so one that calls Quit itself returns here
    // instead of recursing.
    if (s.quitting) return;
    s.quitting = true;
    s.exitCode = exitCode;
    // Iterates over a copy because a callback may add or remove callbacks, which could invalidate
    // iterators into the live list. One removed during the loop is therefore still called, and one
    // added during it is not.
    auto callbacks = s.quitCallbacks;
    for (auto& [id, callback] : callbacks) {
        // An empty std::function can be registered, and calling it would throw
        // std::bad_function_call.
        if (callback) callback();
    }
}

bool Application::IsQuitting() { return State().quitting; }
int Application::ExitCode() { return State().exitCode; }

int Application::AddQuitCallback(std::function<void()> callback) {
    auto& s = State();
    // Ids count up and aren't reused after a removal, so a stale id can't remove someone else's
    // callback.
    int id = s.nextCallbackId++;
    s.quitCallbacks.emplace_back(id, std::move(callback));
    return id;
}

void Application::RemoveQuitCallback(int id) {
    // An id that isn't registered matches nothing and leaves the list unchanged.
    std::erase_if(State().quitCallbacks, [id](const auto& entry) { return entry.first == id; });
}

// Replaces the whole struct, so callbacks are dropped without being called and ids start again
// from 1. An id kept from before the reset must not be passed to RemoveQuitCallback, as it may now
// belong to a new callback.
void Application::ResetForTests() { State() = AppState{}; }

}  // namespace slg::platform
