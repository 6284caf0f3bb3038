// Name-driven reading of packaged tables into registered row types, and the two number helpers.
#include "TablesFixture.h"

#include "shell/config/ConfigReader_Csv.h"
#include "shell/config/TableErrors.h"

namespace slg::testing {
namespace {

// A row type that stores every row it is made from, as real row types do with their own tables.
struct ItemConfig {
    // Static storage outlives a single test, so SetUp has to clear it; otherwise the rows of an
    // earlier test would show up in the next comparison.
    static inline std::vector<std::vector<std::string>> rows;
    explicit ItemConfig(const std::vector<std::string>& cells) { rows.push_back(cells); }
};

class ConfigReaderTest : public TablesFixture {
  protected:
    void SetUp() override {
        TablesFixture::SetUp();
        ItemConfig::rows.clear();
        heroes_.clear();
        // Two ways to register are used here. This one names a row type that is built from the
        // cells, and the constructor of ItemConfig keeps them; the other takes a callback that is
        // handed the cells directly.
        reader_.RegisterRowType<ItemConfig>("Game.Config.ItemConfig");
        reader_.RegisterRowType("Game.Config.HeroConfig", [this](const std::vector<std::string>& cells) {
            // Needs at least two cells in a row: index 1 is the Name column of the hero tables
            // written below.
            heroes_.push_back(cells[1]);
        });
    }

    ConfigReader_Csv reader_;
    std::vector<std::string> heroes_;
};

TEST_F(ConfigReaderTest, EveryDeclaredTableBecomesRowsOfItsRowType) {
    // The blank start of the text is trimmed and the first two lines, names and types, give no
    // rows. The empty line between the rows is skipped, while the empty Name in "2,,20" stays as
    // an empty cell.
    WriteFile("data/Resources/Configs/Tables/ItemConfig.csv",
              "\n  Id,Name,Price\nint,string,int\n1,sword,10\n\n2,,20\n");
    WriteFile("data/Resources/Configs/Tables/HeroConfig.txt", "Id,Name\nint,string\r\n7,Ayla\r\n8,Bran\r\n");
    WriteFile("data/Resources/Configs/Tables/EmptyConfig.csv", "");
    ConfigReader_Csv::Holder holder{"Game.Config",
                                    {"ItemConfig", "MissingConfig", "EmptyConfig", "HeroConfig"}};

    reader_.ReadConfig("Tables/", holder);

    EXPECT_EQ(ItemConfig::rows,
              (std::vector<std::vector<std::string>>{{"1", "sword", "10"}, {"2", "", "20"}}));
    EXPECT_EQ(heroes_, (std::vector<std::string>{"Ayla\r", "Bran"}));  // the trimmed end loses its CR
    // A table that is missing or empty is passed over without a message or an exception, and
    // HeroConfig after them is still read.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ConfigReader_Csv.ReadConfig()", "匹配到类ItemConfig",
                                                    "匹配到类HeroConfig", "Configs/Tables/ read over"}));
}

TEST_F(ConfigReaderTest, UnknownRowTypesAndEscapingPathsReachTheCaller) {
    WriteFile("data/Resources/Configs/ShopConfig.csv", "Id\nint\n1\n");
    EXPECT_THROW(reader_.ReadConfig("", {"Game.Config", {"ShopConfig"}}), TableKeyError);
    // The match is logged before the row type is looked up, so the message is there although the
    // call threw.
    EXPECT_TRUE(Logged("匹配到类ShopConfig"));
    EXPECT_THROW(reader_.HandleCsvText("a\nb\nc\n", "Nope.Row"), TableKeyError);

    WriteFile("data/Secret.csv", "Id\nint\n1\n");
    EXPECT_THROW(reader_.ReadCsvs("../", {"Game.Config", {"Secret"}}), std::invalid_argument);
    // A path that climbs up and an absolute one both raise an exception, unlike a missing table,
    // which is skipped.
    EXPECT_THROW(reader_.ReadCsvs("/etc/", {"Game.Config", {"passwd"}}), std::invalid_argument);
}

TEST_F(ConfigReaderTest, TheTextSourceCanBeReplaced) {
    std::vector<std::string> asked;
    reader_.SetTextSource([&](const std::string& path) -> std::optional<std::string> {
        asked.push_back(path);
        return std::string("Id,Name\nx\n3,Cato\n");
    });
    reader_.ReadConfig("", {"Game.Config", {"HeroConfig"}});
    // The source is asked once, with "Configs/" in front and no file extension.
    EXPECT_EQ(asked, std::vector<std::string>{"Configs/HeroConfig"});
    EXPECT_EQ(heroes_, std::vector<std::string>{"Cato"});
}

TEST_F(ConfigReaderTest, StrToIntHelpers) {
    // Empty text gives 0 and a log message, whereas text that is not a number throws.
    EXPECT_EQ(ConfigReader_Csv::Str2Int(""), 0);
    EXPECT_TRUE(Logged("Str2Int() invalid data"));
    EXPECT_EQ(ConfigReader_Csv::Str2Int("42"), 42);
    EXPECT_EQ(ConfigReader_Csv::Str2Int(" -7 "), -7);
    EXPECT_THROW(ConfigReader_Csv::Str2Int("x"), TableFormatError);

    EXPECT_EQ(ConfigReader_Csv::Str2IntArr(""), std::vector<int32_t>{});
    EXPECT_EQ(ConfigReader_Csv::Str2IntArr("1;;2;"), (std::vector<int32_t>{1, 2}));
    EXPECT_THROW(ConfigReader_Csv::Str2IntArr("1;x"), TableFormatError);  // unlike the row accessors
}

}  // namespace
}  // namespace slg::testing
