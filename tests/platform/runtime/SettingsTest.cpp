// Settings: typed look-ups by dotted key, defaults, environment overrides for secrets, and errors that
// never carry a value.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/Settings.h"
#include "support/TempDir.h"

using namespace slg::platform;

namespace {
// Loads one TOML text, from a file or directly as a string, and looks values up by keys that join
// table and entry names with dots. A look-up prefers an environment variable derived from the key,
// then the loaded text, then the caller's default. Failures arrive as SettingsError, whose message
// is searched for the offending value.
const char* kToml = R"(
[startup]
primaryUrl = "http://127.0.0.1:8080"
retries = 3
timeout = 2.5
useBackup = true
hosts = ["a.example", "b.example"]
key-salt = "from-file-secret"

[startup.nested]
depth = 2
)";

class SettingsTest : public ::testing::Test {
  protected:
    // Environment variables belong to the whole process and would override the same keys in later
    // tests, so they are removed even after a failed check.
    void TearDown() override {
        unsetenv("SLG_STARTUP_KEY_SALT");
        unsetenv("SLG_STARTUP_RETRIES");
        unsetenv("SLG_STARTUP_HOSTS");
    }
    slg::test::TempDir dir_;
};
}  // namespace

TEST_F(SettingsTest, TypedLookupsWithDefaults) {
    Settings s;
    s.LoadFile(dir_.Write("settings.toml", kToml).string());
    EXPECT_EQ(s.GetString("startup.primaryUrl"), "http://127.0.0.1:8080");
    EXPECT_EQ(s.GetInt("startup.retries"), 3);
    EXPECT_DOUBLE_EQ(s.GetDouble("startup.timeout"), 2.5);
    EXPECT_DOUBLE_EQ(s.GetDouble("startup.retries"), 3.0) << "an integer reads as a number";
    EXPECT_TRUE(s.GetBool("startup.useBackup"));
    EXPECT_EQ(s.GetStringList("startup.hosts"), (std::vector<std::string>{"a.example", "b.example"}));
    EXPECT_EQ(s.GetInt("startup.nested.depth"), 2);
    EXPECT_EQ(s.GetString("startup.missing", "fallback"), "fallback");
    EXPECT_EQ(s.GetInt("nothing.here", 42), 42);
    EXPECT_FALSE(s.Has("startup.missing"));
    EXPECT_TRUE(s.Has("startup.retries"));
    auto keys = s.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "startup.nested.depth"), keys.end());
}

TEST_F(SettingsTest, EnvironmentWinsOverTheFile) {
    Settings s;
    s.LoadString(kToml);
    // The name is the key in upper case behind SLG_, with both the dot and the dash turned into
    // underscores.
    EXPECT_EQ(Settings::EnvironmentName("startup.key-salt"), "SLG_STARTUP_KEY_SALT");
    // The text is already loaded when the variables are set, so the override has to happen at
    // look-up time.
    setenv("SLG_STARTUP_KEY_SALT", "from-environment", 1);
    setenv("SLG_STARTUP_RETRIES", "9", 1);
    setenv("SLG_STARTUP_HOSTS", "x,y", 1);
    EXPECT_EQ(s.GetString("startup.key-salt"), "from-environment");
    EXPECT_EQ(s.GetInt("startup.retries"), 9);
    EXPECT_EQ(s.GetStringList("startup.hosts"), (std::vector<std::string>{"x", "y"}));
    setenv("SLG_STARTUP_RETRIES", "nine", 1);
    try {
        s.GetInt("startup.retries");
        ADD_FAILURE() << "accepted a non-number";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()).find("nine"), std::string::npos) << "values stay out of messages";
    }
}

TEST_F(SettingsTest, ErrorsNameKeysButNeverValues) {
    Settings s;
    s.LoadString(kToml);
    try {
        s.GetInt("startup.key-salt");
        ADD_FAILURE();
    } catch (const SettingsError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("startup.key-salt"), std::string::npos);
        EXPECT_EQ(message.find("from-file-secret"), std::string::npos);
    }
    // An integer is not converted to a bool, although GetDouble does accept one.
    EXPECT_THROW(s.GetBool("startup.retries"), SettingsError);
    EXPECT_THROW(s.LoadFile((dir_.path() / "absent.toml").string()), SettingsError);
    try {
        // The quote is never closed, so parsing fails on the line holding the value. The message
        // must give the source name and a colon without quoting that line.
        s.LoadString("password = \"hunter2\nbroken", "bad.toml");
        ADD_FAILURE();
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.toml:"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
    }
}
