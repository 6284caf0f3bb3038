// StagedBundleFile: range-answer placement and fragment appends to a staged bundle.
#include "hotupdate/StagedBundleFile.h"
#include "platform/base/TextUtil.h"

#include "hotupdate/DurableFile.h"
#include "platform/net/HttpResponse.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace slg {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

}  // namespace

StagedBundleFile::StagedBundleFile(std::string path) : path_(std::move(path)) {
    // Reads path_ because the parameter has been moved from. A missing file counts as 0 bytes.
    // This length is where an answer to a range request has to begin.
    stagedLength_ = DurableFile::Length(path_).value_or(0);
}

// Closes without flushing; bytes that must survive a power cut need SyncAndClose first.
StagedBundleFile::~StagedBundleFile() {
    Close();
}

// Returns the first byte position of a header such as "bytes 500-999/1000", here 500. What follows
// the slash is not examined, so an unknown total written as "*" passes too.
std::optional<int64_t> StagedBundleFile::ContentRangeStart(std::string_view contentRange) {
    std::string_view text = platform::Trim(contentRange);
    constexpr std::string_view kUnit = "bytes";
    if (text.size() <= kUnit.size() || text.substr(0, kUnit.size()) != kUnit) return std::nullopt;
    text.remove_prefix(kUnit.size());
    // Whitespace must follow the unit, so "bytes500-999/1000" is refused.
    if (text.empty() || !std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    text = platform::Trim(text);
    int64_t first = 0, last = 0;
    auto [afterFirst, ec1] = std::from_chars(text.data(), text.data() + text.size(), first);
    // The end is tested before the character is read, since a string_view has no terminator to
    // stop at.
    if (ec1 != std::errc() || afterFirst == text.data() + text.size() || *afterFirst != '-')
        return std::nullopt;
    const char* lastStart = afterFirst + 1;
    auto [afterLast, ec2] = std::from_chars(lastStart, text.data() + text.size(), last);
    if (ec2 != std::errc() || afterLast == text.data() + text.size() || *afterLast != '/')
        return std::nullopt;
    // from_chars accepts a minus sign, so negatives are refused here, as is a reversed range like
    // 500-499.
    if (first < 0 || last < first) return std::nullopt;
    return first;
}

StagedBundleFile::Placement StagedBundleFile::Place(const platform::HttpResponse& response) {
    // Decided once per object; later calls return the first decision, whatever response they pass.
    if (placement_) return *placement_;
    if (response.StatusCode() == 206) {
        auto start = ContentRangeStart(response.Header("Content-Range").value_or(""));
        // With 500 bytes staged, an answer starting at 500 is appended, and one starting at 0 or
        // without a readable range is a mismatch. With nothing staged, a partial answer must start
        // at 0.
        placement_ = (start && *start == stagedLength_) ? Placement::Append : Placement::Mismatch;
    } else if (stagedLength_ > 0) {
        // The server ignored the range and sends the whole file: appending would duplicate its head.
        placement_ = Placement::Restart;
        discarded_ = stagedLength_;
        prefixHashed_ = true;  // the dropped bytes are not part of the bundle
        Open(true);
    } else {
        placement_ = Placement::Append;
    }
    // MD5 depends on byte order, so the staged bytes enter the digest before the first new
    // fragment.
    if (placement_ == Placement::Append) HashStagedPrefix();
    return *placement_;
}

void StagedBundleFile::Open(bool truncate) {
    Close();
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
    fd_.Reset(::open(path_.c_str(), flags, 0644));
    if (!fd_.IsOpen()) ThrowErrno("cannot open", path_);
}

void StagedBundleFile::HashStagedPrefix() {
    if (prefixHashed_) return;
    // Set before the work, so a failed read is not tried again. Failure only marks the digest
    // unusable and does not throw, so writing can still go on.
    prefixHashed_ = true;
    if (stagedLength_ == 0) return;
    FileDescriptor staged(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!staged.IsOpen()) {
        digestUsable_ = false;
        return;
    }
    constexpr size_t kPieceSize = 64 * 1024;
    std::string piece(kPieceSize, '\0');
    int64_t left = stagedLength_;
    while (left > 0) {
        // Reads exactly the length noted at construction: 100000 bytes are asked for as 65536 and
        // then 34464. Bytes appended later are counted by Write and must not be hashed twice.
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, kPieceSize));
        const ssize_t got = ::read(staged.get(), piece.data(), want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            digestUsable_ = false;  // shorter than noted, or unreadable
            return;
        }
        digest_.Update(std::string_view(piece.data(), static_cast<size_t>(got)));
        left -= got;
    }
}

std::optional<std::string> StagedBundleFile::HexDigest() {
    if (!hexDigest_) {
        // Needed when nothing was placed or written, for instance because the whole bundle was
        // already staged. After a restart the old bytes stay out.
        if (placement_ != Placement::Restart) HashStagedPrefix();
        hexDigest_ = platform::Md5::ToHex(digest_.Finish());
    }
    // Checked on every call, even when the text is cached: if the file on disk no longer has the
    // expected length, the digest does not describe it.
    if (!digestUsable_ || DurableFile::Length(path_).value_or(-1) != Length()) return std::nullopt;
    return hexDigest_;
}

void StagedBundleFile::Write(std::string_view fragment) {
    // The digest is finished once and cached, so later bytes could not enter it.
    if (hexDigest_) throw std::logic_error("StagedBundleFile: a write after the digest was taken");
    HashStagedPrefix();
    // Opened on the first fragment, or again after SyncAndClose. After a restart the truncated
    // file is already open and is kept.
    if (!fd_.IsOpen()) Open(false);
    const char* data = fragment.data();
    size_t left = fragment.size();
    while (left > 0) {
        ssize_t written = ::write(fd_.get(), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("cannot write", path_);
        }
        // Only bytes the file took count, so the digest never describes bytes that are not there.
        digest_.Update(std::string_view(data, static_cast<size_t>(written)));
        data += written;
        left -= static_cast<size_t>(written);
        written_ += written;
    }
}

void StagedBundleFile::SyncAndClose() {
    if (!fd_.IsOpen()) {
        // Nothing written through this object; the staged bytes may still be unflushed from before.
        FileDescriptor staged(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        if (staged.IsOpen()) ::fsync(staged.get());
        return;
    }
    if (::fsync(fd_.get()) != 0) {
        // Close may change errno, so the flush error is kept for the exception.
        int saved = errno;
        Close();
        errno = saved;
        ThrowErrno("cannot flush", path_);
    }
    Close();
}

void StagedBundleFile::Close() {
    fd_.Reset();
}

}  // namespace slg
