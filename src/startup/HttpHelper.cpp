// HttpHelper: attempts, rotation, passes and the Content-Type rules.
#include "startup/HttpHelper.h"
#include "platform/reflect/EnumBuilder.h"
#include <map>
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ClassBuilder.h"

#include <stdexcept>

#include "platform/net/HttpHeaders.h"
#include "platform/base/Log.h"
#include "startup/PassTimer.h"

namespace slg {

using platform::HttpHeaders;
using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;

// Puts back every public field but leaves lastRequest_ alone. It is also what makes a helper
// usable again: the URL setters only append and the counters are not reset when the callback runs,
// so a second Send without Init would carry on from the old pass and URL position.
void HttpHelper::Init() {
    reqHeaders = {{"CacheControl", "no-cache"}, {"Pragma", "no-cache"}, {"Expires", "-1"}};
    httpType = HttpType::HTTP_GET;
    retryCnt = 1;
    retryIdx = 0;
    retryDelay = 0;
    soTimeout = 30;
    urls.clear();
    urlIdx = 0;
    urlRetryIdx = 0;
    urlStartIdx = 0;
    requestData.reset();
    rspCallback = nullptr;
    exdata.clear();
}

// Appends in list order, after any URLs already added. Duplicates stay and each takes its own
// place in the rotation.
void HttpHelper::SetUrls(const std::vector<std::string>& list) { urls.insert(urls.end(), list.begin(), list.end()); }

// Scans in insertion order and returns a copy of the first match.
std::optional<std::string> HttpHelper::HeaderValue(const std::string& name) const {
    for (const auto& [key, value] : reqHeaders) {
        if (HttpHeaders::NamesEqual(key, name)) return value;
    }
    return std::nullopt;
}

void HttpHelper::SetHeaders(const HeaderList& headers) {
    for (std::size_t i = 0; i < headers.size(); ++i) {
        HttpHeaders::Validate(headers[i].first, headers[i].second);
        bool duplicate = HeaderValue(headers[i].first).has_value();
        // Entries of the same list are not in reqHeaders yet, so each is also compared with those
        // before it: {"X-A","1"}, {"x-a","2"} throws at the second entry.
        for (std::size_t j = 0; j < i && !duplicate; ++j) {
            duplicate = HttpHeaders::NamesEqual(headers[j].first, headers[i].first);
        }
        if (duplicate) throw std::invalid_argument("HttpHelper: header already set: " + headers[i].first);
    }
    reqHeaders.insert(reqHeaders.end(), headers.begin(), headers.end());
}

// Unlike SetHeaders, this overwrites. The entry keeps its place and its original spelling, so
// settling the Content-Type again on each attempt never adds a second one.
void HttpHelper::SetHeader(const std::string& name, const std::string& value) {
    for (auto& [key, existing] : reqHeaders) {
        if (HttpHeaders::NamesEqual(key, name)) {
            existing = value;
            return;
        }
    }
    reqHeaders.emplace_back(name, value);
}

// Form and JSON types force their Content-Type over one set by the caller; the two raw data types
// only fill in a default when the caller gave none.
void HttpHelper::SettleContentType() {
    switch (httpType) {
        case HttpType::HTTP_POST_FORM:
            SetHeader("Content-Type", kFormContentType);
            break;
        case HttpType::HTTP_POST_DATA:
        case HttpType::HTTP_POST_DATA_CUS:
            if (!HeaderValue("Content-Type")) SetHeader("Content-Type", "application/octet-stream");
            break;
        case HttpType::HTTP_POST_DATA_JSON:
            SetHeader("Content-Type", "application/json");
            break;
        // StartAttempt does not call this for HTTP_GET. HTTP_MAX does arrive here, since every
        // type but HTTP_GET is posted, and its headers stay untouched.
        case HttpType::HTTP_GET:
        case HttpType::HTTP_MAX:
            break;
    }
}

// Runs once per attempt: the caller starts the first, and OnURLCallBack calls it again after
// moving the counters that choose the URL.
void HttpHelper::Send() {
    Log::InfoF("{0}[Send] _urlIdx={1},_urlRetryIdx={2},_urlStartIdx={3},_retryIdx={4}", TAG, urlIdx, urlRetryIdx,
               urlStartIdx, retryIdx);
    // An empty list is reported as a failed attempt, so it still uses up the passes, pauses
    // included, before the callback gets two nulls.
    if (urls.empty()) {
        Log::Info("[HttpHelper] [Send] no url item found");
        lastRequest_.reset();
        OnURLCallBack(nullptr, nullptr);
        return;
    }
    const int count = static_cast<int>(urls.size());
    // With 3 URLs and start index 1, urlRetryIdx 0, 1, 2, 3 selects URLs 1, 2, 0, 1.
    urlIdx = (urlRetryIdx + urlStartIdx) % count;
    // A negative start index can leave a negative remainder: -1 % 3 is -1, which falls back to URL
    // 0.
    if (urlIdx < 0 || urlIdx >= count) urlIdx = 0;
    const std::string& url = urls[static_cast<std::size_t>(urlIdx)];
    Log::Info("[HttpHelper] [Send]  url=" + url);
    StartAttempt(url);
}

// Builds a new request from the helper's fields for each attempt. Whether building fails or the
// request finishes, the result goes to OnURLCallBack.
void HttpHelper::StartAttempt(const std::string& url) {
    std::shared_ptr<HttpRequest> request;
    try {
        request = HttpRequest::Create(url, httpType == HttpType::HTTP_GET ? HttpMethod::Get : HttpMethod::Post);
        request->SetKeepAlive(false);
        request->SetDisableCache(true);
        // Every attempt is counted by the rotation, so the client must not repeat one on its own.
        request->SetAutoRetry(false);
        if (httpType != HttpType::HTTP_GET) {
            request->SetRawData(requestData.value_or(std::string()));
            // Must come before the loop below, which copies reqHeaders into the request.
            SettleContentType();
        }
        for (const auto& [name, value] : reqHeaders) request->SetHeader(name, value);
        // A negative time-out is passed on as 0.
        request->SetTimeout(std::chrono::seconds(soTimeout > 0 ? soTimeout : 0));
    } catch (const std::invalid_argument& error) {
        // A URL or header that cannot make a request fails this attempt like a refused connection.
        Log::Error(std::string(TAG) + "[Send] " + error.what());
        lastRequest_.reset();
        // This call is made directly, not from a finished request, so with no pause set, unusable
        // URLs nest through Send: two of them and one pass give three nested attempts before the
        // callback.
        OnURLCallBack(nullptr, nullptr);
        return;
    }
    lastRequest_ = request;
    // Throws std::bad_weak_ptr if no shared_ptr owns the helper. The handler's copy lets the
    // caller drop its own pointer after Send.
    auto self = shared_from_this();
    request->SetOnFinished([self](HttpRequest& finished, HttpResponse* response) {
        self->OnURLCallBack(&finished, response);
    });
    request->Send();
}

// Decides what follows an attempt: next URL, next pass, or the final callback. With 2 URLs and
// retryCnt 1, failures move urlRetryIdx 0, 1, 2; the third resets it to 0, raises retryIdx to 1
// and ends the request.
void HttpHelper::OnURLCallBack(HttpRequest* request, HttpResponse* response) {
    Log::InfoF("{0}statusCode={1} ... | OnURLCallBack", TAG,
               response != nullptr ? std::to_string(response->StatusCode()) : std::string());
    if (response == nullptr || !response->IsSuccess()) {
        // Less-than lets urlRetryIdx reach the URL count, which the modulo in Send maps back to
        // the start URL.
        if (urlRetryIdx < static_cast<int>(urls.size())) {
            ++urlRetryIdx;
        } else {
            urlRetryIdx = 0;
            ++retryIdx;
            // The pause applies only between passes, not between URLs and not after the last pass.
            if (retryIdx < retryCnt && retryDelay > 0) {
                auto self = shared_from_this();
                PassTimer::After(retryDelay, [self] { self->Send(); });
                // Without this return the check below would send at once as well as after the
                // pause.
                return;
            }
        }
        // Also checked in the middle of a pass: with retryCnt 0 the first failure is already
        // final.
        if (retryIdx < retryCnt) {
            Send();
            return;
        }
    }
    // Reached on success or when the passes are used up; after a success urlIdx still names the
    // URL that answered.
    if (rspCallback) rspCallback(request, response, exdata);
}

// The scripts' view. A script's completion callback receives the status code (nil without a
// response), the body and the extra text, since the HTTP request objects are native only.
void RegisterHttpHelper() {
    platform::Reflect::Enum<HttpType>("HttpType")
        .Value("HTTP_GET", HttpType::HTTP_GET)
        .Value("HTTP_POST_FORM", HttpType::HTTP_POST_FORM)
        .Value("HTTP_POST_DATA", HttpType::HTTP_POST_DATA)
        .Value("HTTP_POST_DATA_JSON", HttpType::HTTP_POST_DATA_JSON)
        .Value("HTTP_POST_DATA_CUS", HttpType::HTTP_POST_DATA_CUS)
        .Value("HTTP_MAX", HttpType::HTTP_MAX);
    using Callback = std::function<void(platform::Value, platform::Value, std::string)>;
    platform::Reflect::Class<HttpHelper>("HttpHelper")
        .StaticField("TAG", &HttpHelper::kTagText)
        .Field("httpType", &HttpHelper::httpType, false)
        .Field("retryCnt", &HttpHelper::retryCnt, false)
        .Field("retryIdx", &HttpHelper::retryIdx, false)
        .Field("retryDelay", &HttpHelper::retryDelay, false)
        .Field("soTimeout", &HttpHelper::soTimeout, false)
        .Field("urls", &HttpHelper::urls, false)
        .Field("urlIdx", &HttpHelper::urlIdx, false)
        .Field("urlRetryIdx", &HttpHelper::urlRetryIdx, false)
        .Field("urlStartIdx", &HttpHelper::urlStartIdx, false)
        .Field("exdata", &HttpHelper::exdata, false)
        .Property("reqHeaders", [](const HttpHelper& h) {
            std::map<std::string, std::string> headers(h.reqHeaders.begin(), h.reqHeaders.end());
            return headers;
        })
        .Method("Init", &HttpHelper::Init)
        .Method("SetResponseCallback", [](HttpHelper& h, Callback callback) {
            h.SetResponseCallback([callback](platform::HttpRequest*, platform::HttpResponse* response,
                                             const std::string& exdata) {
                // The wrapper itself is never empty, so an empty script callback has to be caught
                // here.
                if (!callback) return;
                if (response == nullptr) {
                    callback(platform::Value(), platform::Value(), exdata);
                } else {
                    // A failed status such as 404 also comes this way, with its code and body.
                    callback(platform::Value(response->StatusCode()), platform::Value(response->Body()), exdata);
                }
            });
        })
        .Method("SetRequestExdata", [](HttpHelper& h, const std::string& text) { h.SetRequestExdata(text); })
        .Method("SetRequestType", &HttpHelper::SetRequestType)
        .Method("SetUrl", [](HttpHelper& h, const std::string& url) { h.SetUrl(url); })
        .Method("SetUrls", &HttpHelper::SetUrls)
        .Method("SetHeaders", [](HttpHelper& h, const std::map<std::string, std::string>& headers) {
            // The entries arrive sorted by name. Names differing only in case are separate keys in
            // the map, but SetHeaders still rejects them.
            h.SetHeaders(HttpHelper::HeaderList(headers.begin(), headers.end()));
        })
        .Method("SetUrlIdx", &HttpHelper::SetUrlIdx)
        .Method("SetTimeout", &HttpHelper::SetTimeout)
        .Method("SetRetryDelay", &HttpHelper::SetRetryDelay)
        .Method("SetRetryCnt", &HttpHelper::SetRetryCnt)
        .Method("SetRequestData", [](HttpHelper& h, const std::string& bytes) { h.SetRequestData(bytes); })
        .Method("Send", &HttpHelper::Send);
}

}  // namespace slg
