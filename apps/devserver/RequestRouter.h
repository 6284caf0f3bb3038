// RequestRouter: which service answers a request (envelope endpoints, else the resource files).
#pragma once

#include <filesystem>
#include <string>

#include "devserver/AnswerBook.h"
#include "devserver/EnvelopeEndpoints.h"
#include "devserver/HttpExchange.h"
#include "devserver/ResourceFiles.h"

namespace slg::devserver {

class RequestRouter {
  public:
    RequestRouter(const AnswerBook& answers, std::string keySalt, std::filesystem::path root);

    HttpReply Route(const IncomingRequest& request, std::int64_t localWallMillis) const;

  private:
    HttpReply ServeFile(const IncomingRequest& request) const;

    EnvelopeEndpoints envelopes_;
    ResourceFiles files_;
};

}  // namespace slg::devserver
