// HttpTransfer: libcurl easy-handle set-up, the body and header callbacks, fragmenting and outcomes.
#include "platform/net/HttpTransfer.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/base/MainThreadQueue.h"
#include "platform/base/TextUtil.h"
#include "platform/net/HttpRequest.h"

namespace slg::platform {

namespace {

// Fragments waiting for the main thread are capped at this many bytes (or four fragments, when they
// are larger); past it the transfer pauses. A frame loop at 30 fps still drains over 100 MiB/s.
constexpr std::size_t kPendingBytesCap = 4 * 1024 * 1024;

// Around a header line and its parts: blanks and tabs before; blanks, tabs and the line end after.
constexpr std::string_view kLeadingHeaderSpace = " \t";
constexpr std::string_view kTrailingHeaderSpace = " \t\r\n";

// Gives -1, the same value as for an absent field, to anything but a whole non-negative number.
// "1234" yields 1234. "12, 12" stops at the comma, so `ptr` falls short of the end and the result
// is -1, as it is for "-5" or a number too large for 64 bits.
std::int64_t ParseLength(const std::optional<std::string>& text) {
    if (!text) return -1;
    std::int64_t value = -1;
    const auto view = Trim(*text, kLeadingHeaderSpace, kTrailingHeaderSpace);
    auto [ptr, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || ptr != view.data() + view.size() || value < 0) return -1;
    return value;
}

}  // namespace

// Holding `owner_` keeps the request alive until ReleaseOwner() or destruction. A constructor that
// throws gets no destructor call, so the catch block frees the handle and the partly built header
// list itself.
HttpTransfer::HttpTransfer(std::shared_ptr<HttpRequest> owner) : owner_(std::move(owner)) {
    easy_ = curl_easy_init();
    if (easy_ == nullptr) throw std::runtime_error("curl_easy_init failed");
    try {
        Configure(*owner_);
    } catch (...) {
        curl_slist_free_all(headerList_);
        curl_easy_cleanup(easy_);
        throw;
    }
}

HttpTransfer::~HttpTransfer() {
    // The handle still points at the header list, so it goes first.
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

void HttpTransfer::Configure(const HttpRequest& request) {
    streaming_ = request.IsStreamed();
    // A size of 0 would make `take` 0 in OnBody, and its loop would not advance.
    fragmentSize_ = std::max<std::size_t>(1, request.StreamFragmentSize());
    // With 4096-byte fragments the cap stays at 4 MiB; with 2 MiB fragments it becomes 8 MiB, so
    // that large pieces can still queue up.
    maxPendingBytes_ = std::max(kPendingBytesCap, 4 * fragmentSize_);
    idempotent_ = request.Method() != HttpMethod::Post;
    retryAllowed_ = request.AutoRetry() && idempotent_;
    maxBodyBytes_ = request.MaxBodySize();

    curl_easy_setopt(easy_, CURLOPT_URL, request.Url().c_str());
    // Lets code that holds just the easy handle get back to this object through CURLINFO_PRIVATE.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for time-outs, which would not suit a process with several
    // threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Applies to the target of each redirect, so a server cannot send the request on to another
    // scheme such as ftp or file.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Loopback never goes through a proxy named in the environment.
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "slgshell/1.0");
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.CaFile().empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, request.CaFile().c_str());
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout().count()));
    // Zero means different things in these two options: no limit for the whole request, but
    // libcurl's built-in default for connecting.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeout().count()));
    // libcurl writes into this buffer while the transfer runs, so it is a member that lives as
    // long as the handle.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // An announced length above the limit is refused before any of the body is taken.
    if (maxBodyBytes_ > 0)
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));

    switch (request.Method()) {
        case HttpMethod::Get:
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            // CURLOPT_POSTFIELDS keeps the pointer without copying, so the bytes must stay in a
            // member, unchanged, until the transfer is over. The explicit size lets the body
            // contain zero bytes.
            requestBody_ = request.RawData();
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, requestBody_.data());
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(requestBody_.size()));
            break;
    }

    // A copy, so the fields added below do not show up in the request's own Headers().
    HttpHeaders headers = request.Headers();
    if (!request.KeepAlive()) {
        curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
        // FRESH_CONNECT avoids taking a pooled connection; FORBID_REUSE keeps this one from
        // entering the pool afterwards.
        curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
        headers.Set("Connection", "close");
    }
    if (request.DisableCache()) {
        if (!headers.Has("Cache-Control")) headers.Add("Cache-Control", "no-cache");
        if (!headers.Has("Pragma")) headers.Add("Pragma", "no-cache");
    }
    auto append = [this](const std::string& line) {
        // On failure curl_slist_append returns null and leaves the old list intact. Assigning
        // `headerList_` after the check keeps that list reachable for the constructor's clean-up.
        curl_slist* grown = curl_slist_append(headerList_, line.c_str());
        if (grown == nullptr) throw std::runtime_error("out of memory for request headers");
        headerList_ = grown;
    };
    for (const auto& [name, value] : headers.Fields()) {
        // "Name;" is libcurl's spelling of a field with an empty value ("Name:" would remove it).
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // Bodies go out at once; waiting for "100 Continue" only costs a round trip. ("Expect:" removes
    // the field libcurl would add.)
    if (!headers.Has("Expect")) append("Expect:");
    // A body goes out with the type its caller named, or with none (libcurl would add a form type).
    if (request.Method() == HttpMethod::Post && !headers.Has("Content-Type")) append("Content-Type:");
    // libcurl stores the pointer, not a copy, so the list must outlive the handle's use of it.
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);

    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::WriteThunk);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::HeaderThunk);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpTransfer::PrereqThunk);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
}

