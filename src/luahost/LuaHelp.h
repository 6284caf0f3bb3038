// LuaHelp: the scripts' utility toolbox. This file holds its platform-SDK bridge (native calls,
// tracking uploads, the web view and the customer-service page), the platform and language names,
// the scripts' small text helpers, and the process-wide values native code shares with the scripts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace slg {

class LuaHelp {
  public:
    // Local milliseconds when the scripts' start-up began.
    static inline std::int64_t loadingTime = 0;
    // The scene the scene cleaner loads next.
    static inline std::string sChangeScene = "StartScene";
    // The Android bridge: class and static method taking one text and giving one text.
    static inline std::string appClsName = "com.game.app.FuncFromNative";
    static inline std::string appMethodName = "nativeCall";

    // "android", "ios", or "win" for every other platform.
    static std::string GetPlatform();
    // The device's system language as the engine names it ("ChineseSimplified", "English", ...).
    static std::string GetSysLang();

    // Calls the platform SDK with a JSON command text and gives its JSON answer; never raises: a failed
    // call gives "{}" and a log line.
    static std::string CallSDK(const std::string& clsName, const std::string& funcName,
                               const std::string& param);
    static std::string CallSDKEx(const std::string& param);

    // Sends the tracking point {"cmd":"upload","tag":tag,"msg":msg}; never raises.
    static void Upload(const std::string& tag, const std::string& msg);
    // Asks the SDK to open `url` in its browser.
    static void ShowWebView(const std::string& url, const std::string& type);
    // Opens the customer-service page with the player's identifiers.
    static void OpenCallCenter();
    // The query text of the customer-service page before encoding.
    static std::string CallCenterQuery();

    // Byte i of the UTF-8 text XOR (2 * i) & 0xFF, written as lower-case hex: "abc" gives "616067".
    static std::string UrlEncode(std::string_view res);
    static std::string MD5EnCode(std::string_view message);
    // `len` characters drawn uniformly from 0-9 and a-z.
    static std::string RandString(int len);
    // Logs "TestHotFix" (a script patch replaces it to prove hot fixes reach native calls).
    void TestHotFix() const;
};

}  // namespace slg
