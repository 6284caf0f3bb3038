// EnvelopeEndpoints: decrypt, record, answer.
#include "devserver/EnvelopeEndpoints.h"

#include <stdexcept>

#include "startup/HttpEnvelope.h"

namespace slg::devserver {

// Keeps a reference to the answers, so the book must outlive this object and changes to it show in
// the next reply. The salt is a copy and stays fixed.
EnvelopeEndpoints::EnvelopeEndpoints(const AnswerBook& answers, std::string keySalt)
    : answers_(answers), keySalt_(std::move(keySalt)) {}

HttpReply EnvelopeEndpoints::StartupCheck(const IncomingRequest& request,
                                          std::int64_t localWallMillis) const {
    return Answer(request, request.body, answers_.StartupAnswer(), localWallMillis);
}

HttpReply EnvelopeEndpoints::PlatformService(const IncomingRequest& request,
                                             std::int64_t localWallMillis) const {
    // XOR scrambling undoes itself, so the same call turns the scrambled body back into a plain
    // envelope. From there both endpoints share Answer.
    return Answer(request, HttpEnvelope::Scramble(request.body), answers_.PlatformAnswer(request.path),
                  localWallMillis);
}

HttpReply EnvelopeEndpoints::Answer(const IncomingRequest& request, const std::string& envelope,
                                    const std::string& answerJson, std::int64_t localWallMillis) const {
    if (request.method != "POST") {
        auto reply = HttpReply::Text(405, "POST only\n");
        // HTTP requires a 405 reply to name the allowed methods.
        reply.headers.Set("Allow", "POST");
        return reply;
    }
    std::string decoded;
    try {
        // Parse reports an unreadable envelope with std::invalid_argument, which becomes a 400
        // reply with the reason instead of leaving the handler.
        decoded = HttpEnvelope::TrimNul(HttpEnvelope::Parse(envelope, keySalt_));
    } catch (const std::invalid_argument& error) {
        return HttpReply::Text(400, std::string("bad envelope: ") + error.what() + "\n");
    }
    // Has to precede the next test, since front() on an empty string is undefined.
    if (decoded.empty()) return HttpReply::Text(400, "empty envelope payload\n");
    // Every client form text starts with "&"; anything else means the key (the salt) does not match.
    if (decoded.front() != '&')
        return HttpReply::Text(400, "envelope payload is not a form text (key salt?)\n");

    HttpReply reply;
    reply.status = 200;
    reply.headers.Set("Content-Type", "application/json; charset=utf-8");
    // The answer is sealed with the same salt that opened the request. It is not scrambled, not
    // even for the platform services.
    reply.body = HttpEnvelope::Encode(answerJson, HttpEnvelope::FormatDt(localWallMillis), keySalt_);
    // Only a successful reply carries the decoded form text; the error replies above leave the
    // field unset.
    reply.decoded = std::move(decoded);
    return reply;
}

}  // namespace slg::devserver
