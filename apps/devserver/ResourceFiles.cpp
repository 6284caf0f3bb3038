// ResourceFiles: path checks segment by segment, then a canonical containment check.
#include "devserver/ResourceFiles.h"
#include "platform/base/TextUtil.h"

#include <fstream>
#include <optional>
#include <vector>

namespace slg::devserver {

namespace {

// Turns a URL path into a readable regular file below a root folder. Resolve first judges the
// decoded text segment by segment, then asks the file system, and finally uses IsInside to compare
// the link-free path with root_. The early checks need no disk access; the last one catches what
// only the disk can show, such as a link leading out.
bool IsInside(const std::filesystem::path& candidate, const std::filesystem::path& root) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        // Whole components are compared, so /srv/res2/a is not inside /srv/res although the text
        // begins alike.
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}

}  // namespace

ResourceFiles::ResourceFiles(std::filesystem::path root) {
    std::error_code ec;
    // Resolve compares canonical paths with root_, so a root still holding a link or ".." would
    // match none of them. The weak form also accepts a root that does not exist yet.
    auto canonical = std::filesystem::weakly_canonical(root, ec);
    root_ = ec ? std::move(root) : std::move(canonical);
}

ResolvedFile ResourceFiles::Resolve(std::string_view urlPath) const {
    ResolvedFile forbidden{ResolvedFile::Kind::Forbidden, {}, 0};
    // Decoding comes before splitting, so "%2e%2e" and "%2F" are checked as the characters they
    // stand for.
    const auto decoded = platform::PercentDecodeStrict(urlPath);
    if (!decoded || decoded->empty() || decoded->front() != '/') return forbidden;
    if (decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos)
        return forbidden;

    std::filesystem::path candidate = root_;
    std::size_t start = 1;
    bool any = false;
    while (start <= decoded->size()) {
        const auto end = decoded->find('/', start);
        const auto segment = std::string_view(*decoded).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        // Empty segments are skipped: "/a//b" and "/a/b/" both name a/b.
        if (!segment.empty()) {
            if (segment.front() == '.') return forbidden;  // ".", ".." and hidden files alike
            candidate /= std::string(segment);
            any = true;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!any) return forbidden;  // the root folder itself

    std::error_code ec;
    const auto status = std::filesystem::status(candidate, ec);
    if (ec || !std::filesystem::exists(status)) return {ResolvedFile::Kind::NotFound, candidate, 0};
    // Resolves symbolic links, which the segment checks above cannot see.
    const auto real = std::filesystem::canonical(candidate, ec);
    if (ec || !IsInside(real, root_)) return forbidden;
    if (!std::filesystem::is_regular_file(status)) return forbidden;
    std::ifstream probe(real, std::ios::binary);
    if (!probe) return forbidden;
    const auto size = std::filesystem::file_size(real, ec);
    if (ec) return forbidden;
    return {ResolvedFile::Kind::Found, real, static_cast<std::uint64_t>(size)};
}

std::string ResourceFiles::ContentTypeFor(const std::filesystem::path& path) {
    const auto extension = path.extension().string();
    if (extension == ".txt") return "text/plain; charset=utf-8";
    if (extension == ".json") return "application/json";
    if (extension == ".html") return "text/html; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace slg::devserver
