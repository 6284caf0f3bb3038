// RequestRouter: routing, and the resource server's answers (200, 206, 416, 403, 404, 405).
#include "devserver/RequestRouter.h"

#include "devserver/ByteRange.h"

namespace slg::devserver {

// Chooses the answer from the request path alone: the startup check first, then the platform
// paths, both answered by envelopes_, and any other path as a file below the root. File answers
// carry a FileSlice (path, offset, length) instead of the bytes, so reading the file is left to
// whoever sends the reply. Routing changes no member.
RequestRouter::RequestRouter(const AnswerBook& answers, std::string keySalt, std::filesystem::path root)
    : envelopes_(answers, std::move(keySalt)), files_(std::move(root)) {}

HttpReply RequestRouter::Route(const IncomingRequest& request, std::int64_t localWallMillis) const {
    if (request.path == AnswerBook::kStartupCheckPath)
        return envelopes_.StartupCheck(request, localWallMillis);
    if (AnswerBook::IsPlatformPath(request.path)) return envelopes_.PlatformService(request, localWallMillis);
    return ServeFile(request);
}

HttpReply RequestRouter::ServeFile(const IncomingRequest& request) const {
    // HEAD gets the same reply as GET, slice included; leaving out the body is up to the sender.
    if (request.method != "GET" && request.method != "HEAD") {
        auto reply = HttpReply::Text(405, "GET or HEAD only\n");
        reply.headers.Set("Allow", "GET, HEAD");
        return reply;
    }
    const ResolvedFile file = files_.Resolve(request.path);
    if (file.kind == ResolvedFile::Kind::Forbidden) return HttpReply::Text(403, "forbidden\n");
    if (file.kind == ResolvedFile::Kind::NotFound) return HttpReply::Text(404, "not found\n");

    ByteRange range;
    // A kind that is neither Unsatisfiable nor Partial ends in the whole-file answer below.
    if (auto header = request.headers.Get("Range")) range = ByteRange::Parse(*header, file.size);

    HttpReply reply;
    reply.headers.Set("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        reply.status = 416;
        reply.headers.Set("Content-Range", "bytes */" + std::to_string(file.size));
        reply.headers.Set("Content-Type", "text/plain; charset=utf-8");
        reply.body = "range not satisfiable\n";
        return reply;
    }
    reply.headers.Set("Content-Type", ResourceFiles::ContentTypeFor(file.path));
    if (range.kind == ByteRange::Kind::Partial) {
        reply.status = 206;
        // Both ends are inclusive: the first 100 bytes of 1000 read "bytes 0-99/1000".
        reply.headers.Set("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                               std::to_string(range.last) + "/" + std::to_string(file.size));
        reply.file = FileSlice{file.path, range.first, range.Length()};
    } else {
        reply.status = 200;
        reply.file = FileSlice{file.path, 0, file.size};
    }
    return reply;
}

}  // namespace slg::devserver