// libcurl needs a plain function, so `self` carries the object. A return value that differs from
// the bytes offered, other than the pause code, ends the transfer with a write error.
std::size_t HttpTransfer::WriteThunk(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<HttpTransfer*>(self)->OnBody(data, size * count);
}

std::size_t HttpTransfer::HeaderThunk(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<HttpTransfer*>(self)->OnHeaderLine(std::string_view(data, size * count));
}

int HttpTransfer::PrereqThunk(void* self, char*, char*, int, int) {
    // The connection (with TLS) is up and the request is about to go: from here a time-out is a
    // time-out of the request, not of the connection.
    static_cast<HttpTransfer*>(self)->connected_ = true;
    return CURL_PREREQFUNC_OK;
}

// Called for each header line, the status line and the closing blank line included. "HTTP/1.1 404
// Not Found" gives status 404 and reason "Not Found"; "HTTP/2 200" has no second space and leaves
// the reason empty.
std::size_t HttpTransfer::OnHeaderLine(std::string_view line) {
    // Taken before trimming: reporting the shorter length would make libcurl fail the transfer.
    const std::size_t consumed = line.size();
    line = Trim(line, kLeadingHeaderSpace, kTrailingHeaderSpace);
    if (line.starts_with("HTTP/")) {
        // A new response starts (after 100 Continue or a redirect): forget the previous one's fields.
        responseHeaders_.Clear();
        statusSeen_ = true;
        const auto firstSpace = line.find(' ');
        // std::from_chars leaves its target untouched when it finds no number, so a malformed
        // status line ends up as 0.
        statusCode_ = 0;
        reason_.clear();
        if (firstSpace != std::string_view::npos) {
            auto rest = line.substr(firstSpace + 1);
            std::from_chars(rest.data(), rest.data() + rest.size(), statusCode_);
            const auto secondSpace = rest.find(' ');
            if (secondSpace != std::string_view::npos)
                reason_ = std::string(
                    Trim(rest.substr(secondSpace + 1), kLeadingHeaderSpace, kTrailingHeaderSpace));
        }
    } else if (!line.empty()) {
        // Splits at the first colon, so "X-At: 10:30" keeps "10:30" as its value. Lines without a
        // colon are skipped.
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            responseHeaders_.Add(
                std::string(Trim(line.substr(0, colon), kLeadingHeaderSpace, kTrailingHeaderSpace)),
                std::string(Trim(line.substr(colon + 1), kLeadingHeaderSpace, kTrailingHeaderSpace)));
        }
    }
    return consumed;
}

