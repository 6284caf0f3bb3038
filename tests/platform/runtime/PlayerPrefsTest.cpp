// Stored preferences: values survive reopening and a killed process, typed reads, deletion, folder moves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Application.h"
#include "platform/runtime/PlayerPrefs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using slg::platform::Application;
using slg::platform::PlayerPrefs;
using slg::platform::PlayerPrefsException;
using slg::platform::PrefsDatabase;

namespace {

// Exercises PlayerPrefs against a real database file in a temporary folder. The fixture points the
// persistent data path at that folder and closes the store before and after each test, and the
// next access opens it again without an explicit call. Tests also close it midway, so that later
// reads must come from the file. The last test kills a writing child process and reads back what
// it had stored.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.path();
        Application::SetPersistentDataPath(root_.string());
        // A store pinned by Open ignores changes of the data path, so it is closed here to make
        // the first access use this folder.
        PlayerPrefs::Close();
    }
    void TearDown() override {
        // The store must let go of its file before the path is reset and before folder_ is
        // destroyed with the test object.
        PlayerPrefs::Close();
        Application::ResetForTests();
    }
    std::string DbPath() const { return (root_ / PlayerPrefs::kFileName).string(); }

    slg::test::TempDir folder_;
    fs::path root_;
};

struct TextCase {
    std::string key;
    std::string value;
};

// The pairs cover an empty value, multi-byte text, SQL and quote characters, embedded NUL bytes, a
// long value and keys that differ only in case. The NUL strings carry explicit lengths (3 + 1 + 3
// = 7 and 3 + 1 + 5 = 9), because a string built from the bare literal would stop at the first
// NUL.
const std::vector<TextCase> kTextCases = {
    {"K_LanguageType", "CNText"},
    {"LoadTip_Id", ""},
    {"语言", "简体中文 — ünïcödé ✓ 🐉"},
    {"a'; DROP TABLE prefs; --", "\"quoted\" 'values' ?1 %s"},
    {std::string("nul\0key", 7), std::string("nul\0value", 9)},
    {"long", std::string(100000, 'x')},
    {"case", "lower"},
    {"CASE", "upper"},
};

}  // namespace

TEST_F(PlayerPrefsTest, ValuesOfEveryKindSurviveReopening) {
    for (const auto& c : kTextCases) PlayerPrefs::SetString(c.key, c.value);
    PlayerPrefs::SetInt("StartupFlag", 1);
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    PlayerPrefs::SetLong("big", std::numeric_limits<int64_t>::max());
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetFloat("tiny", -1.17549435e-38f);
    EXPECT_EQ(PlayerPrefs::CurrentPath(), DbPath());
    PlayerPrefs::Close();
    ASSERT_TRUE(fs::exists(DbPath()));

    for (const auto& c : kTextCases) {
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << c.key;
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), c.value) << c.key;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("StartupFlag"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetLong("big"), std::numeric_limits<int64_t>::max());
    // Floats are compared exactly, without a tolerance, so storage must not round them.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), -1.17549435e-38f);
    // Only "case" and "CASE" were written; a lookup that ignored case would find this one.
    EXPECT_FALSE(PlayerPrefs::HasKey("Case"));
}

