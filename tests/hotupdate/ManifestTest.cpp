// Manifest text parsing, insertion order, unsafe names, and reading the installed/packaged files.
#include "UpdateFolderFixture.h"

#include "hotupdate/ABUpdaterBase.h"

#include <stdexcept>

namespace slg::testing {
namespace {

using ManifestTest = UpdateFolderFixture;
using EntryList = std::vector<std::pair<std::string, FileInfo>>;

// Flattens the map into a vector of pairs, so an equality check covers the order of the entries as
// well as their contents.
EntryList Parse(const std::string& text) {
    ManifestMap map;
    ABUpdaterBase::LoadMd5List(map, text);
    return EntryList(map.begin(), map.end());
}

TEST_F(ManifestTest, LinesParseIntoEntriesInFirstInsertionOrder) {
    struct Case {
        const char* name;
        std::string text;
        EntryList expected;
    };
    // A line counts as an entry when splitting at "=" gives exactly three fields. So "a==5" is
    // kept with an empty digest, while "b=bb" and "a=aa=1=x" are dropped without an error. A
    // repeated name keeps its first place: a, b, a ends as a with m3 and 3, followed by b.
    const Case cases[] = {
        {"LF and CR LF line ends",
         "a=aa=1\nb=bb=2\r\nc=cc=3",
         {{"a", {"aa", 1}}, {"b", {"bb", 2}}, {"c", {"cc", 3}}}},
        {"empty lines skipped", "\r\n\na=aa=1\r\n\r\n", {{"a", {"aa", 1}}}},
        {"four or two fields ignored", "a=aa=1=x\nb=bb\nc=cc=3\n", {{"c", {"cc", 3}}}},
        {"later entry replaces in place", "a=m1=1\nb=m2=2\na=m3=3\n", {{"a", {"m3", 3}}, {"b", {"m2", 2}}}},
        {"version line of a progress list is no entry", "1.0.0.7\r\nz=zz=9\r\n", {{"z", {"zz", 9}}}},
        {"size with sign and white space", "a=aa= +12 \n", {{"a", {"aa", 12}}}},
        {"digest case kept", "a=ABCdef=1\n", {{"a", {"ABCdef", 1}}}},
        {"empty digest kept", "a==5\n", {{"a", {"", 5}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.name;
}

// The second text changes a where it stands and puts c after b. A caller that wants only the new
// list must therefore start from an empty map.
TEST_F(ManifestTest, LoadingAddsToAMapWithoutEmptyingIt) {
    ManifestMap map;
    ABUpdaterBase::LoadMd5List(map, "a=old=1\nb=bb=2\n");
    ABUpdaterBase::LoadMd5List(map, "c=cc=3\na=new=4\n");
    EXPECT_EQ(EntryList(map.begin(), map.end()),
              (EntryList{{"a", {"new", 4}}, {"b", {"bb", 2}}, {"c", {"cc", 3}}}));
}

// Sizes that do not parse raise exceptions, unlike lines with the wrong number of fields, which
// are passed over. 4294967296 is 2 to the power of 32, so it is all digits and still fails, with
// out_of_range.
TEST_F(ManifestTest, BadSizesReachTheCaller) {
    ManifestMap map;
    EXPECT_THROW(ABUpdaterBase::LoadMd5List(map, "a=aa=12x\n"), std::invalid_argument);
    EXPECT_THROW(ABUpdaterBase::LoadMd5List(map, "a=aa=\n"), std::invalid_argument);
    EXPECT_THROW(ABUpdaterBase::LoadMd5List(map, "a=aa=1.5\n"), std::invalid_argument);
    EXPECT_THROW(ABUpdaterBase::LoadMd5List(map, "a=aa=4294967296\n"), std::out_of_range);
}

TEST_F(ManifestTest, NamesThatAreNoPlainFileNamesAreSkippedAndLogged) {
    // These names hold a path separator, a drive prefix, a dot folder, nothing at all or a control
    // character. The empty one becomes the line "=m=1", which still has three fields, so it is the
    // name check that has to drop it.
    const char* unsafe[] = {"../evil",   "..",     ".", "/etc/passwd", "sub/file",
                            "sub\\file", "C:evil", "",  "a\tb"};
    std::string text;
    for (const char* name : unsafe) text += std::string(name) + "=m=1\n";
    text += "fine.bundle=m=1\n";
    EXPECT_EQ(Parse(text), (EntryList{{"fine.bundle", {"m", 1}}}));
    EXPECT_TRUE(Logged("Hotupdate skipped manifest entry whose name is not a plain file name: ../evil"));
    EXPECT_TRUE(Logged("not a plain file name: a?b"));  // control characters never reach the log
}

TEST_F(ManifestTest, EntriesNamedLikeTheUpdatersOwnFilesOrWithNegativeSizesAreSkippedAndLogged) {
    // In the last line the name is acceptable and only the size of -5 is wrong; the others have a
    // valid size and a reserved name.
    for (const char* line : {"downloadList.txt=aa=1", "version.txt=aa=1", "md5List.txt=aa=1", "obb.txt=aa=1",
                             ".slgtmp-b0=aa=1", "b0=aa=-5"}) {
        SCOPED_TRACE(line);
        // Emptied for each line, so the message found below must come from this line and not from
        // an earlier one.
        ClearLog();
        ManifestMap map;
        // The good line comes second to show that a skipped entry does not end the parsing.
        ABUpdaterBase::LoadMd5List(map, std::string(line) + "\r\nkept=bb=2\r\n");
        EXPECT_EQ(map.Keys(), std::vector<std::string>{"kept"});
        EXPECT_TRUE(Logged("Hotupdate skipped manifest entry"));
    }
}

TEST_F(ManifestTest, InstalledFileWinsOverPackagedAndByteOrderMarksAreDropped) {
    WritePackaged("version.txt", "1.0.0.1");
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.1");
    EXPECT_TRUE(Logged("Hotupdate ===####====2 Load file version.txt:1.0.0.1"));

    // The literal is split because a hex escape takes in every hex digit that follows: "\xBF1"
    // would be read as one escape and not as the last mark byte and a "1".
    Write("update/version.txt",
          "\xEF\xBB\xBF"
          "1.0.0.2");
    ClearLog();
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.0.2");
    EXPECT_FALSE(Logged("Load file"));  // the packaged copy is not read at all

    WritePackaged("md5List.txt",
                  "\xEF\xBB\xBF"
                  "a=aa=1\r\n");
    // Nothing is installed under this name, so the packaged copy is read. Only the mark is
    // removed; the CR LF stays.
    EXPECT_EQ(ABUpdaterBase::GetFileInfoStream("md5List.txt", ""), "a=aa=1\r\n");
}

TEST_F(ManifestTest, MissingFilesGiveTheDefault) {
    EXPECT_EQ(ABUpdaterBase::GetCurrentVersion(), "1.0.00.0000000");
    EXPECT_EQ(ABUpdaterBase::GetFileInfo("md5List.txt", ""), "");
    EXPECT_TRUE(Logged("Hotupdate ===####====2 Load file md5List.txt:"));
    // A name that leads out of the folder throws and does not fall back to the default, even
    // though the default is what a missing file gives.
    EXPECT_THROW(ABUpdaterBase::GetFileInfo("../version.txt", ""), std::invalid_argument);
    EXPECT_THROW(ABUpdaterBase::GetFileInfoStream("/etc/hostname", ""), std::invalid_argument);
}

}  // namespace
}  // namespace slg::testing