HttpResponse::Parts HttpTransfer::ResponseParts() {
    HttpResponse::Parts parts;
    parts.statusCode = statusCode_;
    parts.message = reason_;
    parts.headers = responseHeaders_;
    parts.streamed = streaming_;
    parts.contentLength = ParseLength(responseHeaders_.Get("Content-Length"));
    return parts;
}

// Runs at the first body bytes, when the header fields are complete. The flag stays set after the
// main thread has taken `head_`, so the head is not handed over a second time.
void HttpTransfer::PublishHeadOnce() {
    std::lock_guard lock(mutex_);
    if (headPublished_) return;
    headPublished_ = true;
    head_ = ResponseParts();
    length_ = head_->contentLength;
}

// Takes all of `size` or nothing. The pause check comes before any counting because paused bytes
// are offered again and would otherwise count twice. It looks at what already waits, so the queue
// can pass the cap by about one call's data.
std::size_t HttpTransfer::OnBody(const char* data, std::size_t size) {
    if (streaming_) {
        std::lock_guard lock(mutex_);
        if (readyBytes_ >= maxPendingBytes_) {
            // Nothing consumed: libcurl hands the same bytes again once resumed.
            paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
    }
    PublishHeadOnce();
    // Reaching the limit exactly is allowed: with a limit of 1000 and 900 bytes taken, 100 more
    // pass and 101 end the transfer.
    if (maxBodyBytes_ > 0 && bodyBytes_ + static_cast<std::int64_t>(size) > maxBodyBytes_) {
        // More than the caller can use (an endless or lying answer): taking nothing ends the transfer.
        bodyTooLarge_ = true;
        return 0;
    }
    bodyBytes_ += static_cast<std::int64_t>(size);
    if (!streaming_) {
        body_.append(data, size);
    } else {
        // Fragments are cut outside the lock, so the main thread does not wait for the copying.
        // With a size of 4096, 10000 bytes make two fragments and leave 1808 bytes in
        // `currentFragment_` for the next call.
        std::vector<std::string> completed;
        std::size_t offset = 0;
        while (offset < size) {
            const std::size_t take = std::min(fragmentSize_ - currentFragment_.size(), size - offset);
            currentFragment_.append(data + offset, take);
            offset += take;
            if (currentFragment_.size() == fragmentSize_) {
                completed.push_back(std::move(currentFragment_));
                // A moved-from string has unspecified content, and the size test above relies on
                // starting from empty.
                currentFragment_ = std::string();
                currentFragment_.reserve(fragmentSize_);
            }
        }
        std::lock_guard lock(mutex_);
        for (auto& fragment : completed) {
            readyBytes_ += fragment.size();
            ready_.push_back(std::move(fragment));
        }
    }
    {
        std::lock_guard lock(mutex_);
        received_ += static_cast<std::int64_t>(size);
    }
    NotifyMain();
    return size;
}

// Folds many body calls into one posted delivery: while the flag is set, the delivery already
// queued will pick up the new data too. Call it after the data is stored and `mutex_` is released.
void HttpTransfer::NotifyMain() {
    if (deliveryPosted_.exchange(true)) return;
    MainThreadQueue::Main().Post([owner = owner_] { owner->DeliverPending(); });
}

bool HttpTransfer::ShouldRetry(CURLcode code) const {
    // OnStarted() has counted the failed attempt, so the first failure sees 1 and may retry, while
    // the second sees 2 and may not.
    if (!retryAllowed_ || attempts_ > 1 || statusSeen_) return false;
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return true;
        default:
            return false;
    }
}

// Leaves `attempts_` alone, since ShouldRetry relies on it to stop after the second attempt. The
// error text is cleared so that Complete() cannot report the first attempt's message.
void HttpTransfer::ResetForRetry() {
    connected_ = false;
    statusSeen_ = false;
    statusCode_ = 0;
    reason_.clear();
    responseHeaders_.Clear();
    body_.clear();
    currentFragment_.clear();
    bodyBytes_ = 0;
    errorBuffer_[0] = '\0';
}

