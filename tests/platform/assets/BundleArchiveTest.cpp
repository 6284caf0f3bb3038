// Bundle archives: round trip, deterministic bytes, and refusal of hostile or damaged archives.
#include <gtest/gtest.h>
#include <zip.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetName.h"
#include "platform/assets/BundleArchive.h"
#include "platform/assets/BundleArchiveWriter.h"
#include "support/AssetFiles.h"

namespace slg::platform {
namespace {

using test::Bytes;
using test::ToBytes;

// An archive written with plain libzip, so names the project's writer refuses can be stored.
Bytes RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    test::TempFolder folder;
    const auto path = (folder / "raw.zip").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::vector<std::string> keep;
    for (const auto& [name, text] : entries) {
        keep.push_back(text);
        zip_source_t* source = zip_source_buffer(archive, keep.back().data(), keep.back().size(), 0);
        // libzip stores the name as given, so names such as "../evil.txt" really reach the reader
        // under test.
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    // libzip writes the file only on close, so reading it back has to come after this.
    zip_close(archive);
    return test::ReadFile(path);
}

TEST(BundleArchive, WrittenEntriesReadBackExactly) {
    BundleArchiveWriter writer;
    Bytes binary(70000);
    // A fixed pattern that repeats every 251 bytes, a length that does not line up with
    // power-of-two blocks, so a lost or shifted block shows up in the comparison.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 7919 % 251);
    writer.Add("b.bytes", binary);
    writer.Add("a.txt", ToBytes("hello"));
    writer.Add("图标.png", ToBytes("not really a png"));
    auto archive = BundleArchive::FromBytes(writer.Build(), "t");
    // The entries were added with b.bytes first; they come back sorted by name.
    EXPECT_EQ(archive->EntryNames(), (std::vector<std::string>{"a.txt", "b.bytes", "图标.png"}));
    EXPECT_EQ(archive->Read("b.bytes"), binary);
    EXPECT_EQ(archive->Read("a.txt"), ToBytes("hello"));
    // The size is that of the unpacked content, 16 characters.
    EXPECT_EQ(archive->EntrySize("图标.png"), 16u);
    EXPECT_THROW(archive->Read("missing.txt"), AssetError);
}

TEST(BundleArchive, SameEntriesGiveSameBytesWhateverTheOrderAdded) {
    BundleArchiveWriter first, second;
    first.Add("x.txt", ToBytes("1"));
    first.Add("y.txt", ToBytes("2"));
    second.Add("y.txt", ToBytes("2"));
    second.Add("x.txt", ToBytes("1"));
    // Equality needs the output to depend on nothing but names and contents, neither on the order
    // of Add nor on the time of writing.
    EXPECT_EQ(first.Build(), second.Build());
    BundleArchiveWriter changed;
    changed.Add("x.txt", ToBytes("1"));
    changed.Add("y.txt", ToBytes("3"));
    // Guards the check above: a single changed byte of content must change the archive.
    EXPECT_NE(first.Build(), changed.Build());
}

TEST(BundleArchive, EmptyArchiveIsValid) {
    auto archive = BundleArchive::FromBytes(BundleArchiveWriter().Build(), "empty");
    EXPECT_TRUE(archive->EntryNames().empty());
}

TEST(BundleArchive, HostileEntryNamesRefuseTheWholeArchive) {
    // Steps to a parent folder, both kinds of separator, a drive prefix, an absolute path, and two
    // dots inside a name.
    for (const std::string hostile :
         {"../evil.txt", "dir/file.txt", "..\\evil.txt", "C:evil.txt", "/abs.txt", "a..b"}) {
        // The harmless first entry shows that one bad name refuses the archive as a whole instead
        // of being skipped.
        const Bytes zip = RawZip({{"fine.txt", "ok"}, {hostile, "bad"}});
        EXPECT_THROW(BundleArchive::FromBytes(zip, "hostile"), AssetError) << hostile;
    }
    BundleArchiveWriter writer;
    // The writer applies the rule already in Add, which is why RawZip is needed to build the
    // inputs above.
    EXPECT_THROW(writer.Add("../up.txt", ToBytes("x")), AssetError);
}

TEST(BundleArchive, DamagedBytesAreErrors) {
    EXPECT_THROW(BundleArchive::FromBytes(ToBytes("definitely not a zip file"), "junk"), AssetError);
    BundleArchiveWriter writer;
    writer.Add("a.txt", Bytes(4000, 'a'));
    // In the zip format a local header takes 30 bytes and the name "a.txt" 5 more, so with no
    // extra field the data starts at offset 35 and the flipped byte is 10 further on.
    Bytes zip = writer.Build();
    // Flip a byte inside the compressed data of the only entry: the CRC check must catch it.
    zip[30 + 5 + 10] ^= 0xFF;
    std::unique_ptr<BundleArchive> archive;
    // The damage may be noticed on opening or only on reading. The early return also keeps Read
    // from being called on a null archive.
    try {
        archive = BundleArchive::FromBytes(zip, "flipped");
    } catch (const AssetError&) {
        return;  // refused at open: fine as well
    }
    EXPECT_THROW(archive->Read("a.txt"), AssetError);
}

TEST(AssetName, PlainNames) {
    struct Case {
        // A std::string rather than a C string, so that "a\0b" keeps its length of 3; otherwise it
        // would end after "a" and pass as plain.
        std::string name;
        bool plain;
    } cases[] = {{"pf_login", true},
                 {"Common_Icons.png", true},
                 {"图标", true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"C:", false},
                 {"x..y", false},
                 {std::string("a\0b", 3), false},
                 {"tab\tname", false}};
    for (const auto& c : cases) EXPECT_EQ(AssetName::IsPlain(c.name), c.plain) << c.name;
    EXPECT_EQ(AssetName::Stem("Icon.PNG"), "Icon");
    // Extension includes the dot and is lowered to ".png", while Stem leaves the case alone.
    EXPECT_EQ(AssetName::Extension("Icon.PNG"), ".png");
    EXPECT_EQ(AssetName::Stem("noext"), "noext");
}

}  // namespace
}  // namespace slg::platform
