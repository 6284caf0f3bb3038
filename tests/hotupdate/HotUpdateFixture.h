// HotUpdateFixture: update folders in a temporary folder, the local resource server on loopback with two
// mirrors ("a" primary, "b" backup) of the platform folder, a manual clock, the tracking points sent,
// and a frame pump that drains the main-thread queue and runs the per-frame check.
#pragma once

#include "UpdateFolderFixture.h"

#include "devserver/DevServer.h"
#include "devserver/FaultPlan.h"
#include "devserver/RequestLog.h"
#include "hotupdate/ABUpdater.h"
#include "hotupdate/ABUpdaterBase.h"
#include "platform/base/Clock.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace slg::testing {

struct TestBundle {
    std::string name;
    std::string bytes;
};

class HotUpdateFixture : public UpdateFolderFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // "http://127.0.0.1:PORT/<mirror>/".
    std::string MirrorUrl(const std::string& mirror) const;
    // The path of a served file: "/<mirror>/StandaloneWindows/<name>".
    static std::string ServedPath(const std::string& mirror, const std::string& name);
    // Writes version.txt, md5List.txt and the bundles of a mirror.
    void Publish(const std::string& mirror, const std::string& version,
                 const std::vector<TestBundle>& bundles) const;
    // Writes the installed version into "/update/".
    void Install(const std::string& version, const std::vector<TestBundle>& bundles) const;
    static std::string ManifestOf(const std::vector<TestBundle>& bundles);
    static std::string Md5Of(const std::string& bytes);
    // Bundles of pseudo-random bytes, named prefix0, prefix1, ...
    static std::vector<TestBundle> MakeBundles(const std::string& prefix, int count, size_t size,
                                               unsigned seed = 1);

    devserver::FaultPlan& Faults() { return server_->Faults(); }
    std::vector<devserver::RequestRecord> RequestsFor(const std::string& path) const;
    // The paths asked for, in order.
    std::vector<std::string> RequestedPaths() const;

    // Frames until done() or the real-time limit; each frame drains the main-thread queue and runs the
    // updater's per-frame check. False on time-out.
    bool Pump(ABUpdaterBase& updater, const std::function<bool()>& done, double seconds = 20.0);
    // Frames for a little real time, to let pending completions arrive.
    void Settle(ABUpdaterBase& updater, double seconds = 0.2);

    // The tracking points sent, in order: (tag, message).
    std::vector<std::pair<std::string, std::string>> Tracked() const;
    bool WasTracked(const std::string& tag, const std::string& message) const;
    size_t CountTracked(const std::string& tag, const std::string& message) const;

    // The foreground update from Init to the moment the player would accept the prompt (the manifest
    // is in and the plan made). False when it did not get there.
    bool RunToPrompt(ABUpdater& updater);
    // Accepts the prompt: StartDownload with recording callbacks, then frames until the update is
    // applied or has failed. False on time-out.
    bool DownloadToEnd(ABUpdater& updater, double seconds = 20.0);
    bool finished_ = false;         // onfinish ran
    bool failed_ = false;           // actDownLoadFailed ran
    bool manifestArrived_ = false;  // event 1001
    std::vector<std::string> percents_;

    // "/update/" holds exactly that version: its version file, its manifest and every bundle of it.
    void ExpectInstalled(const std::string& version, const std::vector<TestBundle>& bundles) const;

    // Para's hot-update values as before any start-up answer.
    static void ResetPara();

    std::shared_ptr<platform::ManualClock> clock_;
    std::filesystem::path serverRoot_;
    std::unique_ptr<devserver::DevServer> server_;
};

}  // namespace slg::testing
