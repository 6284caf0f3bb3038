// IncomingRequest and HttpReply: one request as the services' handlers see it, and their answer.
// Plain data, so the handlers stay free of the network library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/net/HttpHeaders.h"

namespace slg::devserver {

struct IncomingRequest {
    std::uint64_t connection = 0;  // 1-based number of the connection it came on
    std::string method;            // "GET", "POST", ...
    std::string target;            // as sent, query included
    std::string path;              // the target without its query
    platform::HttpHeaders headers;
    std::string body;
};

// A slice of a file sent as the body, read as it goes out.
struct FileSlice {
    std::filesystem::path path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct HttpReply {
    unsigned status = 200;
    platform::HttpHeaders headers;
    std::string body;  // used when `file` is none
    std::optional<FileSlice> file;
    std::string decoded;  // what an envelope endpoint read from the request (for the log)

    std::uint64_t BodyLength() const { return file ? file->length : body.size(); }

    static HttpReply Text(unsigned status, std::string text);
};

}  // namespace slg::devserver
