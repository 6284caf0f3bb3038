// RequestLog: every request the services received, for tests to inspect (headers, bodies, decoded
// envelope payloads, the answer's status and how many body bytes went out).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HttpHeaders.h"

namespace slg::devserver {

struct RequestRecord {
    std::uint64_t id = 0;
    std::uint64_t connection = 0;
    std::string method;
    std::string target;
    std::string path;
    platform::HttpHeaders headers;
    std::string body;
    std::string decoded;
    std::string fault;    // the fault rule applied, in its text form
    unsigned status = 0;  // 0 until answered (or when no answer was sent)
    std::uint64_t bodyBytesSent = 0;
};

class RequestLog {
  public:
    std::uint64_t Add(RequestRecord record);
    void Finish(std::uint64_t id, unsigned status, std::uint64_t bodyBytesSent, std::string decoded);
    std::vector<RequestRecord> Snapshot() const;
    // Records whose path equals `path`.
    std::vector<RequestRecord> ForPath(const std::string& path) const;
    std::size_t Size() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<RequestRecord> records_;
    std::uint64_t nextId_ = 1;
};

}  // namespace slg::devserver
