// StartupSettings: the checked-in defaults, overrides from TOML and the environment, refused forms.
#include "startup/StartupSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "startup/HttpEnvelope.h"

namespace slg {
namespace {

// Compares settings loaded from a file, from TOML text and from the environment with
// StartupSettings::Defaults(). Keys a text leaves out keep their defaults, a value in the wrong
// form throws std::invalid_argument, and SLG_STARTUP_KEY_SALT outranks the key_salt of the text.
// That variable belongs to the whole process: it must be unset while the other tests run, or their
// key_salt checks would see it, so the last test removes it.
TEST(StartupSettings, RepositorySettingsFileHoldsTheDefaults) {
    const StartupSettings file =
        StartupSettings::FromFile(std::string(SLG_TEST_SOURCE_DIR) + "/settings.toml");
    const StartupSettings defaults = StartupSettings::Defaults();
    EXPECT_EQ(file.production_primary, defaults.production_primary);
    EXPECT_EQ(file.production_backup, defaults.production_backup);
    EXPECT_EQ(file.test_a, defaults.test_a);
    EXPECT_EQ(file.test_b, defaults.test_b);
    EXPECT_EQ(file.key_salt, defaults.key_salt);
    EXPECT_EQ(file.package_fingerprint, defaults.package_fingerprint);
    EXPECT_EQ(file.dummy_udid, defaults.dummy_udid);
    EXPECT_EQ(file.crmd, defaults.crmd);
    EXPECT_EQ(file.customer_service, defaults.customer_service);
    EXPECT_EQ(file.platform_primary, defaults.platform_primary);
    EXPECT_EQ(file.platform_backup, defaults.platform_backup);
    // The local services fall back to the envelope's own default salt; both sides must agree.
    EXPECT_EQ(defaults.key_salt, HttpEnvelope::kDefaultKeySalt);
}

// The test_a under [other] must not reach the setting of the same name, and an override must leave
// its neighbours in the same table at their defaults.
TEST(StartupSettings, TomlOverridesOnlyTheKeysItNames) {
    const StartupSettings s = StartupSettings::FromToml(R"(
        [startup]
        test_b = "https://test-b.example:9443"
        key_salt = "0123456789abcdef0123456789abcdef"
        [other]
        test_a = "ignored"
        [platform]
        service_backup = "https://platform-b.example"
    )");
    EXPECT_EQ(s.platform_backup, "https://platform-b.example");
    EXPECT_EQ(s.platform_primary, StartupSettings::Defaults().platform_primary);
    EXPECT_EQ(s.test_b, "https://test-b.example:9443");
    EXPECT_EQ(s.key_salt, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(s.test_a, StartupSettings::Defaults().test_a);
    EXPECT_EQ(StartupSettings::FromToml("").production_primary,
              StartupSettings::Defaults().production_primary);
}

// Each line stands alone under [startup], so a refusal can only come from that key. A URL with a
// port and no path passes in the test above, while a trailing slash, a query, a missing host or an
// ftp scheme is refused here. As key_salt, 32 lower-case hexadecimal digits pass; the same length
// in upper case does not.
TEST(StartupSettings, WrongFormsAreRefusedNamingTheKeyButNotTheValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"production_primary = \"ftp://host\"", "production_primary"},
        {"production_backup = \"http://host/\"", "production_backup"},
        {"test_a = \"http://host?x=1\"", "test_a"},
        {"test_b = \"http://\"", "test_b"},
        {"test_a = 5", "test_a"},
        {"key_salt = \"D805F6B817A555B7FFDB1C21324699ED\"", "key_salt"},
        {"key_salt = \"secretsecret\"", "key_salt"},
        {"package_fingerprint = \"abc\"", "package_fingerprint"},
        {"dummy_udid = \"45119740421220_434de273455028ef8eca230413867a1a0\"", "dummy_udid"},
        {"crmd = \"392f8677f1fc02dd7512028d63c17720\"", "crmd"},
        {"customer_service = \"http://a b\"", "customer_service"},
    };
    for (const auto& [line, key] : cases) {
        try {
            StartupSettings::FromToml(std::string("[startup]\n") + line);
            ADD_FAILURE() << line;
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(key), std::string::npos) << text;
            // Catches a message that echoes the refused value; among these rows only the second
            // key_salt one carries this text.
            EXPECT_EQ(text.find("secretsecret"), std::string::npos) << text;
        }
    }
    for (const char* key : {"service_primary", "service_backup"}) {
        try {
            StartupSettings::FromToml(std::string("[platform]\n") + key + " = \"http://secretsecret/x/\"");
            ADD_FAILURE() << key;
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            // Here the message must name the table as well, as in "[platform] service_primary".
            EXPECT_NE(text.find(std::string("[platform] ") + key), std::string::npos) << text;
            EXPECT_EQ(text.find("secretsecret"), std::string::npos) << text;
        }
    }
    // Broken TOML and an unreadable file are told apart by type: std::invalid_argument is a
    // std::logic_error, so neither check would accept the other's exception.
    EXPECT_THROW(StartupSettings::FromToml("[startup"), std::invalid_argument);
    EXPECT_THROW(StartupSettings::FromFile("/nonexistent/settings.toml"), std::runtime_error);
}

TEST(StartupSettings, SaltFromTheEnvironmentWinsOverTheFile) {
    ::setenv("SLG_STARTUP_KEY_SALT", "ffffffffffffffffffffffffffffffff", 1);
    // The variable is read during this call and s keeps the result, so the later changes to the
    // variable must not alter it.
    const StartupSettings s =
        StartupSettings::FromToml("[startup]\nkey_salt = \"0123456789abcdef0123456789abcdef\"");
    ::setenv("SLG_STARTUP_KEY_SALT", "not hex", 1);
    // A malformed salt from the environment is refused even though the text itself is empty and
    // valid.
    EXPECT_THROW(StartupSettings::FromToml(""), std::invalid_argument);
    ::unsetenv("SLG_STARTUP_KEY_SALT");
    EXPECT_EQ(s.key_salt, "ffffffffffffffffffffffffffffffff");
}

}  // namespace
}  // namespace slg
