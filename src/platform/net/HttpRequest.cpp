// HttpRequest: configuration, hand-over to the network thread and the main-thread deliveries.
#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <stdexcept>

#include "platform/base/MainThreadQueue.h"
#include "platform/net/HttpNetworkThread.h"
#include "platform/net/HttpTransfer.h"

namespace slg::platform {

namespace {

std::string& DefaultCaFile() {
    static std::string path;
    return path;
}

// An absolute http(s) URL with a host, as libcurl's own parser reads it.
void ValidateUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) throw std::runtime_error("curl_url failed");
    // With no flags libcurl does not guess a scheme, so "example.com/a" is refused.
    const CURLUcode result = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    char* host = nullptr;
    bool valid = result == CURLUE_OK && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                 curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (valid) {
        const std::string_view s(scheme);
        valid = (s == "http" || s == "https") && host[0] != '\0';
    }
    // Freed before the throw so that a refused URL leaks nothing; strings never fetched are still
    // null, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    if (!valid) throw std::invalid_argument("not an http(s) URL: " + url);
}

}  // namespace

// Send and Abort call shared_from_this, so a request must be owned by a shared_ptr from the start.
// A bad URL throws before any request exists.
std::shared_ptr<HttpRequest> HttpRequest::Create(std::string url, HttpMethod method,
                                                 FinishedCallback onFinished) {
    ValidateUrl(url);
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), method, std::move(onFinished)));
}

HttpRequest::HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished)
    : url_(std::move(url)), method_(method), onFinished_(std::move(onFinished)) {}

HttpRequest::~HttpRequest() = default;

// Each setter of a request calls this first, so its configuration is fixed once Send has handed it
// over. A request aborted before sending has left Initial too and throws the same error.
void HttpRequest::RequireNotSent() const {
    if (state_ != HttpRequestState::Initial) throw std::logic_error("HttpRequest already sent: " + url_);
}

void HttpRequest::SetMethod(HttpMethod method) {
    RequireNotSent();
    method_ = method;
}

void HttpRequest::SetHeader(std::string name, std::string value) {
    RequireNotSent();
    // Checked before the list is touched, so a refused field leaves the headers as they were.
    HttpHeaders::Validate(name, value);
    headers_.Set(std::move(name), std::move(value));
}

void HttpRequest::AddHeader(std::string name, std::string value) {
    RequireNotSent();
    HttpHeaders::Validate(name, value);
    headers_.Add(std::move(name), std::move(value));
}

void HttpRequest::RemoveHeader(std::string_view name) {
    RequireNotSent();
    headers_.Remove(name);
}

void HttpRequest::SetRawData(std::string body) {
    RequireNotSent();
    body_ = std::move(body);
}

void HttpRequest::SetTimeout(std::chrono::milliseconds timeout) {
    RequireNotSent();
    if (timeout.count() < 0) throw std::invalid_argument("negative time-out");
    timeout_ = timeout;
}

void HttpRequest::SetConnectTimeout(std::chrono::milliseconds timeout) {
    RequireNotSent();
    if (timeout.count() < 0) throw std::invalid_argument("negative connect time-out");
    connectTimeout_ = timeout;
}

void HttpRequest::SetKeepAlive(bool keepAlive) {
    RequireNotSent();
    keepAlive_ = keepAlive;
}

void HttpRequest::SetDisableCache(bool disable) {
    RequireNotSent();
    disableCache_ = disable;
}

// Both ends are inclusive: 0 to 99 gives "bytes=0-99", which is 100 bytes, and equal ends ask for
// one byte. Without an end, 500 gives "bytes=500-", everything from there on. A Range header set
// earlier is replaced.
void HttpRequest::SetRange(std::int64_t from, std::optional<std::int64_t> to) {
    RequireNotSent();
    if (from < 0 || (to && *to < from)) throw std::invalid_argument("invalid byte range");
    std::string value = "bytes=" + std::to_string(from) + "-";
    if (to) value += std::to_string(*to);
    headers_.Set("Range", std::move(value));
}

void HttpRequest::SetUseStreaming(bool streaming) {
    RequireNotSent();
    streaming_ = streaming;
}

void HttpRequest::SetStreamFragmentSize(std::size_t fragmentSize) {
    RequireNotSent();
    if (fragmentSize == 0) throw std::invalid_argument("fragment size must be positive");
    fragmentSize_ = fragmentSize;
}

void HttpRequest::SetAutoRetry(bool retry) {
    RequireNotSent();
    autoRetry_ = retry;
}

