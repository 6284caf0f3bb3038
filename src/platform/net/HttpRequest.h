// HttpRequest: one HTTP(S) request run by the network thread (libcurl). Every callback runs on the main
// thread, when the frame loop drains MainThreadQueue::Main().
//
// Configure with the setters, then Send() once. The network side keeps the request alive until its
// finished callback has run, so a caller may drop its own reference after sending.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpRequestState.h"
#include "platform/net/HttpResponse.h"

namespace slg::platform {

class HttpTransfer;

enum class HttpMethod { Get, Head, Post };

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
  public:
    // Called once, when the request reached a final state. `response` is none when no status line
    // arrived (refused connection, time-out before an answer, abort before an answer).
    using FinishedCallback = std::function<void(HttpRequest& request, HttpResponse* response)>;
    // Streamed requests: each batch of fragments, in arrival order. Every fragment has the chosen size
    // except the last one of the body. The body of any status comes this way (a 416 or 404 text too),
    // so a caller that stores bytes checks `response` first. When the request fails, fragments not yet
    // handed over are dropped; what was handed over stays valid, in order, for resuming.
    using FragmentsCallback = std::function<void(HttpRequest& request, HttpResponse& response,
                                                 std::vector<std::string>& fragments)>;
    // Bytes of the body received so far and its announced length (-1 when unknown).
    using ProgressCallback =
        std::function<void(HttpRequest& request, std::int64_t received, std::int64_t length)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};
    static constexpr std::size_t kDefaultFragmentSize = 4096;

    // Throws std::invalid_argument unless `url` is an absolute http:// or https:// URL.
    static std::shared_ptr<HttpRequest> Create(std::string url, HttpMethod method = HttpMethod::Get,
                                               FinishedCallback onFinished = {});
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // --- configuration (before Send; afterwards std::logic_error) ---
    void SetMethod(HttpMethod method);
    // Replaces any field of that name. Throws std::invalid_argument for a malformed name or value.
    void SetHeader(std::string name, std::string value);
    void AddHeader(std::string name, std::string value);
    void RemoveHeader(std::string_view name);
    // The request body (POST).
    void SetRawData(std::string body);
    // Longest time for the whole request; zero means no limit. Default: 60 s, except for streamed
    // requests, which have no total limit unless one is set (their callers watch for stalls).
    void SetTimeout(std::chrono::milliseconds timeout);
    // Longest time to establish the connection (TCP and, for https, TLS). Default 20 s.
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    // Off: "Connection: close" and a fresh connection that is not kept. Default on.
    void SetKeepAlive(bool keepAlive);
    // On: "Cache-Control: no-cache" and "Pragma: no-cache" go with the request.
    void SetDisableCache(bool disable);
    // "Range: bytes=from-" or "bytes=from-to".
    void SetRange(std::int64_t from, std::optional<std::int64_t> to = std::nullopt);
    // Streamed: the body goes to the fragments callback in pieces of `fragmentSize` bytes and is never
    // kept whole. The network thread pauses the transfer while too many fragments wait for the main
    // thread, so memory stays bounded whatever the file size.
    void SetUseStreaming(bool streaming);
    void SetStreamFragmentSize(std::size_t fragmentSize);
    // One automatic retry of a GET or HEAD whose connection failed before any answer. Default on.
    void SetAutoRetry(bool retry);
    // The most body bytes the request takes; 0 (the default) sets no limit. An answer whose
    // Content-Length says more is refused, one that sends more is cut off: either ends in state Error.
    void SetMaxBodySize(std::int64_t bytes);
    // Certificate authorities for https (PEM file); empty uses the system store. Peer and host name
    // verification are always on.
    void SetCaFile(std::string path);
    // Main thread only; used by requests that name no CA file of their own.
    static void SetDefaultCaFile(std::string path);

    void SetOnFinished(FinishedCallback callback) { onFinished_ = std::move(callback); }
    void SetOnFragments(FragmentsCallback callback) { onFragments_ = std::move(callback); }
    void SetOnProgress(ProgressCallback callback) { onProgress_ = std::move(callback); }

    // --- running ---
    // Hands the request to the network thread. Throws std::logic_error when sent before.
    void Send();
    // Stops the request. No fragments or progress are delivered after this call; the finished callback
    // follows with state Aborted (unless the request had already finished).
    void Abort();

    // --- results (main thread) ---
    HttpRequestState State() const { return state_; }
    const char* StateName() const { return HttpRequestStateName(state_); }
    bool IsDone() const { return IsFinalState(state_); }
    HttpResponse* Response() const { return response_.get(); }
    // The network error text of a failed request.
    const std::string& ErrorMessage() const { return errorMessage_; }
    // How many times the request went out (2 after an automatic retry).
    int Attempts() const { return attempts_; }

    const std::string& Url() const { return url_; }
    HttpMethod Method() const { return method_; }
    const HttpHeaders& Headers() const { return headers_; }
    const std::string& RawData() const { return body_; }
    bool IsStreamed() const { return streaming_; }
    std::size_t StreamFragmentSize() const { return fragmentSize_; }
    bool KeepAlive() const { return keepAlive_; }
    bool DisableCache() const { return disableCache_; }
    bool AutoRetry() const { return autoRetry_; }
    std::int64_t MaxBodySize() const { return maxBodySize_; }
    std::chrono::milliseconds Timeout() const;
    std::chrono::milliseconds ConnectTimeout() const { return connectTimeout_; }
    const std::string& CaFile() const;

  private:
    friend class HttpTransfer;
    HttpRequest(std::string url, HttpMethod method, FinishedCallback onFinished);

    void RequireNotSent() const;
    // Main-thread deliveries from the transfer.
    void DeliverPending();
    void DeliverFinished();

    std::string url_;
    HttpMethod method_;
    HttpHeaders headers_;
    std::string body_;
    std::optional<std::chrono::milliseconds> timeout_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    bool keepAlive_ = true;
    bool disableCache_ = false;
    bool streaming_ = false;
    bool autoRetry_ = true;
    std::int64_t maxBodySize_ = 0;
    std::size_t fragmentSize_ = kDefaultFragmentSize;
    std::string caFile_;

    FinishedCallback onFinished_;
    FragmentsCallback onFragments_;
    ProgressCallback onProgress_;

    HttpRequestState state_ = HttpRequestState::Initial;
    bool abortRequested_ = false;
    std::shared_ptr<HttpTransfer> transfer_;
    std::unique_ptr<HttpResponse> response_;
    std::string errorMessage_;
    std::int64_t reportedReceived_ = -1;
    int attempts_ = 0;
};

}  // namespace slg::platform
