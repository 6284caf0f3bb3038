// Start-up cleaning of stale downloads and the files-only cleaning operations.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdater.h"

namespace slg::testing {
namespace {

using platform::Application;
using platform::RuntimePlatform;
using CleaningTest = UpdateFolderFixture;

// Describes one start-up state and what DelectOldVersion should leave of it. An empty optional
// means the file is not written at all, which differs from a file without a usable version. The
// staged list decides about temp and the downloaded version about update, so the two expected
// results are independent.
struct StaleCase {
    const char* name;
    std::optional<std::string> stagedList;     // "/temp/downloadList.txt"
    std::optional<std::string> updateVersion;  // "/update/version.txt"
    std::optional<std::string> packagedVersion;
    RuntimePlatform platform;
    bool packagedResources;  // the packaged "Android" bundle is there
    bool tempCleared;
    bool updateCleared;
    // A null pointer means that the log is not checked for this row, not that nothing may be
    // logged.
    const char* logged;
};

TEST_F(CleaningTest, DelectOldVersionDropsWhatIsNotNewer) {
    const auto desktop = RuntimePlatform::Desktop;
    const auto android = RuntimePlatform::Android;
    const StaleCase cases[] = {
        {"staged newer than installed", "1.0.0.5\r\n", "1.0.0.4", "1.0.0.1", desktop, true, false, false,
         nullptr},
        {"staged equal to installed", "1.0.0.4\r\na=aa=1\r\n", "1.0.0.4", "1.0.0.1", desktop, true, true,
         false, "删除太老的临时文件2:1.0.0.4,1.0.0.4"},
        {"staged list without lines", "\r\n", "1.0.0.4", "1.0.0.1", desktop, true, true, false, nullptr},
        {"installed read from the package", "1.0.0.3\r\n", std::nullopt, "1.0.0.2", desktop, true, false,
         false, nullptr},
        // Nothing readable: the cleaning default 1.0.0.0000_0000 is a very large number.
        {"installed falls back to the default", "1.0.0.5\r\n", std::nullopt, std::nullopt, desktop, true,
         true, false, "删除太老的临时文件2:1.0.0.0000_0000,1.0.0.5"},
        {"package caught up with the download", std::nullopt, "1.0.0.4", "1.0.0.4", desktop, true, false,
         true, "删除太老的热更新文件:1.0.0.4,1.0.0.4"},
        {"package newer than the download", std::nullopt, "1.0.0.4", "1.0.0.5", desktop, true, false, true,
         nullptr},
        {"download with byte-order mark stays", std::nullopt,
         "\xEF\xBB\xBF"
         "1.0.0.9",
         "1.0.0.1", desktop, true, false, false, nullptr},
        {"android without packaged resources keeps all", "1.0.0.1\r\n", "1.0.0.4", "1.0.0.9", android, false,
         false, false, nullptr},
        {"android with packaged resources cleans", "1.0.0.1\r\n", "1.0.0.4", "1.0.0.9", android, true, true,
         true, nullptr},
        {"staged version unreadable", "x.y.z.w\r\n", "1.0.0.4", "1.0.0.1", desktop, true, true, false,
         "unreadable version"},
        {"downloaded version unreadable", std::nullopt, "1.0.a.4", "1.0.0.1", desktop, true, false, true,
         "unreadable version"},
    };
    for (const auto& c : cases) {
        ResetFolders();
        // The platform is set through a static call, so each row sets it again; otherwise an
        // Android row would carry over into the desktop rows after it.
        Application::SetPlatform(c.platform);
        if (c.stagedList) Write("temp/downloadList.txt", *c.stagedList);
        Write("temp/bundle", "staged");
        // Written in every row, including those without a list, where the staged bundle has to
        // survive.
        Write("temp/keep/inner", "sub-folder");
        if (c.updateVersion) Write("update/version.txt", *c.updateVersion);
        Write("update/md5List.txt", "bundle=aa=9\n");
        Write("update/bundle", "installed");
        if (c.packagedVersion) WritePackaged("version.txt", *c.packagedVersion);
        if (c.packagedResources) WritePackaged("Android", "manifest bundle");

        ABUpdater().DelectOldVersion();

        EXPECT_EQ(Exists("temp/bundle"), !c.tempCleared) << c.name;
        // The optional counts here as present or absent, whatever its text: the list can exist
        // only if the row wrote it and temp was not cleared.
        EXPECT_EQ(Exists("temp/downloadList.txt"), c.stagedList && !c.tempCleared) << c.name;
        EXPECT_EQ(Exists("update/bundle"), !c.updateCleared) << c.name;
        EXPECT_EQ(Exists("update/md5List.txt"), !c.updateCleared) << c.name;
        // Cleaning stops at the top level, so the file in the sub-folder stays even in rows that
        // clear temp.
        EXPECT_TRUE(Exists("temp/keep/inner")) << c.name;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.name;
        }
    }
}

TEST_F(CleaningTest, CleaningOperationsDeleteFilesButNeverFolders) {
    struct Operation {
        const char* folder;
        void (*run)(ABUpdater&);
        const char* logged;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in
    // Operation.
    const Operation operations[] = {
        {"temp", [](ABUpdater& u) { u.CleanTempFiles(); }, "清理临时文件"},
        {"temp2",
         [](ABUpdater& u) {
             // CleanTempFiles works on the folder named by curTemp, so pointing it at temp2 must
             // move the cleaning there.
             u.curTemp = "/temp2/";
             u.CleanTempFiles();
         },
         "清理临时文件"},
        {"update", [](ABUpdater& u) { u.CleanFiles(); }, "清理缓存文件"},
        {"temp2", [](ABUpdater& u) { u.CleanRreDownloadFiles(); }, "清理临时文件"},
    };
    for (const auto& op : operations) {
        const std::string folder = op.folder;
        // The version, manifest and list files are included to show that these operations spare
        // none of them.
        for (const char* file : {"a", "version.txt", "md5List.txt", "downloadList.txt", "obb.txt"}) {
            Write(folder + "/" + file, "x");
        }
        Write(folder + "/sub/inner", "y");
        Write("outside", "z");
        // Three rows expect the same log text, so without this a line from an earlier row would
        // satisfy the check of a later one.
        ClearLog();
        ABUpdater updater;
        op.run(updater);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"sub"}) << folder;
        EXPECT_TRUE(Exists(folder + "/sub/inner")) << folder;
        EXPECT_TRUE(Exists("outside"));
        EXPECT_TRUE(Logged(op.logged)) << folder;
    }
}

TEST_F(CleaningTest, CreateNeedsDirMakesTheThreeFolders) {
    // The parent folder is removed too, so the call has to create the whole path and not just the
    // last level.
    std::filesystem::remove_all(persistent_);
    ABUpdater::Instance().createNeedsDir();
    EXPECT_EQ(Entries(""), (std::vector<std::string>{"temp", "temp2", "update"}));
    ABUpdater::Instance().createNeedsDir();  // existing folders are fine
    // The value carries a slash on both sides, the same form that the temp2 case above assigns.
    EXPECT_EQ(ABUpdater::Instance().curTemp, "/temp/");
}

}  // namespace
}  // namespace slg::testing
