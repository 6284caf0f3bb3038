// The progress list of a staging folder: its exact bytes, loading, and rebuilding for another version.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdaterBase.h"

#include <sys/stat.h>

namespace slg::testing {
namespace {

using ProgressListTest = UpdateFolderFixture;

// Goes through both staging folders, as the list is written to whichever one curTemp names.
TEST_F(ProgressListTest, CreateAndAppendWriteExactLinesWithoutByteOrderMark) {
    for (const char* folder : {"/temp/", "/temp2/"}) {
        ABUpdaterBase updater;
        updater.curTemp = folder;
        updater.strNewVersion = "1.0.50.0100";
        // Filled before the append, which is given only a name and takes digest and size from this
        // map. The input ends in LF, but the list is written with CR LF.
        ABUpdaterBase::LoadMd5List(updater.dicServerList, "pf=0123456789abcdef0123456789abcdef=4096\n");
        updater.CreateDownloadedList();
        updater.AppendDownloadedList("pf");
        updater.AppendDownloadedList("unknown");  // not on the server: not recorded
        // Drops the leading slash, so "/temp/" gives "temp/downloadList.txt" relative to the
        // persistent folder.
        std::string relative = std::string(folder).substr(1) + "downloadList.txt";
        EXPECT_EQ(Read(relative), "1.0.50.0100\r\npf=0123456789abcdef0123456789abcdef=4096\r\n") << folder;
    }
    EXPECT_TRUE(Logged("Hotupdate 创建被下载文件清单"));
    EXPECT_EQ(Entries("temp"), std::vector<std::string>{"downloadList.txt"});  // no temporaries left
}

// No list is created first, so the new file holds only the entry and no version line. curTemp is
// left at its default, which leads to the temp folder.
TEST_F(ProgressListTest, AppendCreatesAMissingListAndStagingFolder) {
    std::filesystem::remove_all(persistent_ / "temp");
    ABUpdaterBase updater;
    ABUpdaterBase::LoadMd5List(updater.dicServerList, "a=aa=1\n");
    updater.AppendDownloadedList("a");
    EXPECT_EQ(Read("temp/downloadList.txt"), "a=aa=1\r\n");
}

TEST_F(ProgressListTest, LoadingAMissingOrEmptyListStartsAFreshOne) {
    for (const char* existing : {"", "\r\n\r\n"}) {
        ABUpdaterBase updater;
        updater.strNewVersion = "1.0.0.9";
        // The empty string stands for no file at all. It has to come first, because that round
        // leaves a list behind, which the second round then overwrites with bare line ends.
        if (*existing != '\0') Write("temp/downloadList.txt", existing);
        updater.LoadDownloadedList();
        EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.9\r\n");
        EXPECT_TRUE(updater.dicDownLoadedList.empty());
    }
}

TEST_F(ProgressListTest, LoadingAListOfTheOfferedVersionKeepsItsEntries) {
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.9";
    // The same version number, spelled differently, is the same version.
    Write("temp/downloadList.txt", "1.0.00.09\r\na=aa=1\r\nb=bb=2\r\n");
    // Each listed bundle gets a file of exactly its listed size, 1 byte for a and 2 for b.
    Write("temp/a", "a");
    Write("temp/b", "bb");
    // Loading replaces what this map held, unlike LoadMd5List, which adds to it; the stale entry
    // must be gone afterwards.
    updater.dicDownLoadedList.Set("stale", {"ss", 3});
    updater.LoadDownloadedList();
    EXPECT_EQ(updater.dicDownLoadedList.Keys(), (std::vector<std::string>{"a", "b"}));
    // The file stays byte for byte as it was: the version line keeps its old spelling and is not
    // rewritten as 1.0.0.9.
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.00.09\r\na=aa=1\r\nb=bb=2\r\n");
    EXPECT_TRUE(Logged("Hotupdate LoadDownloadedList  1.0.00.09\r\na=aa=1\r\nb=bb=2\r\n // 3"));
}

// An entry survives a change of version only if the server lists it with the same digest and its
// file is present. Here "changed" fails on the digest, "gone" is no longer offered and "missing"
// has no file, which leaves "same".
TEST_F(ProgressListTest, AListOfAnotherVersionKeepsOnlyBundlesWithTheServersDigest) {
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.9";
    ABUpdaterBase::LoadMd5List(updater.dicServerList, "same=s1=10\nchanged=new=20\nmissing=m1=30\n");
    Write("temp/downloadList.txt",
          "1.0.0.8\r\nsame=s1=10\r\nchanged=old=20\r\ngone=g1=5\r\nmissing=m1=30\r\n");
    // Ten bytes, to agree with the size in its entry.
    Write("temp/same", std::string(10, 's'));
    Write("temp/changed", "c");
    Write("temp/gone", "g");
    // "missing" is listed with the right digest but its file has vanished from the folder.

    updater.LoadDownloadedList();

    EXPECT_TRUE(Logged("Hotupdate 下载文件清单缓存版本不匹配1000008#1000009"));
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.9\r\nsame=s1=10\r\n");
    // The files of dropped entries are deleted along with their lines, so "changed" and "gone" no
    // longer take up space in the folder.
    EXPECT_EQ(Entries("temp"), (std::vector<std::string>{"downloadList.txt", "same"}));
    EXPECT_EQ(updater.dicDownLoadedList.Keys(), std::vector<std::string>{"same"});
}

// Four dotted parts alone do not make a version. The line is treated as an entry, and since its
// digest matches the server's it is kept under a new version line.
TEST_F(ProgressListTest, AFirstLineThatIsNoVersionIsRebuiltInsteadOfFailing) {
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.9";
    ABUpdaterBase::LoadMd5List(updater.dicServerList, "a.b.c.d=aa=1\n");
    // A list that starts with an entry whose name has four dotted parts.
    Write("temp/downloadList.txt", "a.b.c.d=aa=1\r\n");
    Write("temp/a.b.c.d", "x");
    updater.LoadDownloadedList();
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.9\r\na.b.c.d=aa=1\r\n");
    EXPECT_EQ(updater.dicDownLoadedList.Keys(), std::vector<std::string>{"a.b.c.d"});
}

// The torn line has three valid fields, and the file b is 1 byte long just as the line claims, so
// neither parsing nor the size gives it away. Only the missing line end does.
TEST_F(ProgressListTest, ATornLastLineIsDroppedAndRecordingAppendsInPlace) {
    ABUpdaterBase updater;
    updater.strNewVersion = "1.0.0.9";
    ABUpdaterBase::LoadMd5List(updater.dicServerList, "a=aa=1\nb=bb=12\nc=cc=1\n");
    // A crash while "b=bb=12" was being appended left "b=bb=1", which would read as a whole entry.
    Write("temp/downloadList.txt", "1.0.0.9\r\na=aa=1\r\nb=bb=1");
    Write("temp/a", "a");
    Write("temp/b", "b");
    updater.LoadDownloadedList();
    EXPECT_EQ(updater.dicDownLoadedList.Keys(), std::vector<std::string>{"a"});
    // The torn text is cut from the file as well; otherwise the next appended line would be joined
    // to it.
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.9\r\na=aa=1\r\n");

    // Recording writes one line at the end of the same file instead of writing the list anew.
    const auto path = persistent_ / "temp" / "downloadList.txt";
    // The inode number tells the two ways of writing apart: appending keeps it, while replacing
    // the list with a newly written file would normally change it.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    updater.AppendDownloadedList("c");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Read("temp/downloadList.txt"), "1.0.0.9\r\na=aa=1\r\nc=cc=1\r\n");
}

// The folder must match in full: "temp" lacks its slashes, and "/temp/../x/" begins like a valid
// folder but leads elsewhere.
TEST_F(ProgressListTest, AStagingFolderOtherThanTheTwoIsRefused) {
    ABUpdaterBase updater;
    for (const char* folder : {"/update/", "/../", "/", "temp", "/temp/../x/"}) {
        updater.curTemp = folder;
        EXPECT_THROW(updater.CreateDownloadedList(), std::invalid_argument) << folder;
    }
    // The first refused folder exists, so this shows that the exception came before anything was
    // written.
    EXPECT_EQ(Entries("update"), std::vector<std::string>{});
}

}  // namespace
}  // namespace slg::testing
