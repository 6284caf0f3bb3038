// Application: facts about the running player (platform, folders, language, network) and quitting.
// The platform is chosen at start so every platform's code path can run here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace slg::platform {

enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The engine's language list, in the subset the client distinguishes.
enum class SystemLanguage {
    Unknown, English, ChineseSimplified, ChineseTraditional, Chinese, Japanese, Korean, German, French,
    Spanish, Portuguese, Russian, Italian, Thai, Vietnamese, Indonesian, Turkish, Arabic
};

const char* SystemLanguageName(SystemLanguage language);

class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();
    static bool isEditor();
    static void SetEditor(bool editor);
    // "desktop", "android" or "ios".
    static std::string PlatformName(RuntimePlatform platform);
    // Parses "desktop", "android" or "ios"; throws std::invalid_argument otherwise.
    static RuntimePlatform ParsePlatform(const std::string& name);

    // The persistent data folder (writable, survives restarts), without a trailing slash.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The packaged resources folder (read-only resources shipped with the build).
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    // The player's data folder.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    static const std::string& version();
    static void SetVersion(std::string version);
    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // Opening a URL is recorded (there is no browser here); tests read the list.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();

    // Quit: runs the quit callbacks once, in registration order, then marks the application as quitting;
    // the frame loop stops at the end of the frame.
    static void Quit(int exitCode = 0);
    static bool IsQuitting();
    static int ExitCode();
    static int AddQuitCallback(std::function<void()> callback);
    static void RemoveQuitCallback(int id);

    // Back to start-up state (tests).
    static void ResetForTests();
};

}  // namespace slg::platform
