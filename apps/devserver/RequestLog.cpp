// RequestLog: a locked list in arrival order.
#include "devserver/RequestLog.h"

namespace slg::devserver {

// Keeps the received requests in arrival order behind one mutex. Add stores a record and returns
// the id that Finish later needs to fill in the outcome. Readers get copies, so they can go on
// inspecting them while other threads add or clear.
std::uint64_t RequestLog::Add(RequestRecord record) {
    std::lock_guard lock(mutex_);
    record.id = nextId_++;
    records_.push_back(std::move(record));
    return records_.back().id;
}

void RequestLog::Finish(std::uint64_t id, unsigned status, std::uint64_t bodyBytesSent, std::string decoded) {
    std::lock_guard lock(mutex_);
    // Searched from the newest end, where a request added a moment ago is found soonest. An id
    // that is gone, after Clear for instance, changes nothing.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->id != id) continue;
        it->status = status;
        it->bodyBytesSent = bodyBytesSent;
        it->decoded = std::move(decoded);
        return;
    }
}

std::vector<RequestRecord> RequestLog::Snapshot() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<RequestRecord> RequestLog::ForPath(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RequestRecord> matching;
    for (const auto& record : records_) {
        if (record.path == path) matching.push_back(record);
    }
    return matching;
}

std::size_t RequestLog::Size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    // nextId_ runs on, so a late Finish for a cleared request cannot hit a newer record.
    records_.clear();
}

}  // namespace slg::devserver