void HttpRequest::SetMaxBodySize(std::int64_t bytes) {
    RequireNotSent();
    if (bytes < 0) throw std::invalid_argument("body size limit must not be negative");
    maxBodySize_ = bytes;
}

void HttpRequest::SetCaFile(std::string path) {
    RequireNotSent();
    caFile_ = std::move(path);
}

void HttpRequest::SetDefaultCaFile(std::string path) {
    DefaultCaFile() = std::move(path);
}

const std::string& HttpRequest::CaFile() const {
    return caFile_.empty() ? DefaultCaFile() : caFile_;
}

// A time-out set explicitly wins, even zero. The fallback is chosen when asked, so it does not
// matter whether SetUseStreaming was called before or after other setters.
std::chrono::milliseconds HttpRequest::Timeout() const {
    if (timeout_) return *timeout_;
    return streaming_ ? std::chrono::milliseconds(0) : kDefaultTimeout;
}

void HttpRequest::Send() {
    RequireNotSent();
    // The transfer and the state are in place before Start, because the network thread may begin
    // work at once.
    transfer_ = std::make_shared<HttpTransfer>(shared_from_this());
    state_ = HttpRequestState::Queued;
    HttpNetworkThread::Instance().Start(transfer_);
}

// For a sent request this only sets the flag and queues the command; state_ becomes Aborted later,
// in DeliverFinished. Repeated calls, and calls on a finished request, do nothing.
void HttpRequest::Abort() {
    if (abortRequested_ || IsDone()) return;
    abortRequested_ = true;
    if (state_ == HttpRequestState::Initial) {
        // Never sent: there is no transfer to stop, only the promised callback.
        state_ = HttpRequestState::Aborted;
        errorMessage_ = "aborted";
        // Posted rather than called, so the callback does not run inside the caller's Abort. The
        // captured self keeps the request alive until then, and the response passed is null.
        MainThreadQueue::Main().Post([self = shared_from_this()] {
            if (self->onFinished_) self->onFinished_(*self, nullptr);
        });
        return;
    }
    if (transfer_) HttpNetworkThread::Instance().Abort(transfer_);
}

void HttpRequest::DeliverPending() {
    if (!transfer_) return;
    // Taken before the abort check, so after an abort whatever has piled up is removed from the
    // transfer and discarded.
    HttpTransfer::Batch batch = transfer_->TakeBatch();
    if (abortRequested_ || IsDone()) return;
    if (batch.resumeNeeded) HttpNetworkThread::Instance().Resume(transfer_);
    // The head must become response_ before the fragments go out, since onFragments_ receives the
    // response.
    if (batch.head && !response_) {
        response_ = std::make_unique<HttpResponse>(std::move(*batch.head));
        state_ = HttpRequestState::Processing;
    }
    if (!batch.fragments.empty() && response_ && onFragments_) {
        onFragments_(*this, *response_, batch.fragments);
        // The callback may have called Abort, after which no progress may be reported.
        if (abortRequested_ || IsDone()) return;
    }
    // Progress goes out only when the count differs from the last one reported: two deliveries at
    // 4096 bytes call onProgress_ once.
    if (batch.received != reportedReceived_) {
        reportedReceived_ = batch.received;
        if (onProgress_) onProgress_(*this, batch.received, batch.length);
    }
}

void HttpRequest::DeliverFinished() {
    if (!transfer_) return;
    // Whatever arrived before the end goes out first, so fragments and progress precede completion.
    DeliverPending();
    // Moved out only now, because DeliverPending still needs transfer_. From here on a further
    // DeliverPending or DeliverFinished returns at once, so completion is not delivered twice.
    std::shared_ptr<HttpTransfer> transfer = std::move(transfer_);
    HttpTransfer::Outcome outcome = transfer->TakeOutcome();
    transfer->ReleaseOwner();
    attempts_ = outcome.attempts;
    errorMessage_ = outcome.error;
    // Without a response in the outcome, the one built earlier from the head stays.
    if (outcome.response) response_ = std::make_unique<HttpResponse>(std::move(*outcome.response));
    // An abort wins over the transfer's own result, even if the transfer ended before the Abort
    // command reached the network thread or a callback in DeliverPending asked for it.
    if (abortRequested_) {
        state_ = HttpRequestState::Aborted;
        if (errorMessage_.empty()) errorMessage_ = "aborted";
    } else {
        state_ = outcome.state;
    }
    // Called last, so the callback sees the final state, error and attempts; the response is null
    // if none ever arrived.
    if (onFinished_) onFinished_(*this, response_.get());
}

}  // namespace slg::platform
