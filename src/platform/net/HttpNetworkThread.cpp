// HttpNetworkThread: command queue, curl_multi_poll loop and completion handling.
#include "platform/net/HttpNetworkThread.h"

#include <stdexcept>

#include "platform/net/HttpTransfer.h"
#include "platform/base/Log.h"
#include "platform/base/MainThreadQueue.h"

namespace slg::platform {

namespace {
// Connections kept per host; the download engine fetches one bundle at a time, scripts a few more.
constexpr long kMaxConnectionsPerHost = 6;
// The loop wakes at least this often even when libcurl names no earlier deadline.
constexpr int kPollMillis = 1000;
}  // namespace

HttpNetworkThread& HttpNetworkThread::Instance() {
    // The main-thread queue must outlive this thread, which posts to it until it stops.
    MainThreadQueue::Main();
    static HttpNetworkThread instance;
    return instance;
}

HttpNetworkThread::HttpNetworkThread() {
    // The static keeps the result for the process: libcurl is initialised once, and after a
    // failure each later construction throws again.
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (globalInit != CURLE_OK) throw std::runtime_error("curl_global_init failed");
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
    // Started last, because Run uses multi_ at once.
    thread_ = std::thread([this] { Run(); });
}

// The wakeup ends a poll that could otherwise last kPollMillis. Only after the join may this
// thread touch active_. Commands still queued are dropped unapplied, and the easy handles leave
// the multi handle before it is cleaned up, as libcurl requires.
HttpNetworkThread::~HttpNetworkThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
    curl_multi_cleanup(multi_);
}

void HttpNetworkThread::Start(std::shared_ptr<HttpTransfer> transfer) {
    Enqueue({CommandKind::Start, std::move(transfer)});
}

void HttpNetworkThread::Abort(std::shared_ptr<HttpTransfer> transfer) {
    Enqueue({CommandKind::Abort, std::move(transfer)});
}

void HttpNetworkThread::Resume(std::shared_ptr<HttpTransfer> transfer) {
    Enqueue({CommandKind::Resume, std::move(transfer)});
}

// Callable from any thread, since curl_multi_wakeup is made for that. The command is queued before
// the wakeup so that the woken loop finds it; a wakeup that arrives between two polls makes the
// next one return at once, so no command waits out the time-out.
void HttpNetworkThread::Enqueue(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
}

void HttpNetworkThread::Run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        ApplyCommands();
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            // Removing the easy handle invalidates the message, so HandleDone gets the handle and
            // the result by value.
            if (message->msg == CURLMSG_DONE) HandleDone(message->easy_handle, message->data.result);
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMillis, nullptr);
    }
}

// The batch is swapped out so that the mutex is free while commands run; a command queued
// meanwhile waits for the next pass.
void HttpNetworkThread::ApplyCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
    }
    for (auto& command : commands) {
        CURL* easy = command.transfer->Easy();
        // Looked up anew for each command, so an Abort queued right after its Start in the same
        // batch finds the transfer active.
        const bool isActive = active_.count(easy) != 0;
        switch (command.kind) {
            case CommandKind::Start:
                Add(command.transfer);
                break;
            case CommandKind::Abort:
                // A transfer that already finished has left active_, so a late Abort does not
                // complete it a second time.
                if (isActive) {
                    curl_multi_remove_handle(multi_, easy);
                    active_.erase(easy);
                    command.transfer->CompleteAborted();
                }
                break;
            case CommandKind::Resume:
                if (isActive) command.transfer->ResumeIfPaused();
                break;
        }
    }
}

// Used for first starts and retries alike. active_ gets the transfer only once libcurl has
// accepted the handle; a refused one is completed at once, without asking ShouldRetry.
void HttpNetworkThread::Add(const std::shared_ptr<HttpTransfer>& transfer) {
    transfer->OnStarted();
    const CURLMcode added = curl_multi_add_handle(multi_, transfer->Easy());
    if (added != CURLM_OK) {
        Log::ErrorF("http: cannot start request: {}", curl_multi_strerror(added));
        transfer->Complete(CURLE_FAILED_INIT);
        return;
    }
    active_[transfer->Easy()] = transfer;
}

void HttpNetworkThread::HandleDone(CURL* easy, CURLcode code) {
    auto found = active_.find(easy);
    if (found == active_.end()) return;
    // This copy keeps the transfer alive once its map entry is erased. The handle must also be off
    // the multi handle before a retry can add it again.
    auto transfer = found->second;
    curl_multi_remove_handle(multi_, easy);
    active_.erase(found);
    if (transfer->ShouldRetry(code)) {
        transfer->ResetForRetry();
        Add(transfer);
        return;
    }
    transfer->Complete(code);
}

}  // namespace slg::platform
