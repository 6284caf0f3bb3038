// HttpRecorder: records every callback of an HttpRequest (and on which thread it ran), and runs a
// request to its end on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "support/MainThreadPump.h"

namespace slg::test {

// Collects what an HttpRequest reports through its callbacks into one shared record. Record
// installs three callbacks that each hold a shared_ptr to it, so the record stays valid for late
// calls even if the test has let go of it. RunToEnd installs them, sends, and drains the
// main-thread queue until the finished flag is set or the limit passes. The thread that calls
// Record counts as the main thread, so it has to be called there.
struct HttpRecord {
    bool finished = false;
    int finishedCalls = 0;
    bool hadResponse = false;
    int status = 0;
    std::string body;
    std::vector<std::string> fragments;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    bool offMainThread = false;
    platform::HttpRequestState stateInFragments = platform::HttpRequestState::Initial;

    std::string Joined() const {
        std::string all;
        for (const auto& f : fragments) all += f;
        return all;
    }
};

// Installs recording callbacks on `request` (before Send).
inline std::shared_ptr<HttpRecord> Record(platform::HttpRequest& request) {
    auto record = std::make_shared<HttpRecord>();
    const auto mainThread = std::this_thread::get_id();
    request.SetOnFinished([record, mainThread](platform::HttpRequest&, platform::HttpResponse* response) {
        // The flag is only ever or-ed, so one callback on a wrong thread stays visible whatever
        // the later ones do.
        record->offMainThread |= std::this_thread::get_id() != mainThread;
        record->finished = true;
        // A second finish would not show in the flag above; a count of 2 does.
        ++record->finishedCalls;
        record->hadResponse = response != nullptr;
        // A null response leaves status at 0 and body empty, and hadResponse tells this apart from
        // an empty answer.
        if (response) {
            record->status = response->StatusCode();
            record->body = response->Body();
        }
    });
    request.SetOnFragments([record, mainThread](platform::HttpRequest& r, platform::HttpResponse&,
                                                std::vector<std::string>& fragments) {
        record->offMainThread |= std::this_thread::get_id() != mainThread;
        record->stateInFragments = r.State();
        // The texts are moved out, so the vector handed in keeps its size but no longer its
        // contents.
        for (auto& f : fragments) record->fragments.push_back(std::move(f));
    });
    request.SetOnProgress(
        [record, mainThread](platform::HttpRequest&, std::int64_t received, std::int64_t length) {
            record->offMainThread |= std::this_thread::get_id() != mainThread;
            record->progress.emplace_back(received, length);
        });
    return record;
}

// Sends and pumps the main-thread queue until the finished callback ran.
inline std::shared_ptr<HttpRecord> RunToEnd(const std::shared_ptr<platform::HttpRequest>& request,
                                            std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    auto record = Record(*request);
    request->Send();
    // The limit can pass first; the record then comes back with finished still false, which the
    // caller has to check.
    PumpUntil([&] { return record->finished; }, limit);
    return record;
}

}  // namespace slg::test
