// HttpResponse: what came back for a request: status, reason, header fields and, unless the body was
// streamed in fragments, the body bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpHeaders.h"

namespace slg::platform {

class HttpResponse {
  public:
    struct Parts {
        int statusCode = 0;
        std::string message;  // the reason phrase
        HttpHeaders headers;
        std::string body;
        bool streamed = false;
        std::int64_t contentLength = -1;  // -1 when the server did not say
    };

    explicit HttpResponse(Parts parts) : parts_(std::move(parts)) {}

    int StatusCode() const { return parts_.statusCode; }
    const std::string& Message() const { return parts_.message; }
    // 2xx or 304 (not modified).
    bool IsSuccess() const {
        return (parts_.statusCode >= 200 && parts_.statusCode < 300) || parts_.statusCode == 304;
    }
    const HttpHeaders& Headers() const { return parts_.headers; }
    std::optional<std::string> Header(std::string_view name) const { return parts_.headers.Get(name); }
    // The whole body; empty for a streamed request, whose bytes went out as fragments.
    const std::string& Body() const { return parts_.body; }
    std::string& MutableBody() { return parts_.body; }
    bool IsStreamed() const { return parts_.streamed; }
    std::int64_t ContentLength() const { return parts_.contentLength; }

  private:
    Parts parts_;
};

}  // namespace slg::platform
