// HttpHelper: one logical HTTP request sent to a list of alternative URLs, with fixed anti-caching
// headers, a time-out per attempt, rotation through the URLs on failure, retry passes with an optional
// pause between them, and one completion callback that carries a caller-supplied text.
//
// A pass starts on the start URL, walks through the others and ends on the start URL again (one
// attempt more than there are URLs); with n URLs and retryCnt r, a request that never succeeds makes
// r * (n + 1) attempts before the callback reports the last failure. Create it with std::make_shared
// (an attempt in flight keeps the helper alive), configure it with the setters, then Send once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace slg {

enum class HttpType : int {
    HTTP_GET = 0,
    HTTP_POST_FORM = 1,
    HTTP_POST_DATA = 2,
    HTTP_POST_DATA_JSON = 3,
    HTTP_POST_DATA_CUS = 4,
    HTTP_MAX = 5,
};

class HttpHelper : public std::enable_shared_from_this<HttpHelper> {
  public:
    // request and response of the last attempt (both none when there was no URL at all), and exdata.
    using ResponseCallback = std::function<void(platform::HttpRequest* request,
                                                platform::HttpResponse* response, const std::string& exdata)>;
    // Header names and values in the order they were added.
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* TAG = "[HttpHelper]";
    static inline const std::string kTagText = TAG;
    static constexpr const char* kFormContentType =
        "application/x-www-form-urlencoded; text/html; charset=utf-8";

    HeaderList reqHeaders;
    HttpType httpType = HttpType::HTTP_GET;
    int retryCnt = 0;
    int retryIdx = 0;
    int retryDelay = 0;  // seconds
    int soTimeout = 0;   // seconds
    std::vector<std::string> urls;
    int urlIdx = 0;
    int urlRetryIdx = 0;
    int urlStartIdx = 0;
    std::optional<std::string> requestData;
    ResponseCallback rspCallback;
    std::string exdata;

    // Empty headers and URLs, every number 0: Init must run before Send.
    HttpHelper() = default;

    // The state of a fresh request: the three anti-caching headers, HTTP_GET, one pass, no pause,
    // 30 seconds per attempt, all counters 0.
    void Init();

    void SetResponseCallback(ResponseCallback cb) { rspCallback = std::move(cb); }
    void SetRequestExdata(std::string text) { exdata = std::move(text); }
    void SetRequestType(HttpType type) { httpType = type; }
    void SetUrl(std::string url) { urls.push_back(std::move(url)); }
    void SetUrls(const std::vector<std::string>& list);
    // Adds every entry; a name already present (letter case ignored, as HTTP does) throws
    // std::invalid_argument and adds nothing.
    void SetHeaders(const HeaderList& headers);
    void SetUrlIdx(int idx) { urlStartIdx = idx; }
    void SetTimeout(int seconds) { soTimeout = seconds; }
    void SetRetryDelay(int seconds) { retryDelay = seconds; }
    void SetRetryCnt(int n) { retryCnt = n; }
    void SetRequestData(std::string bytes) { requestData = std::move(bytes); }

    // Starts the next attempt.
    void Send();
    // Completion of an attempt.
    void OnURLCallBack(platform::HttpRequest* request, platform::HttpResponse* response);

    // The value of a request header, none when absent (letter case ignored).
    std::optional<std::string> HeaderValue(const std::string& name) const;

  private:
    void SetHeader(const std::string& name, const std::string& value);
    void SettleContentType();
    void StartAttempt(const std::string& url);

    // Requests in flight hold the helper; the last attempt's request stays for the callback.
    std::shared_ptr<platform::HttpRequest> lastRequest_;
};

}  // namespace slg
