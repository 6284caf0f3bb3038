// EnvelopeEndpoints: the start-up check endpoint and the platform service endpoints. Both read an
// encrypted envelope (the platform services' one XOR-scrambled on top) and answer a configured JSON
// in a fresh envelope of their own.
#pragma once

#include <cstdint>
#include <string>

#include "devserver/AnswerBook.h"
#include "devserver/HttpExchange.h"

namespace slg::devserver {

class EnvelopeEndpoints {
  public:
    EnvelopeEndpoints(const AnswerBook& answers, std::string keySalt);

    // POST "/g/slg/chk.jsp".
    HttpReply StartupCheck(const IncomingRequest& request, std::int64_t localWallMillis) const;
    // POST to one of AnswerBook::PlatformPaths().
    HttpReply PlatformService(const IncomingRequest& request, std::int64_t localWallMillis) const;

  private:
    HttpReply Answer(const IncomingRequest& request, const std::string& envelope,
                     const std::string& answerJson, std::int64_t localWallMillis) const;

    const AnswerBook& answers_;
    std::string keySalt_;
};

}  // namespace slg::devserver
