// AnswerBook: the configurable JSON answers of the start-up check endpoint and the platform service
// endpoints. Answers may name the running server with ${BASE_URL} (e.g. "http://127.0.0.1:18080"),
// ${PORT} and ${WS_URL}; they are filled in when an answer goes out.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace slg::devserver {

class AnswerBook {
  public:
    static constexpr std::string_view kStartupCheckPath = "/g/slg/chk.jsp";
    static constexpr std::string_view kGoogleLoginPath = "/g/sdkv2/gguseri.jsp";
    static constexpr std::string_view kFacebookLoginPath = "/g/sdkv2/fbuseri.jsp";
    static constexpr std::string_view kAppleLoginPath = "/g/sdkv2/iosuseri.jsp";
    static constexpr std::string_view kTrackingUploadPath = "/g/f/upi.jsp";
    static constexpr std::string_view kLoginSessionPath = "/g/slg/cslgi.jsp";

    AnswerBook();

    void SetStartupAnswer(std::string json);
    std::string StartupAnswer() const;

    // Throws std::invalid_argument for a path that is not a platform service endpoint.
    void SetPlatformAnswer(std::string_view path, std::string json);
    std::string PlatformAnswer(std::string_view path) const;

    static bool IsPlatformPath(std::string_view path);
    static const std::vector<std::string_view>& PlatformPaths();

    void SetServerAddress(std::string baseUrl, unsigned port, std::string webSocketUrl);

  private:
    std::string Fill(std::string text) const;

    mutable std::mutex mutex_;
    std::string startupAnswer_;
    std::map<std::string, std::string, std::less<>> platformAnswers_;
    std::string baseUrl_;
    std::string port_;
    std::string webSocketUrl_;
};

}  // namespace slg::devserver
