// IosHelper: the part of the platform SDK's work that the game does itself on iOS. It checks a Google,
// Facebook or Apple login with the platform service, opens the game's login session and hands the
// result to the SDK ("onCsLoginCb"), and sends tracking points over HTTP with a running number kept in
// the local store. Every request body is the encrypted envelope of a form text, XOR-scrambled byte by
// byte; answers are plain envelopes. Everything is static and reachable from the scripts.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace slg {

class IosHelper {
  public:
    static inline std::string TAG = "[IosHelper]";
    // Running number of the tracking uploads; 0 until the first upload of the process loads it.
    static inline int m_upload_idx = 0;
    static constexpr const char* kUploadIdxKey = "upload_idx_key";

    // Paths on the platform service servers and (the session) on the game servers.
    static constexpr const char* kGoogleCheckPath = "/g/sdkv2/gguseri.jsp";
    static constexpr const char* kFacebookCheckPath = "/g/sdkv2/fbuseri.jsp";
    static constexpr const char* kAppleCheckPath = "/g/sdkv2/iosuseri.jsp";
    static constexpr const char* kUploadPath = "/g/f/upi.jsp";
    static constexpr const char* kSessionPath = "/g/slg/cslgi.jsp";
    // A tracking point is tried in three passes over both servers, 30 seconds apart.
    static constexpr int kUploadPasses = 3;
    static constexpr int kUploadPassDelaySeconds = 30;

    // Appends "&", key, "=" and the URL-encoded value.
    static void AppendKV(std::string& builder, std::string_view key, std::string_view value);
    // The common parameters: the start-up request's identity pairs, the connection type, the language
    // and the device's system parameters.
    static std::string GetCmnPara();
    // The tracking form text in its envelope.
    static std::string GetUploadPara(const std::string& tag, const std::string& msg);
    // Sends a tracking point (the JSON of LuaHelp.Upload) with the next running number as "idx".
    // Throws std::invalid_argument when `msg` is no JSON object.
    static void Upload(const std::string& msg);
    static void OnUploadCallBack(platform::HttpRequest* request, platform::HttpResponse* response,
                                 const std::string& exdata);

    // A login to check: "cpid" names the provider ("google", "facebook", "apple"); others do nothing.
    static void CpLogin(const std::string& param);
    static void CpLoginGoogle(const std::string& param);
    static void CpLoginFb(const std::string& param);
    static void CpLoginApple(const std::string& param);
    // The login form text ("logininfo" and the common parameters) in its envelope.
    static std::string GetCpLoginPara(const std::string& param);
    static void OnCpLoginGoogleCallBack(platform::HttpRequest* request, platform::HttpResponse* response,
                                        const std::string& exdata);
    static void OnCpLoginFbCallBack(platform::HttpRequest* request, platform::HttpResponse* response,
                                    const std::string& exdata);
    static void OnCpLoginAppleCallBack(platform::HttpRequest* request, platform::HttpResponse* response,
                                       const std::string& exdata);
    static void CpLoginGetSession(const std::string& param);
    static void OnCpLoginGetSessionCallBack(platform::HttpRequest* request, platform::HttpResponse* response,
                                            const std::string& exdata);

    // SDK-style messages to the scripts through the HUD.
    static void ShowWait();
    static void CloseWait();
    static void ShowTipsEx(const std::string& msgid, const std::string& msgbody);
    static void ShowTips(const std::string& msgid);

    // A fresh process: the running number not loaded yet.
    static void ResetForTests();

  private:
    // One login check: the log line, the waiting indicator and the request to `path`.
    static void CheckLogin(const char* logName, const char* path, const std::string& param,
                           void (*callback)(platform::HttpRequest*, platform::HttpResponse*,
                                            const std::string&));
    // The common steps of the three check results; `decodedLog` prefixes the logged answer.
    static void OnCheckResult(const char* logName, const char* decodedLog, platform::HttpResponse* response,
                              const std::string& exdata);
};

}  // namespace slg
