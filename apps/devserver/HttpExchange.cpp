// HttpReply helpers.
#include "devserver/HttpExchange.h"

namespace slg::devserver {

// Moves the text into the body and leaves `file` unset, so BodyLength() counts the body.
HttpReply HttpReply::Text(unsigned status, std::string text) {
    HttpReply reply;
    reply.status = status;
    reply.headers.Set("Content-Type", "text/plain; charset=utf-8");
    reply.body = std::move(text);
    return reply;
}

}  // namespace slg::devserver
