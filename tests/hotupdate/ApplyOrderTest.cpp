// Applying a staged version: the move order, the started-apply marker, finishing a cut-short apply at
// the next start, and taking over a background download.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdater.h"
#include "hotupdate/StagedFilesMover.h"
#include "hotupdate/UpdateFolders.h"

#include <filesystem>
#include <map>

namespace slg::testing {
namespace {

namespace fs = std::filesystem;
// An installed version 1.0.0.1 with three bundles, and a staged, complete 1.0.0.2 that changes two of
// them and adds one.
const std::map<std::string, std::string> kOldBundles = {{"a", "old a"}, {"b", "old b"}, {"c", "same c"}};
// Bundle c is left out because it does not change, so an apply must leave the installed c alone.
// The map iterates by key, which gives a, b, d.
const std::map<std::string, std::string> kNewBundles = {{"a", "new a"}, {"b", "new b"}, {"d", "new d"}};

// Adds a helper that stages a finished download: bundles, manifest and version file, but no
// downloadList.txt. That absence matters, because a version file without a progress list is what
// HasStartedApply takes for an apply already begun.
class ApplyOrderTest : public UpdateFolderFixture {
  protected:
    void StageCompleteNewVersion() const {
        for (const auto& [name, bytes] : kNewBundles) Write("temp/" + name, bytes);
        Write("temp/md5List.txt", "new manifest");
        Write("temp/version.txt",
              "\xEF\xBB\xBF"
              "1.0.0.2");
    }
};

// The version file goes last so that the update folder does not announce a version before its
// bundles and manifest have arrived. The version is written before the manifest here, so the
// expected order cannot come from the order of creation. The .slgtmp- file is not part of the
// order, yet it is gone from temp after the move.
TEST_F(ApplyOrderTest, BundlesMoveFirstThenTheManifestThenTheVersion) {
    for (const auto& [name, bytes] : kNewBundles) Write("temp/" + name, bytes);
    Write("temp/version.txt", "v");
    Write("temp/md5List.txt", "m");
    Write("temp/.slgtmp-a", "torn write");
    EXPECT_EQ(StagedFilesMover::ApplyOrder(UpdateFolders::Temp),
              (std::vector<std::string>{"a", "b", "d", "md5List.txt", "version.txt"}));

    // With old copies of a and b in place, the move has to replace existing files and not just
    // fill gaps.
    for (const auto& [name, bytes] : kOldBundles) Write("update/" + name, bytes);
    StagedFilesMover::MoveIntoUpdate(UpdateFolders::Temp);
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{});
    EXPECT_EQ(Entries("update"),
              (std::vector<std::string>{"a", "b", "c", "d", "md5List.txt", "version.txt"}));
    EXPECT_EQ(Read("update/a"), "new a");
    EXPECT_EQ(Read("update/c"), "same c");  // not staged: kept
    // The update folder is the destination, so naming it as the source is refused.
    EXPECT_THROW(StagedFilesMover::MoveIntoUpdate(UpdateFolders::Update), std::invalid_argument);
}

TEST_F(ApplyOrderTest, AStartedApplyIsAStagedVersionWithoutProgressList) {
    struct Case {
        bool version, list;
        bool started;
    };
    // Only a version file without a list counts as started. With a list the download is still in
    // progress, and without a version there is nothing to finish.
    const Case cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        ResetFolders();
        if (c.version) Write("temp/version.txt", "1.0.0.2");
        if (c.list) Write("temp/downloadList.txt", "1.0.0.2\r\n");
        EXPECT_EQ(StagedFilesMover::HasStartedApply(UpdateFolders::Temp), c.started) << c.version << c.list;
    }
    EXPECT_FALSE(StagedFilesMover::HasStartedApply(UpdateFolders::Update));
}

