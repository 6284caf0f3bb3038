// ScriptedHttpServer: a tiny HTTP/1.1 server on 127.0.0.1 whose answers a test writes by hand, for the
// answers a well-behaved resource server never gives (a range request answered with the whole file, a
// part that starts elsewhere). One connection per request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slg::testing {

class ScriptedHttpServer {
  public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
    };
    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // No Content-Length: the body runs until the connection closes, as a streaming server sends it.
        bool withoutLength = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "http://127.0.0.1:PORT/".
    std::string BaseUrl() const;
    std::vector<Request> Requests() const;

  private:
    void Serve();
    void Answer(int client);

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace slg::testing
