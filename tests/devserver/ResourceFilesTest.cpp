// ResourceFiles: what is served and what never leaves the root.
#include "devserver/ResourceFiles.h"

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"

namespace slg::devserver {
namespace {

// Lays out a root folder with a file beside it, then sorts request paths into Found, NotFound and
// Forbidden through Resolve. NotFound is kept for an acceptable path with nothing behind it, while
// folders, dot files, malformed paths and paths leading out are Forbidden.
TEST(ResourceFiles, ServesFilesBelowTheRootOnly) {
    test::ScratchFolder scratch;
    scratch.Write("root/Android/a.bin", "12345");
    scratch.Write("root/IOS/name with space.txt", "x");
    scratch.Write("root/Android/.secret", "x");
    scratch.Write("outside.txt", "secret");
    // The link points at the parent of the root, so /escape/outside.txt names a file that exists.
    // Only following the link shows that it lies outside; the text of the path holds no dot-dot.
    std::filesystem::create_directory_symlink(scratch.Path(), scratch.Path() / "root" / "escape");
    std::filesystem::create_symlink(scratch.Path() / "root" / "Android" / "a.bin",
                                    scratch.Path() / "root" / "link.bin");
    const ResourceFiles files(scratch.Path() / "root");

    const auto found = files.Resolve("/Android/a.bin");
    EXPECT_EQ(found.kind, ResolvedFile::Kind::Found);
    EXPECT_EQ(found.size, 5u);
    EXPECT_EQ(files.Resolve("/IOS/name%20with%20space.txt").kind, ResolvedFile::Kind::Found);
    EXPECT_EQ(files.Resolve("//Android//a.bin").kind, ResolvedFile::Kind::Found);
    EXPECT_EQ(files.Resolve("/link.bin").kind, ResolvedFile::Kind::Found);  // a link that stays inside

    EXPECT_EQ(files.Resolve("/Android/absent.bin").kind, ResolvedFile::Kind::NotFound);
    // Escapes are judged after decoding: %2f..%2f turns into /../ and %2e%2e into two dots. %zz
    // and the cut-off %4 are not valid escapes.
    for (const char* forbidden :
         {"/", "/Android", "/Android/", "/Android/.secret", "/../outside.txt", "/Android/../../outside.txt",
          "/%2e%2e/outside.txt", "/Android%2f..%2f..%2foutside.txt", "/escape/outside.txt", "/Android\\a.bin",
          "/a%00b", "/bad%zz", "/trailing%4", "relative"}) {
        EXPECT_EQ(files.Resolve(forbidden).kind, ResolvedFile::Kind::Forbidden) << forbidden;
    }
}

// The file exists below the root under an ordinary name, so the missing read permission alone
// leads to Forbidden.
TEST(ResourceFiles, UnreadableFilesAreForbidden) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::ScratchFolder scratch;
    const auto path = scratch.Write("root/Android/locked.bin", "x");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const ResourceFiles files(scratch.Path() / "root");
    EXPECT_EQ(files.Resolve("/Android/locked.bin").kind, ResolvedFile::Kind::Forbidden);
}

}  // namespace
}  // namespace slg::devserver