// A crash after any number of moves, then a start: the start finds the new version with all its files.
TEST_F(ApplyOrderTest, AStartAfterACutShortApplyFindsTheNewVersionComplete) {
    StageCompleteNewVersion();
    // This first staging serves only to learn the order; each round resets the folders and stages
    // again.
    const std::vector<std::string> order = StagedFilesMover::ApplyOrder(UpdateFolders::Temp);
    // The order has five entries, so the rounds run from 0 to 5 moves. After 3, the new bundles
    // sit beside the old manifest and version; after 5, temp is already empty and the start has
    // nothing left to finish.
    for (size_t moved = 0; moved <= order.size(); ++moved) {
        ResetFolders();
        // The packaged version is older than the installed one, so the start-up cleaning has no
        // reason to empty the update folder.
        WritePackaged("version.txt", "1.0.0.0");
        for (const auto& [name, bytes] : kOldBundles) Write("update/" + name, bytes);
        Write("update/md5List.txt", "old manifest");
        Write("update/version.txt", "1.0.0.1");
        StageCompleteNewVersion();
        for (size_t i = 0; i < moved; ++i) {
            fs::rename(persistent_ / "temp" / order[i], persistent_ / "update" / order[i]);
        }

        // The same call that cleans stale downloads also finishes a started apply, moving whatever
        // is still in temp.
        ABUpdater().DelectOldVersion();

        EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.2") << moved;
        EXPECT_EQ(Read("update/md5List.txt"), "new manifest") << moved;
        for (const auto& [name, bytes] : kNewBundles)
            EXPECT_EQ(Read("update/" + name), bytes) << moved << name;
        EXPECT_EQ(Entries("temp"), std::vector<std::string>{}) << moved;
    }
}

TEST_F(ApplyOrderTest, AStagedDownloadStillInProgressIsNotApplied) {
    WritePackaged("version.txt", "1.0.0.0");
    Write("update/version.txt", "1.0.0.1");
    Write("update/a", "old a");
    Write("temp/downloadList.txt", "1.0.0.2\r\na=00=5\r\n");
    Write("temp/version.txt", "1.0.0.2");
    Write("temp/a", "new a");
    ABUpdater().DelectOldVersion();
    EXPECT_EQ(Read("update/a"), "old a");
    EXPECT_EQ(Read("update/version.txt"), "1.0.0.1");
    EXPECT_EQ(Entries("temp"), (std::vector<std::string>{"a", "downloadList.txt", "version.txt"}));
}

TEST_F(ApplyOrderTest, CleaningAStagingFolderNeverLeavesAVersionWithoutItsList) {
    // The progress list is the last file to go; a folder left half-cleaned keeps it, and with it the
    // cleaning trigger of the next start.
    Write("temp/version.txt", "1.0.0.2");
    Write("temp/md5List.txt", "m");
    Write("temp/downloadList.txt", "1.0.0.2\r\n");
    Write("temp/a", "a");
    // If the list went before the version file, a cut-off cleaning would leave a version without a
    // list. The next start would read that as a started apply and move a partial set of files into
    // the update folder.
    ABUpdater().CleanTempFiles();
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{});
    EXPECT_FALSE(StagedFilesMover::HasStartedApply(UpdateFolders::Temp));
}

TEST_F(ApplyOrderTest, TakingOverABackgroundDownloadReplacesTheForegroundDescription) {
    struct Case {
        const char* name;
        bool sourceHasList;
        std::string expectedList;
    };
    const Case cases[] = {
        {"with its progress list", true, "1.0.0.3\r\na=aa=5\r\n"},
        {"without a progress list", false, "1.0.0.3\r\n"},
    };
    for (const auto& c : cases) {
        ResetFolders();
        // The foreground staged an older offer and got as far as its version file.
        Write("temp/downloadList.txt", "1.0.0.2\r\nb=bb=5\r\n");
        Write("temp/version.txt", "1.0.0.2");
        Write("temp/md5List.txt", "old");
        Write("temp/b", "stale b");
        Write("temp2/a", "new a");
        Write("temp2/md5List.txt", "new");
        if (c.sourceHasList) Write("temp2/downloadList.txt", "1.0.0.3\r\na=aa=5\r\n");
        Write("temp2/version.txt", "1.0.0.3");

        StagedFilesMover::MoveIntoStaging(UpdateFolders::Temp2, UpdateFolders::Temp);

        EXPECT_EQ(Entries("temp2"), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(Read("temp/version.txt"), "1.0.0.3") << c.name;
        EXPECT_EQ(Read("temp/md5List.txt"), "new") << c.name;
        EXPECT_EQ(Read("temp/downloadList.txt"), c.expectedList) << c.name;
        EXPECT_EQ(Read("temp/a"), "new a") << c.name;
        EXPECT_EQ(Read("temp/b"), "stale b") << c.name;  // unlisted: the next plan decides about it
        // The version file is now in temp, so a progress list has to be there as well; otherwise
        // the next start would apply a download that may be incomplete.
        EXPECT_FALSE(StagedFilesMover::HasStartedApply(UpdateFolders::Temp)) << c.name;
    }
}

}  // namespace
}  // namespace slg::testing
