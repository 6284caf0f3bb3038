// Language switch, text lookup with sequential placeholders, and the no-break replacement.
#include "TablesFixture.h"

#include "shell/config/LANG.h"

namespace slg::testing {
namespace {

using LanguageTest = TablesFixture;

TEST_F(LanguageTest, SetCurrentLangLoadsThatColumn) {
    WriteTable("csv", "LanguageConfig", "Id,CNText,ENText\nx\n60020017,正在下载,Downloading\n1,只有中文,\n");
    LANG::SetCurrentLang("ENText");
    EXPECT_TRUE(LANG::NeedTranslate);
    EXPECT_EQ(LANG::strCurCode, "ENText");
    EXPECT_EQ(LANG::LT("60020017"), "Downloading");
    EXPECT_EQ(LANG::LT("1"), "No Text Id 1");  // empty in this column

    LANG::SetCurrentLang("CNText");
    EXPECT_EQ(LANG::LT("60020017"), "正在下载");
    EXPECT_EQ(LANG::LT("1"), "只有中文");
}

TEST_F(LanguageTest, PlaceholdersAreFilledInArgumentOrder) {
    Helper().C_LanguageConfig = {{"t", "{#0} and {#1}"}, {"twice", "{#0}-{#0}"}, {"ten", "{#1}{#10}"}};
    struct Case {
        const char* id;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"t", {"A", "B"}, "A and B"},
        {"t", {"A"}, "A and {#1}"},  // a placeholder without argument stays
        {"t", {}, "{#0} and {#1}"},
        {"t", {"A", "B", "C"}, "A and B"},
        {"twice", {"x"}, "x-x"},
        {"t", {"{#1}", "B"}, "B and B"},     // text brought in by an argument is searched again
        {"t", {"A", "{#0}"}, "A and {#0}"},  // ... but only for the placeholders still to come
        {"ten", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "K"}, "bK"},
        {"absent", {"A"}, "No Text Id absent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LANG::LT(c.id, c.args), c.expected) << c.id << " with " << c.args.size() << " arguments";
    }
}

TEST_F(LanguageTest, ReplaceBreakKeepsSpacesOnlyInEnglish) {
    const std::string nbsp = LANG::GetNoBreakingSpace();
    EXPECT_EQ(nbsp, "\xC2\xA0");
    const std::pair<std::string, std::string> cases[] = {
        {"ENText", "a b  c"},
        {"CNText", "a" + nbsp + "b" + nbsp + nbsp + "c"},
        {"TCText", "a" + nbsp + "b" + nbsp + nbsp + "c"},
        {"", "a" + nbsp + "b" + nbsp + nbsp + "c"},  // no language chosen yet
    };
    for (const auto& [language, expected] : cases) {
        LANG::strCurCode = language;
        EXPECT_EQ(LANG::ReplaceBreak("a b  c"), expected) << language;
    }
}

}  // namespace
}  // namespace slg::testing
