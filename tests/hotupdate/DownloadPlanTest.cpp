// The download plan from the three manifests, the staging folder it leaves, and taking in a manifest.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdaterBase.h"

namespace slg::testing {
namespace {

using DownloadPlanTest = UpdateFolderFixture;

// Drives ABUpdaterBase through its planning step. The server, installed and already-downloaded
// lists are filled first, either straight from text or through LoadServerMd5List, and
// dealHotResInfo then turns them into toUpdateKeys and the byte totals while it prunes the staging
// folder. The order matters, because the plan reflects the lists and staged files as they stand
// when it is computed.
TEST_F(DownloadPlanTest, PlanSkipsRecordedAndUnchangedBundlesAndCountsPartialOnes) {
    ABUpdaterBase updater;
    ABUpdaterBase::LoadMd5List(updater.dicServerList,
                               "recorded=r=100\n"
                               "unchanged=u=200\n"
                               "changed=c2=300\n"
                               "fresh=f=400\n"
                               "partial=p=1000\n"
                               "recase=abc=50\n");
    // The hashes are compared as text, so abc against ABC counts as a change and recase is planned
    // again even though only the letter case differs.
    ABUpdaterBase::LoadMd5List(updater.dicLocalList, "unchanged=u=200\nchanged=c1=300\nrecase=ABC=50\n");
    ABUpdaterBase::LoadMd5List(updater.dicDownLoadedList, "recorded=r=100\n");
    Write("temp/recorded", std::string(100, 'r'));
    // 300 of the 1000 bytes are already staged, so this bundle adds 700 to the total and 300 to
    // subSize.
    Write("temp/partial", std::string(300, 'p'));
    Write("temp/stray.bundle", "x");
    Write("temp/.slgtmp-downloadList.txt", "left by a crash");
    for (const char* kept : {"version.txt", "md5List.txt", "downloadList.txt"})
        Write(std::string("temp/") + kept, "k");
    Write("temp/folder/inner", "sub-folders are never touched");

    updater.dealHotResInfo();

    EXPECT_EQ(updater.toUpdateKeys, (std::vector<std::string>{"changed", "fresh", "partial", "recase"}));
    // 300 + 400 + 700 + 50 = 1450 bytes still to fetch; recorded and unchanged add nothing.
    EXPECT_EQ(updater.totalSize, 300 + 400 + (1000 - 300) + 50);
    EXPECT_EQ(updater.subSize, 300);
    EXPECT_EQ(updater.PreTotalSize, updater.totalSize);
    EXPECT_TRUE(Logged("Hotupdate goto update file ==>partial size:1000"));
    // The finished and the partial bundle stay, as do the three bookkeeping files. The stray
    // bundle and the leftover temporary are gone.
    EXPECT_EQ(Entries("temp"), (std::vector<std::string>{"downloadList.txt", "folder", "md5List.txt",
                                                         "partial", "recorded", "version.txt"}));
    EXPECT_TRUE(Exists("temp/folder/inner"));
}

TEST_F(DownloadPlanTest, PreTotalSizeIsTheFirstTotalOnly) {
    ABUpdaterBase updater;
    ABUpdaterBase::LoadMd5List(updater.dicServerList, "a=aa=10\nb=bb=20\n");
    updater.dealHotResInfo();
    // Both bundles are new, so the first plan sets both totals to 10 + 20 = 30. The second plan
    // drops a, which is now recorded, and lowers totalSize alone.
    ASSERT_EQ(updater.PreTotalSize, 30);
    ABUpdaterBase::LoadMd5List(updater.dicDownLoadedList, "a=aa=10\n");
    updater.dealHotResInfo();
    EXPECT_EQ(updater.totalSize, 20);
    EXPECT_EQ(updater.PreTotalSize, 30);
}

TEST_F(DownloadPlanTest, ServerManifestWithHookComputesThePlanBeforeCallingIt) {
    // The installed manifest comes from the update folder when there is one, else from the package.
    WritePackaged("md5List.txt", "a=packaged=1\nb=bb=2\n");
    for (bool installedUpdate : {false, true}) {
        if (installedUpdate) Write("update/md5List.txt", "a=aa=1\nb=old=2\n");
        ABUpdaterBase updater;
        updater.curTemp = "/temp2/";
        updater.strNewVersion = "1.0.0.2";
        std::vector<std::string> planAtHook;
        // Copies the plan inside the hook, so a plan computed after the call would show up here as
        // an empty list.
        updater.actDownLoadInfo = [&] { planAtHook = updater.toUpdateKeys; };
        updater.LoadServerMd5List("a=aa=1\nb=bb=2\nc=cc=3\n");
        // With the packaged manifest a differs (packaged against aa) and b matches. With the one
        // in the update folder a matches and b differs (old against bb). c is in neither, so it is
        // planned both times.
        auto expected =
            installedUpdate ? std::vector<std::string>{"b", "c"} : std::vector<std::string>{"a", "c"};
        EXPECT_EQ(planAtHook, expected) << installedUpdate;
        EXPECT_EQ(Read("temp2/downloadList.txt"), "1.0.0.2\r\n");
    }
}

TEST_F(DownloadPlanTest, UnsafeManifestNamesNeverReachTheFileSystem) {
    Write("evil", "outside the staging folder");
    Write("update/victim", "installed bundle");
    const std::string manifest =
        "../evil=aa=1\n"
        "../update/victim=bb=2\n"
        "/tmp/abs=cc=3\n"
        "ok=dd=4\n";
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.2";
    // The list is headed by another version than strNewVersion, so its entries must not survive.
    // Its names would resolve to the two files written above if they were joined to the staging
    // folder.
    Write("temp/downloadList.txt", "1.0.0.1\r\n../evil=aa=1\r\n../update/victim=bb=2\r\n");
    updater.actDownLoadInfo = [] {};
    updater.LoadServerMd5List(manifest);

    EXPECT_EQ(updater.toUpdateKeys, std::vector<std::string>{"ok"});
    EXPECT_EQ(Read("evil"), "outside the staging folder");
    EXPECT_EQ(Read("update/victim"), "installed bundle");
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.2\r\n");
    EXPECT_TRUE(Logged("not a plain file name: ../update/victim"));

    // A name slipped into the map directly is still refused when it would become a path.
    updater.dicServerList.Set("../evil", {"aa", 1});
    // Set bypasses the manifest parser, so this call and the new plan below must each refuse the
    // name on their own. The list keeps its bare version line.
    updater.AppendDownloadedList("../evil");
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.2\r\n");
    updater.dealHotResInfo();
    EXPECT_EQ(updater.toUpdateKeys, std::vector<std::string>{"ok"});
    EXPECT_TRUE(Logged("Hotupdate not planning a name that is not a plain file name: ../evil"));
    EXPECT_EQ(Read("evil"), "outside the staging folder");
}

}  // namespace
}  // namespace slg::testing
