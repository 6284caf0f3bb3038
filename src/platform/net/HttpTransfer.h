// HttpTransfer: one sending of an HttpRequest through libcurl. Built on the main thread from the
// request's settings, driven by the network thread, and read back on the main thread in batches.
//
// Invariant: everything under `mutex_` is what the main thread may take; everything else belongs to
// the network thread while the transfer is running.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpRequestState.h"
#include "platform/net/HttpResponse.h"

namespace slg::platform {

class HttpRequest;

class HttpTransfer {
  public:
    // What the main thread takes between two drains.
    struct Batch {
        std::optional<HttpResponse::Parts> head;  // status and headers, once, before the first bytes
        std::vector<std::string> fragments;
        std::int64_t received = 0;
        std::int64_t length = -1;
        bool resumeNeeded = false;  // the network side paused for the main thread to catch up
    };
    struct Outcome {
        HttpRequestState state = HttpRequestState::Error;
        std::string error;
        std::optional<HttpResponse::Parts> response;
        int attempts = 0;
    };

    explicit HttpTransfer(std::shared_ptr<HttpRequest> owner);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    CURL* Easy() const { return easy_; }

    // --- network thread ---
    void OnStarted() { ++attempts_; }
    // True when this failure may be retried once: an idempotent request whose connection failed
    // before any answer arrived.
    bool ShouldRetry(CURLcode code) const;
    void ResetForRetry();
    void Complete(CURLcode code);
    void CompleteAborted();
    void ResumeIfPaused();

    // --- main thread ---
    Batch TakeBatch();
    Outcome TakeOutcome();
    void ReleaseOwner() { owner_.reset(); }

  private:
    static std::size_t WriteThunk(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t HeaderThunk(char* data, std::size_t size, std::size_t count, void* self);
    static int PrereqThunk(void* self, char*, char*, int, int);

    void Configure(const HttpRequest& request);
    std::size_t OnBody(const char* data, std::size_t size);
    std::size_t OnHeaderLine(std::string_view line);
    void PublishHeadOnce();
    void NotifyMain();
    HttpResponse::Parts ResponseParts();
    void PostOutcome(Outcome outcome);

    std::shared_ptr<HttpRequest> owner_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string requestBody_;
    bool streaming_ = false;
    bool idempotent_ = false;
    bool retryAllowed_ = false;
    std::size_t fragmentSize_ = 0;
    std::size_t maxPendingBytes_ = 0;
    std::int64_t maxBodyBytes_ = 0;  // 0: no limit

    // network thread
    bool connected_ = false;
    bool statusSeen_ = false;
    int statusCode_ = 0;
    std::string reason_;
    HttpHeaders responseHeaders_;
    std::string body_;
    std::string currentFragment_;
    std::int64_t bodyBytes_ = 0;  // of the current attempt
    bool bodyTooLarge_ = false;
    std::atomic<int> attempts_{0};

    // shared with the main thread
    std::mutex mutex_;
    bool headPublished_ = false;
    std::optional<HttpResponse::Parts> head_;
    std::deque<std::string> ready_;
    std::size_t readyBytes_ = 0;
    bool paused_ = false;
    std::int64_t received_ = 0;
    std::int64_t length_ = -1;
    std::optional<Outcome> outcome_;
    std::atomic<bool> deliveryPosted_{false};
};

}  // namespace slg::platform
