// Loading two-column views of table texts: header matching, escapes, no-break spaces, skipped lines.
#include "TablesFixture.h"

#include "shell/config/FolderTableSource.h"
#include "shell/config/LANG.h"

#include <map>

namespace slg::testing {
namespace {

using TableLoadTest = TablesFixture;
using Sorted = std::map<std::string, std::string>;

// Each test writes table texts as files under the fixture's temporary bundles folder, has the
// shared CSVHelper read them through its folder source, and compares the resulting id-to-text map
// with literal pairs. The first tests call LoadConfig with a map of their own. Later ones go
// through LoadLangConfig and LoadConstantConfig, which fill the helper's own maps, or ask a
// FolderTableSource directly. The helper is one shared instance, so the tests rely on the fixture
// to reset it around each of them.
const std::string kNbsp = "\xC2\xA0";

// Copies the entries into an ordered map, so a loaded table can be compared with a Sorted literal
// and failures print in id order.
Sorted SortedView(const CSVHelper::TextMap& map) {
    return Sorted(map.begin(), map.end());
}

TEST_F(TableLoadTest, TwoColumnViewsFollowTheTableGrammar) {
    struct Case {
        const char* name;
        std::string table;  // text of the asset ("" writes no asset at all)
        std::string key;    // value column
        std::string abName;
        std::string strName;
        Sorted expected;
    };
    // The second non-empty line is never data, which is why most tables carry a lone x there.
    // Escapes are resolved with #1# (a comma) before ## (CR LF): a#1##b first becomes a, comma, #b
    // and then holds no ## any more. Taking ## first would give a#1, a line break and b instead.
    const Case cases[] = {
        {"CR LF: the header's last name keeps its CR, so ENText falls back to column 0",
         "Id,CNText,ENText\r\nint,string,string\r\n1001,你好,Hello\r\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1001", "1001"}}},
        {"CR LF: earlier columns still match",
         "Id,CNText,ENText\r\nint,string,string\r\n1001,你好,Hello\r\n",
         "CNText",
         "csv",
         "LanguageConfig",
         {{"1001", "你好"}}},
        {"escaped comma and line break, comma first",
         "Id,ENText\nx\n1,a#1#b##c\n2,a#1##b\n3,x#1##1#y\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "a,b\r\nc"}, {"2", "a,#b"}, {"3", "x,,y"}}},
        {"simplified Chinese gets no-break spaces",
         "Id,CNText\nx\n1,a b  c\n",
         "CNText",
         "csv",
         "LanguageConfig",
         {{"1", "a" + kNbsp + "b" + kNbsp + kNbsp + "c"}}},
        {"traditional Chinese gets no-break spaces",
         "Id,TCText\nx\n1,a b\n",
         "TCText",
         "csv",
         "LanguageConfig",
         {{"1", "a" + kNbsp + "b"}}},
        {"English keeps its spaces",
         "Id,ENText\nx\n1,a b#1#c\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "a b,c"}}},
        {"escapes only in the language table of the csv bundle",
         "Id,CNText\nx\n1,a b#1#c##d\n",
         "CNText",
         "csv",
         "ConstantConfig",
         {{"1", "a b#1#c##d"}}},
        {"escapes only in the csv bundle",
         "Id,CNText\nx\n1,a b#1#c\n",
         "CNText",
         "other",
         "LanguageConfig",
         {{"1", "a b#1#c"}}},
        {"the later of two value columns wins",
         "Id,ENText,ENText\nx\n1,first,second\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "second"}}},
        {"an empty value cell leaves the id absent",
         "Id,ENText\nx\n1,\n2,two\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"2", "two"}}},
        {"short lines are skipped",
         "Id,CNText,ENText\nx\n1\n2,b\n3,c,three\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"3", "three"}}},
        {"a later line overwrites an id",
         "Id,ENText\nx\n1,one\n1,uno\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "uno"}}},
        {"no Id column: column 0 is the id",
         "Key,ENText\nx\nk1,v1\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"k1", "v1"}}},
        {"empty cells count when splitting",
         "Id,,ENText\nx\n1,,v\n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "v"}}},
        {"surrounding white space and empty lines go",
         "\n\n  Id,ENText\n\nx\n\n1,v\n\n  \n",
         "ENText",
         "csv",
         "LanguageConfig",
         {{"1", "v"}}},
        {"fewer than three lines: no data", "Id,ENText\n1,v\n", "ENText", "csv", "LanguageConfig", {}},
        {"only white space", " \r\n \n", "ENText", "csv", "LanguageConfig", {}},
    };
    for (const auto& c : cases) {
        // Removes the previous case's file, so a case can't pass on a table left in another bundle
        // or under another name.
        std::filesystem::remove_all(root_ / "bundles");
        WriteTable(c.abName, c.strName, c.table);
        // A fresh map per case, because entries of an earlier case could otherwise survive a load
        // that finds no data.
        CSVHelper::TextMap map;
        // LoadConfig takes the table name first and the bundle last, the reverse of WriteTable
        // just above.
        Helper().LoadConfig(c.strName, map, c.key, c.abName);
        EXPECT_EQ(SortedView(map), c.expected) << c.name;
    }
}

TEST_F(TableLoadTest, MissingOrEmptyTablesLeaveTheMapAlone) {
    // The seeded entry would disappear if a load without data cleared the map.
    CSVHelper::TextMap map{{"kept", "value"}};
    Helper().LoadConfig("LanguageConfig", map, "ENText", "csv");  // no asset at all
    WriteTable("csv", "LanguageConfig", "");
    Helper().LoadConfig("LanguageConfig", map, "ENText", "csv");  // an empty asset
    EXPECT_EQ(SortedView(map), (Sorted{{"kept", "value"}}));

    // Without any text source there are no assets either.
    Helper().SetTextSource(nullptr);
    // The null source stays set on the shared helper; the next SetUp installs a folder source
    // again.
    Helper().LoadConfig("LanguageConfig", map, "ENText", "csv");
    EXPECT_EQ(map.size(), 1u);
}

TEST_F(TableLoadTest, EachLoadReplacesTheWholeMap) {
    // Both assets share this text and differ only in the column loaded. Id 2 has an empty
    // ConstantEffect cell, so the constant map below holds id 1 alone.
    const std::string table = "Id,CNText,ENText,ConstantEffect\nx\n1,一,one,0.5;1\n2,二,two,\n";
    WriteTable("csv", "LanguageConfig", table);
    WriteTable("csv", "ConstantConfig", table);
    Helper().LoadLangConfig("ENText");
    EXPECT_EQ(SortedView(Helper().C_LanguageConfig), (Sorted{{"1", "one"}, {"2", "two"}}));
    Helper().LoadConstantConfig("ConstantEffect");
    EXPECT_EQ(SortedView(Helper().C_ConstantConfig), (Sorted{{"1", "0.5;1"}}));

    // With the asset deleted, LoadConfig on its own would leave this entry in place. The empty map
    // at the end shows that LoadLangConfig doesn't merge into the old content, even when there is
    // nothing to load.
    Helper().C_LanguageConfig["stale"] = "x";
    std::filesystem::remove(root_ / "bundles/csv/LanguageConfig.csv");
    Helper().LoadLangConfig("CNText");
    EXPECT_TRUE(Helper().C_LanguageConfig.empty());
}

TEST_F(TableLoadTest, FolderSourceDropsAByteOrderMarkAndRefusesPathNames) {
    // Written as .txt, while WriteTable makes .csv files, so this also shows that the source finds
    // a table under that extension.
    WriteFile("bundles/csv/LanguageConfig.txt",
              "\xEF\xBB\xBF"
              "Id,ENText\nx\n1,v\n");
    FolderTableSource source(root_ / "bundles");
    EXPECT_EQ(source("csv", "LanguageConfig"), "Id,ENText\nx\n1,v\n");
    // The file really exists one level above bundles, where both names below would lead:
    // bundles/csv/../../secret and bundles/../secret. The nullopt therefore comes from refusing
    // the name and not from a missing file.
    WriteFile("secret.csv", "Id,ENText\nx\n1,v\n");
    EXPECT_EQ(source("csv", "../../secret"), std::nullopt);
    EXPECT_EQ(source("..", "secret"), std::nullopt);
}

}  // namespace
}  // namespace slg::testing
