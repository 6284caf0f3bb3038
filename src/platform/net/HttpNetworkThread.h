// HttpNetworkThread: the one network thread. It owns the libcurl multi handle (and so the pool of
// kept-alive connections) and runs every HttpTransfer; other threads talk to it through commands.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace slg::platform {

class HttpTransfer;

class HttpNetworkThread {
  public:
    // Started on first use; stopped (in-flight transfers dropped without callbacks) at process exit.
    static HttpNetworkThread& Instance();

    HttpNetworkThread();
    ~HttpNetworkThread();
    HttpNetworkThread(const HttpNetworkThread&) = delete;
    HttpNetworkThread& operator=(const HttpNetworkThread&) = delete;

    void Start(std::shared_ptr<HttpTransfer> transfer);
    void Abort(std::shared_ptr<HttpTransfer> transfer);
    void Resume(std::shared_ptr<HttpTransfer> transfer);

  private:
    enum class CommandKind { Start, Abort, Resume };
    struct Command {
        CommandKind kind;
        std::shared_ptr<HttpTransfer> transfer;
    };

    void Enqueue(Command command);
    void Run();
    void ApplyCommands();
    void Add(const std::shared_ptr<HttpTransfer>& transfer);
    void HandleDone(CURL* easy, CURLcode code);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<Command> commands_;
    bool stopping_ = false;
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> active_;  // network thread only
    std::thread thread_;
};

}  // namespace slg::platform
