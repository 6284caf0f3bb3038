// ResourceFiles: path checks segment by segment, then a canonical containment check.
#include "devserver/ResourceFiles.h"

#include <fstream>
#include <optional>
#include <vector>

namespace slg::devserver {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;  // a "%" needs two digits after it
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

bool IsInside(const std::filesystem::path& candidate, const std::filesystem::path& root) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) return false;
    }
    return true;
}

}  // namespace

ResourceFiles::ResourceFiles(std::filesystem::path root) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(root, ec);
    root_ = ec ? std::move(root) : std::move(canonical);
}

ResolvedFile ResourceFiles::Resolve(std::string_view urlPath) const {
    ResolvedFile forbidden{ResolvedFile::Kind::Forbidden, {}, 0};
    const auto decoded = PercentDecode(urlPath);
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
