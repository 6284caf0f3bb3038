// StagedBundleFile: range-answer placement and fragment appends to a staged bundle.
#include "hotupdate/StagedBundleFile.h"

#include "hotupdate/DurableFile.h"
#include "platform/net/HttpResponse.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace slg {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

StagedBundleFile::StagedBundleFile(std::string path) : path_(std::move(path)) {
    stagedLength_ = DurableFile::Length(path_).value_or(0);
}

StagedBundleFile::~StagedBundleFile() {
    Close();
}

std::optional<int64_t> StagedBundleFile::ContentRangeStart(std::string_view contentRange) {
    std::string_view text = TrimBlanks(contentRange);
    constexpr std::string_view kUnit = "bytes";
    if (text.size() <= kUnit.size() || text.substr(0, kUnit.size()) != kUnit) return std::nullopt;
    text.remove_prefix(kUnit.size());
    if (text.empty() || !std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    text = TrimBlanks(text);
    int64_t first = 0, last = 0;
    auto [afterFirst, ec1] = std::from_chars(text.data(), text.data() + text.size(), first);
    if (ec1 != std::errc() || afterFirst == text.data() + text.size() || *afterFirst != '-')
        return std::nullopt;
    const char* lastStart = afterFirst + 1;
    auto [afterLast, ec2] = std::from_chars(lastStart, text.data() + text.size(), last);
    if (ec2 != std::errc() || afterLast == text.data() + text.size() || *afterLast != '/')
        return std::nullopt;
    if (first < 0 || last < first) return std::nullopt;
    return first;
}

StagedBundleFile::Placement StagedBundleFile::Place(const platform::HttpResponse& response) {
    if (placement_) return *placement_;
    if (response.StatusCode() == 206) {
        auto start = ContentRangeStart(response.Header("Content-Range").value_or(""));
        placement_ = (start && *start == stagedLength_) ? Placement::Append : Placement::Mismatch;
    } else if (stagedLength_ > 0) {
        // The server ignored the range and sends the whole file: appending would duplicate its head.
        placement_ = Placement::Restart;
        discarded_ = stagedLength_;
        Open(true);
    } else {
        placement_ = Placement::Append;
    }
    return *placement_;
}

void StagedBundleFile::Open(bool truncate) {
    Close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    fd_ = ::open(path_.c_str(), flags, 0644);
    if (fd_ < 0) ThrowErrno("cannot open", path_);
}

void StagedBundleFile::Write(std::string_view fragment) {
    if (fd_ < 0) Open(false);
    const char* data = fragment.data();
    size_t left = fragment.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("cannot write", path_);
        }
        data += written;
        left -= static_cast<size_t>(written);
        written_ += written;
    }
}

void StagedBundleFile::SyncAndClose() {
    if (fd_ < 0) {
        // Nothing written through this object; the staged bytes may still be unflushed from before.
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
        return;
    }
    if (::fsync(fd_) != 0) {
        int saved = errno;
        Close();
        errno = saved;
        ThrowErrno("cannot flush", path_);
    }
    Close();
}

void StagedBundleFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace slg