TEST_F(PlayerPrefsTest, ReadingInAnotherKindGivesTheReadersDefault) {
    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("int", 12);
    PlayerPrefs::SetFloat("float", 12.0f);
    PlayerPrefs::SetLong("wide", int64_t{1} << 40);

    // Holds what each getter returns for one stored key when no default is given. An int can be
    // read as a long, but a long is not narrowed to an int, and the text "12" is not parsed as a
    // number.
    struct Case {
        const char* key;
        std::string text;
        int32_t integer;
        int64_t wide;
        float real;
    };
    // Implicit defaults ("", 0, 0, 0.0) and given ones ("d", -1, -2, -3.5) for every stored kind.
    const Case cases[] = {
        {"text", "12", 0, 0, 0.0f}, {"int", "", 12, 12, 0.0f},
        {"float", "", 0, 0, 12.0f}, {"wide", "", 0, int64_t{1} << 40, 0.0f},
        {"absent", "", 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerPrefs::GetString(c.key), c.text) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.integer) << c.key;
        EXPECT_EQ(PlayerPrefs::GetLong(c.key), c.wide) << c.key;
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key), c.real) << c.key;
        // An empty or zero table entry stands for a kind that does not match, so the expected
        // result becomes the given default. This works only while no case stores a real zero or
        // empty text.
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "d"), c.text.empty() ? "d" : c.text) << c.key;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.integer == 0 ? -1 : c.integer) << c.key;
        EXPECT_EQ(PlayerPrefs::GetLong(c.key, -2), c.wide == 0 ? -2 : c.wide) << c.key;
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -3.5f), c.real == 0.0f ? -3.5f : c.real) << c.key;
    }

    // Writing another kind replaces the row's kind.
    PlayerPrefs::SetInt("text", 7);
    EXPECT_EQ(PlayerPrefs::GetString("text", "gone"), "gone");
    EXPECT_EQ(PlayerPrefs::GetInt("text"), 7);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllAreDurable) {
    PlayerPrefs::SetString("SDK_AccountId", "42");
    PlayerPrefs::SetInt("CHK_UPDATE_CNT", 1);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::DeleteKey("SDK_AccountId");
    // Deleting an absent key must not raise an error.
    PlayerPrefs::DeleteKey("never-written");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("SDK_AccountId"));
    EXPECT_EQ(PlayerPrefs::GetInt("CHK_UPDATE_CNT"), 1);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    for (const char* key : {"SDK_AccountId", "CHK_UPDATE_CNT", "f"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    PlayerPrefs::SetInt("after", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 3);
}

TEST_F(PlayerPrefsTest, FollowsThePersistentFolderAndHonoursAPinnedFile) {
    PlayerPrefs::SetString("where", "first");
    // The test does not create this folder itself; setting the path or opening the store has to.
    const fs::path second = root_ / "second";
    Application::SetPersistentDataPath(second.string());
    // There is no Close in between: the store notices the new path by itself and switches files.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetString("where", "second");
    EXPECT_EQ(PlayerPrefs::CurrentPath(), (second / PlayerPrefs::kFileName).string());

    Application::SetPersistentDataPath(root_.string());
    EXPECT_EQ(PlayerPrefs::GetString("where"), "first");

    const std::string pinned = (root_ / "pinned" / "other.sqlite").string();
    // Open pins this file, so the path change that follows does not move the store. Close drops
    // the pin, and the next read uses the path set last, the second folder.
    PlayerPrefs::Open(pinned);
    Application::SetPersistentDataPath(second.string());
    EXPECT_EQ(PlayerPrefs::CurrentPath(), pinned);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("where"), "second");
}

TEST_F(PlayerPrefsTest, UsesAWriteAheadLogAndReportsFilesItCannotOpen) {
    {
        PrefsDatabase db(DbPath());
        EXPECT_EQ(db.journalMode(), "wal");
    }
    fs::create_directories(root_ / "a_folder");
    // A folder cannot be opened as a database, and the failed attempt must leave the store closed.
    EXPECT_THROW(PlayerPrefs::Open((root_ / "a_folder").string()), PlayerPrefsException);
    EXPECT_FALSE(PlayerPrefs::IsOpen());
}

// A child process writes values one by one and tells the parent after each write returned; the parent
// kills it with SIGKILL (no chance to flush or close) and checks that every acknowledged value is there.
class PlayerPrefsKillTest : public PlayerPrefsTest, public ::testing::WithParamInterface<int> {};

// The child sends one byte for each finished pair of writes, and the parent kills it after reading
// as many as the parameter asks for.
TEST_P(PlayerPrefsKillTest, AcknowledgedWritesSurviveSigkill) {
    const int acknowledgedBeforeKill = GetParam();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string path = DbPath();

    // The fixture has closed the store, so no open database connection is carried across the fork;
    // the child opens its own.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // An exception must not leave this block, or the child would carry on as a second copy of
        // the test run.
        try {
            PlayerPrefs::Open(path);
            for (int i = 0;; ++i) {
                PlayerPrefs::SetString("key" + std::to_string(i), "value " + std::to_string(i) + " 值");
                // Written after its key, so a stored count of n means that keys 0 to n - 1 were
                // written before it.
                PlayerPrefs::SetInt("count", i + 1);
                unsigned char ack = 1;
                // _exit skips the exit handlers and stream buffers copied from the parent.
                if (::write(pipeFds[1], &ack, 1) != 1) ::_exit(3);
            }
        } catch (...) {
            ::_exit(2);
        }
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end, so if the child dies early read returns 0 and the
    // loop ends instead of blocking.
    int acknowledged = 0;
    unsigned char ack = 0;
    while (acknowledged < acknowledgedBeforeKill && ::read(pipeFds[0], &ack, 1) == 1) ++acknowledged;
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child has ended before the parent opens the same file.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;
    ASSERT_EQ(acknowledged, acknowledgedBeforeKill);

    PlayerPrefs::Open(path);
    const int count = PlayerPrefs::GetInt("count");
    // The child keeps writing until the signal lands: with a parameter of 2 it may already have
    // stored a third pair, so the count can be higher but not lower.
    EXPECT_GE(count, acknowledged);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(PlayerPrefs::GetString("key" + std::to_string(i)), "value " + std::to_string(i) + " 值")
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PlayerPrefsKillTest, ::testing::Values(1, 2, 40));
