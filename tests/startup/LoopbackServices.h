// LoopbackServices: the local game services started in-process on 127.0.0.1 (a free port) over a
// temporary resource root, plus a frame pump that drains the main-thread queue until a condition holds.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "devserver/AnswerBook.h"
#include "devserver/DevServer.h"
#include "devserver/FaultPlan.h"
#include "devserver/RequestLog.h"
#include "support/ScratchFolder.h"

namespace slg::test {

class LoopbackServices {
  public:
    // Serves a fresh temporary folder, or `root` when given.
    explicit LoopbackServices(const std::filesystem::path& root = {});
    ~LoopbackServices();

    devserver::DevServer& Server() { return *server_; }
    std::string BaseUrl() const { return server_->BaseUrl(); }
    devserver::RequestLog& Requests() { return server_->Requests(); }
    devserver::FaultPlan& Faults() { return server_->Faults(); }
    devserver::AnswerBook& Answers() { return server_->Answers(); }
    // Writes a file below the resource root.
    void ServeFile(const std::string& relative, const std::string& bytes) { root_.Write(relative, bytes); }

    // Paths of the requests received so far, in order, for one path prefix ("" for all).
    std::vector<std::string> Paths(const std::string& prefix = "") const;

    // A URL on 127.0.0.1 where nothing listens (connections are refused).
    static std::string RefusingUrl();

  private:
    ScratchFolder root_;
    std::unique_ptr<devserver::DevServer> server_;
};

// Drains the main-thread queue, frame after frame, until `done` holds or `limit` of real time passed.
// Returns whether `done` held. `frame` (when set) runs after each drain, e.g. to step an engine.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
               const std::function<void()>& frame = {});
// Drains for `duration` of real time, whatever happens.
void PumpFor(std::chrono::milliseconds duration, const std::function<void()>& frame = {});

}  // namespace slg::test
