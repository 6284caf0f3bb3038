// BundleTransfer: one bundle's streamed download into the staging folder: the request that asks for
// what the staged file still lacks, where an answer's bytes go (appended to a partial download, or
// over it from byte 0), the manifest-size guard, the writes fragment by fragment, and the digest of the
// staged file kept as the bytes go out. The updater holds the request it makes (`http`) and decides
// what each outcome means for the download as a whole.
#pragma once

#include "hotupdate/StagedBundleFile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace slg {

namespace platform {
class HttpRequest;
class HttpResponse;
}  // namespace platform

class BundleTransfer {
  public:
    // What an answer's bytes mean for the staged file.
    enum class Acceptance {
        Continues,  // they continue the staged bytes (or an earlier call already decided)
        Restarts,   // the whole file comes again: DiscardedBytes() staged bytes were dropped
        Unusable,   // a part that does not continue the staged bytes
    };

    // How a batch of fragments went.
    enum class Outcome {
        Written,     // every fragment wanted is in the staged file
        Stopped,     // the caller stopped wanting them before the end
        OverSize,    // a fragment would have grown the staged file past the bundle's manifest size
        DiskFailed,  // the staged file could not be written (WriteError() says why)
    };

    // Notes the length already staged at `stagedPath`.
    BundleTransfer(std::string name, std::string url, std::string stagedPath);

    const std::string& Name() const { return name_; }
    const std::string& Url() const { return url_; }
    const std::string& Path() const { return file_.Path(); }

    // `manifestSize` below is the bundle's size in the server manifest as it stands; none when the
    // manifest does not list the bundle.

    // A GET for the rest of the bundle: from the staged length ("Range" when above 0), no answer longer
    // than the whole bundle (an endless body would fill the disk), streamed in fragments of
    // `fragmentSize` bytes, keep-alive, no cache and no retry of the client's own (a broken transfer is
    // resumed by the updater, from the staged length). Not sent. Throws std::invalid_argument for a URL
    // the client refuses.
    std::shared_ptr<platform::HttpRequest> MakeRequest(std::optional<int64_t> manifestSize, int fragmentSize,
                                                       std::chrono::milliseconds connectTimeout) const;

    // Decides once per answer where its bytes go; Restarts is given by the deciding call only.
    Acceptance Accept(const platform::HttpResponse& response);
    int64_t DiscardedBytes() const { return file_.DiscardedBytes(); }

    // Appends the fragments in order while `wanted()` holds before each; `written(bytes)` follows each
    // append. Stops at the first fragment that would grow the staged file past `manifestSize` (any
    // fragment, without one) or cannot be written.
    Outcome Write(const std::vector<std::string>& fragments, std::optional<int64_t> manifestSize,
                  const std::function<bool()>& wanted, const std::function<void(int64_t)>& written);
    const std::string& WriteError() const { return writeError_; }

    // Flushes the staged file to disk and closes it; gives its hex MD5, or none when the file has to be
    // read to know it.
    std::optional<std::string> Complete();
    void Close() { file_.Close(); }

  private:
    bool Fits(const std::string& fragment, std::optional<int64_t> manifestSize) const;

    std::string name_;
    std::string url_;
    StagedBundleFile file_;
    std::string writeError_;
};

}  // namespace slg
