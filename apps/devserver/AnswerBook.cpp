// AnswerBook: defaults that let a client start against these services, and placeholder filling.
#include "devserver/AnswerBook.h"

#include <algorithm>
#include <stdexcept>

namespace slg::devserver {

namespace {

// Hot update from this server, one login server (this one), no maintenance, no whole-package update.
constexpr std::string_view kDefaultStartupAnswer =
    R"({"url":"${BASE_URL}/","urlb":"${BASE_URL}/","UptConTimeOut":"20","UptDownTimeOut":"30",)"
    R"("UptFragSize":"10240","UptFragTimeout":"20","accaddr":[{"ip":"127.0.0.1","port":"${PORT}"}],)"
    R"("wsurl":"${WS_URL}","result":"0","poptype":0})";

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again and the loop ends. `from` must not be empty, because an empty needle is found at
// every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// Gives each path in PlatformPaths() an answer, so PlatformAnswer has something to send for all of
// them before anyone configures one. A new platform path needs an entry both here and in that
// list.
AnswerBook::AnswerBook() : startupAnswer_(kDefaultStartupAnswer) {
    platformAnswers_[std::string(kGoogleLoginPath)] = R"({"code":"0","id":"10001"})";
    platformAnswers_[std::string(kFacebookLoginPath)] = R"({"code":"0","id":"10001"})";
    platformAnswers_[std::string(kAppleLoginPath)] = R"({"code":"0","id":"10001"})";
    platformAnswers_[std::string(kTrackingUploadPath)] = R"({"code":"0"})";
    platformAnswers_[std::string(kLoginSessionPath)] =
        R"({"retcode":"0","retmsg":"ok","gec":"dev-session-10001"})";
}

const std::vector<std::string_view>& AnswerBook::PlatformPaths() {
    static const std::vector<std::string_view> paths = {kGoogleLoginPath, kFacebookLoginPath, kAppleLoginPath,
                                                        kTrackingUploadPath, kLoginSessionPath};
    return paths;
}

// Compares the whole path exactly: a trailing slash or a query string makes it a different path.
bool AnswerBook::IsPlatformPath(std::string_view path) {
    const auto& paths = PlatformPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void AnswerBook::SetStartupAnswer(std::string json) {
    std::lock_guard lock(mutex_);
    startupAnswer_ = std::move(json);
}

std::string AnswerBook::StartupAnswer() const {
    std::lock_guard lock(mutex_);
    // Fill works on a copy, so the stored answer keeps its placeholders and picks up an address
    // that is set later.
    return Fill(startupAnswer_);
}

void AnswerBook::SetPlatformAnswer(std::string_view path, std::string json) {
    // Checked before locking, since the path list never changes after its first use. The refusal
    // keeps platformAnswers_ limited to the known paths.
    if (!IsPlatformPath(path))
        throw std::invalid_argument("not a platform service path: " + std::string(path));
    std::lock_guard lock(mutex_);
    platformAnswers_[std::string(path)] = std::move(json);
}

std::string AnswerBook::PlatformAnswer(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = platformAnswers_.find(path);
    // A path without an entry yields an empty string, not an exception.
    return it == platformAnswers_.end() ? std::string() : Fill(it->second);
}

// All three values change under one lock, so no answer mixes an old port with a new URL. Until
// this has been called the placeholders are replaced by empty text.
void AnswerBook::SetServerAddress(std::string baseUrl, unsigned port, std::string webSocketUrl) {
    std::lock_guard lock(mutex_);
    baseUrl_ = std::move(baseUrl);
    port_ = std::to_string(port);
    webSocketUrl_ = std::move(webSocketUrl);
}

std::string AnswerBook::Fill(std::string text) const {
    ReplaceAll(text, "${BASE_URL}", baseUrl_);
    ReplaceAll(text, "${PORT}", port_);
    ReplaceAll(text, "${WS_URL}", webSocketUrl_);
    return text;
}

}  // namespace slg::devserver
