// DevServerSettings: the key salt from settings.toml, and the repository's default file.
#include "devserver/DevServerSettings.h"

#include <gtest/gtest.h>

#include "startup/HttpEnvelope.h"
#include "support/ScratchFolder.h"

namespace slg::devserver {
namespace {

// Checks where the key salt comes from: a well-formed value in a TOML file is returned as written,
// a file without the key gives the built-in default, and an unusable or absent file throws. The
// first two tests work on small files in a scratch folder, and the last one reads the
// settings.toml of the source tree.
TEST(DevServerSettings, ReadsTheKeySaltOrFallsBackToTheDefault) {
    test::ScratchFolder scratch;
    const auto withSalt =
        scratch.Write("a.toml", "[startup]\nkey_salt = \"0123456789abcdef0123456789abcdef\"\n");
    EXPECT_EQ(DevServerSettings::LoadKeySalt(withSalt), "0123456789abcdef0123456789abcdef");
    const auto without = scratch.Write("b.toml", "[other]\nx = 1\n");
    EXPECT_EQ(DevServerSettings::LoadKeySalt(without), HttpEnvelope::kDefaultKeySalt);
}

TEST(DevServerSettings, RefusesBrokenFilesWithoutPrintingTheSalt) {
    test::ScratchFolder scratch;
    const auto badSalt = scratch.Write("c.toml", "[startup]\nkey_salt = \"NOT-A-SALT-but-secret\"\n");
    try {
        DevServerSettings::LoadKeySalt(badSalt);
        FAIL() << "a malformed salt was accepted";
    } catch (const std::runtime_error& error) {
        // The error must not repeat the refused value, because a mistyped salt may still be close
        // to a real one.
        EXPECT_EQ(std::string(error.what()).find("NOT-A-SALT"), std::string::npos);
    }
    EXPECT_THROW(DevServerSettings::LoadKeySalt(scratch.Write("d.toml", "[startup\n")), std::runtime_error);
    EXPECT_THROW(DevServerSettings::LoadKeySalt(scratch.Write("e.toml", "[startup]\nkey_salt = 5\n")),
                 std::runtime_error);
    // A missing file is an error, unlike an existing file that merely lacks the key.
    EXPECT_THROW(DevServerSettings::LoadKeySalt(scratch.Path() / "absent.toml"), std::runtime_error);
}

// The default is held both in settings.toml and in kDefaultKeySalt, so the two must change
// together.
TEST(DevServerSettings, RepositoryDefaultsMatchTheBuiltInFallback) {
    EXPECT_EQ(DevServerSettings::LoadKeySalt(std::filesystem::path(SLG_TEST_SOURCE_DIR) / "settings.toml"),
              HttpEnvelope::kDefaultKeySalt);
}

}  // namespace
}  // namespace slg::devserver
