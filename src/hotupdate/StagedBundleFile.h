// StagedBundleFile: the staged file of one bundle request: where the answer's bytes go (appended to a
// partial download or over it from byte 0), the writing itself, fragment by fragment, and the MD5 of
// the staged file kept as the bytes go out, so verifying a bundle never reads it back.
#pragma once

#include "hotupdate/FileDescriptor.h"
#include "platform/codec/Md5.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace slg {

namespace platform {
class HttpResponse;
}

class StagedBundleFile {
  public:
    // What an answer's body means for the staged file.
    enum class Placement {
        Append,   // 206 whose Content-Range starts at the staged length, or a plain answer to a plain request
        Restart,  // 200 to a range request: the whole file follows, the staged bytes are dropped
        Mismatch,  // 206 that does not continue the staged bytes: nothing of it can be used
    };

    // Notes the length already staged at `path` (0 when there is no file or it cannot be read).
    explicit StagedBundleFile(std::string path);
    ~StagedBundleFile();
    StagedBundleFile(const StagedBundleFile&) = delete;
    StagedBundleFile& operator=(const StagedBundleFile&) = delete;

    const std::string& Path() const { return path_; }
    // The byte the request asks from: the staged length ("Range: bytes=<length>-" when above 0).
    int64_t RequestedFrom() const { return stagedLength_; }

    // Decides once per answer (later calls return the first decision). A 200 to a range request
    // truncates the file; DiscardedBytes() then says how many staged bytes were dropped.
    Placement Place(const platform::HttpResponse& response);
    bool IsPlaced() const { return placement_.has_value(); }
    int64_t DiscardedBytes() const { return discarded_; }

    // The bytes the staged file holds now: what was staged (none after a restart) and what was written.
    int64_t Length() const { return (placement_ == Placement::Restart ? 0 : stagedLength_) + written_; }

    // Appends a fragment after Place said Append or Restart. Throws std::system_error.
    void Write(std::string_view fragment);
    // Flushes the bytes written so far to disk and closes the file; a later Write reopens it.
    void SyncAndClose();
    void Close();

    // The hex MD5 of the staged file: the staged prefix (read once, when a download resumes or when
    // no answer body came) followed by every byte written. None when the file on disk no longer has
    // the length those bytes make (changed behind our back) or its prefix could not be read; the
    // caller then reads the file itself. Call it after the last Write.
    std::optional<std::string> HexDigest();

    // Parses "bytes <first>-<last>/<total or *>" and gives <first>; none for any other form.
    static std::optional<int64_t> ContentRangeStart(std::string_view contentRange);

  private:
    void Open(bool truncate);
    // Feeds the bytes staged before this request to the digest, once.
    void HashStagedPrefix();

    std::string path_;
    int64_t stagedLength_ = 0;
    std::optional<Placement> placement_;
    int64_t discarded_ = 0;
    int64_t written_ = 0;
    FileDescriptor fd_;
    platform::Md5 digest_;
    bool prefixHashed_ = false;
    bool digestUsable_ = true;
    std::optional<std::string> hexDigest_;
};

}  // namespace slg
