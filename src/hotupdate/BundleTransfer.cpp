// BundleTransfer: the request for one bundle and the staged file its answer streams into.
#include "hotupdate/BundleTransfer.h"

#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <system_error>

namespace slg {

using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;

BundleTransfer::BundleTransfer(std::string name, std::string url, std::string stagedPath)
    : name_(std::move(name)), url_(std::move(url)), file_(std::move(stagedPath)) {}

// With 400 bytes staged of a 1000-byte bundle, the range starts at 400 but the body limit stays
// 1000, since the server may answer with the whole file from byte 0.
std::shared_ptr<HttpRequest> BundleTransfer::MakeRequest(std::optional<int64_t> manifestSize,
                                                         int fragmentSize,
                                                         std::chrono::milliseconds connectTimeout) const {
    std::shared_ptr<HttpRequest> request = HttpRequest::Create(url_, HttpMethod::Get);
    // Resumption: the staged bytes stay and the rest is asked for.
    if (file_.RequestedFrom() > 0) request->SetRange(file_.RequestedFrom());
    // The staged file itself is held to the manifest size fragment by fragment (Fits).
    if (manifestSize) request->SetMaxBodySize(std::max<int64_t>(*manifestSize, 1));
    request->SetUseStreaming(true);
    request->SetStreamFragmentSize(static_cast<size_t>(fragmentSize));
    request->SetConnectTimeout(connectTimeout);
    request->SetKeepAlive(true);
    request->SetDisableCache(true);
    // A retry inside the client would repeat the range fixed above, although fragments may have
    // reached the staged file since.
    request->SetAutoRetry(false);
    return request;
}

BundleTransfer::Acceptance BundleTransfer::Accept(const HttpResponse& response) {
    // Read before Place(), which can settle the placement; read after it, the deciding call could
    // pass for a later one and Restarts would be lost.
    const bool decided = file_.IsPlaced();
    const StagedBundleFile::Placement placement = file_.Place(response);
    if (placement == StagedBundleFile::Placement::Mismatch) return Acceptance::Unusable;
    if (!decided && placement == StagedBundleFile::Placement::Restart) return Acceptance::Restarts;
    return Acceptance::Continues;
}

// An exact fill is allowed: with 900 of 1000 bytes staged, a fragment of 100 fits and one of 101
// does not.
bool BundleTransfer::Fits(const std::string& fragment, std::optional<int64_t> manifestSize) const {
    return manifestSize && file_.Length() + static_cast<int64_t>(fragment.size()) <= *manifestSize;
}

// Fragments appended before an early return stay in the staged file. An empty batch gives Written
// without asking wanted().
BundleTransfer::Outcome BundleTransfer::Write(const std::vector<std::string>& fragments,
                                              std::optional<int64_t> manifestSize,
                                              const std::function<bool()>& wanted,
                                              const std::function<void(int64_t)>& written) {
    for (const std::string& fragment : fragments) {
        if (!wanted()) return Outcome::Stopped;
        if (!Fits(fragment, manifestSize)) return Outcome::OverSize;
        try {
            file_.Write(fragment);
        } catch (const std::system_error& error) {
            // Set only here and not cleared by later writes, so it has meaning only after
            // DiskFailed.
            writeError_ = error.what();
            return Outcome::DiskFailed;
        }
        written(static_cast<int64_t>(fragment.size()));
    }
    return Outcome::Written;
}

// Whatever SyncAndClose() throws goes to the caller, so no digest is given for a file whose flush
// threw.
std::optional<std::string> BundleTransfer::Complete() {
    file_.SyncAndClose();
    return file_.HexDigest();
}

}  // namespace slg