void HttpTransfer::Complete(CURLcode code) {
    Outcome outcome;
    outcome.attempts = attempts_;
    if (code == CURLE_OK) {
        // A 404 or 500 lands here as well, because libcurl is not told to treat such statuses as
        // errors.
        outcome.state = HttpRequestState::Finished;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        outcome.state = connected_ ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut;
    } else {
        outcome.state = HttpRequestState::Error;
    }
    // Tested first because a cut-off body reaches this point as a general write error, whose text
    // would hide the real cause. The state is already Error by then.
    if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "the body exceeds " + std::to_string(maxBodyBytes_) + " bytes";
    } else if (code != CURLE_OK) {
        outcome.error =
            errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
    }
    if (statusSeen_) {
        // Attached to failures too, so a time-out in mid-body still shows status and headers,
        // along with the part of an unstreamed body that arrived.
        outcome.response = ResponseParts();
        if (!streaming_) outcome.response->body = std::move(body_);
    }
    {
        std::lock_guard lock(mutex_);
        if (code == CURLE_OK) {
            // The short last fragment, such as the 1808 bytes left of 10000. A body that ends on a
            // fragment boundary adds none. The tail must be queued before the outcome is posted.
            if (!currentFragment_.empty()) {
                readyBytes_ += currentFragment_.size();
                ready_.push_back(std::move(currentFragment_));
            }
        } else {
            // A failed body's undelivered bytes are dropped: the caller resumes from what it stored.
            ready_.clear();
            readyBytes_ = 0;
        }
        currentFragment_.clear();
    }
    PostOutcome(std::move(outcome));
}

void HttpTransfer::CompleteAborted() {
    Outcome outcome;
    outcome.attempts = attempts_;
    outcome.state = HttpRequestState::Aborted;
    outcome.error = "aborted";
    if (statusSeen_) outcome.response = ResponseParts();
    {
        std::lock_guard lock(mutex_);
        ready_.clear();
        readyBytes_ = 0;
    }
    PostOutcome(std::move(outcome));
}

// The outcome is stored before the post, so DeliverFinished() finds it. This post does not go
// through `deliveryPosted_`, so a pending delivery cannot swallow it.
void HttpTransfer::PostOutcome(Outcome outcome) {
    {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
    }
    MainThreadQueue::Main().Post([owner = owner_] { owner->DeliverFinished(); });
}

void HttpTransfer::ResumeIfPaused() {
    bool wasPaused = false;
    {
        std::lock_guard lock(mutex_);
        wasPaused = paused_;
        paused_ = false;
    }
    // Called without the lock and after `paused_` is cleared: libcurl may call OnBody from inside
    // this call, which locks `mutex_` and may pause again.
    if (wasPaused) curl_easy_pause(easy_, CURLPAUSE_CONT);
}

HttpTransfer::Batch HttpTransfer::TakeBatch() {
    // Cleared before the data is taken. Bytes that arrive later then post a new delivery; clearing
    // it afterwards could leave them waiting with none queued.
    deliveryPosted_ = false;
    Batch batch;
    std::lock_guard lock(mutex_);
    if (head_) {
        batch.head = std::move(head_);
        // A moved-from optional still counts as filled, so without the reset the next batch would
        // carry an emptied head.
        head_.reset();
    }
    batch.fragments.reserve(ready_.size());
    for (auto& fragment : ready_) batch.fragments.push_back(std::move(fragment));
    ready_.clear();
    readyBytes_ = 0;
    batch.received = received_;
    batch.length = length_;
    // Reported but left set: ResumeIfPaused() clears it on the network thread, where the handle
    // may be used. `readyBytes_` is 0 by now, so the resumed write passes the cap check.
    batch.resumeNeeded = paused_;
    return batch;
}

HttpTransfer::Outcome HttpTransfer::TakeOutcome() {
    std::lock_guard lock(mutex_);
    // With no outcome stored, the caller gets the default one: state Error, no text, no response
    // and 0 attempts.
    Outcome outcome = outcome_ ? std::move(*outcome_) : Outcome{};
    outcome_.reset();
    return outcome;
}

}  // namespace slg::platform
