// Table rows: typed accessors with their empty-cell values and errors, the row types and their keys.
#include "TablesFixture.h"

#include "shell/config/CSVCell.h"
#include "shell/config/ConstantConfig.h"
#include "shell/config/ErrorMessage.h"
#include "shell/config/LanguageConfig.h"
#include "shell/config/SoldierConfig.h"
#include "shell/config/TableErrors.h"
#include "shell/config/TableText.h"

namespace slg::testing {
namespace {

// A row that only reads cells, for trying the accessors on one cell at a time.
class OneCell : public CSVCell {
  public:
    // Fills the cells directly, without ReadData, so one accessor can be called on a temporary
    // row.
    explicit OneCell(std::string cell) { _data = {std::move(cell)}; }
    // Keeps the cells after reading, while the real row types let go of them when ReadData ends.
    void ReadData(const std::vector<std::string>& data) override { _data = data; }
};

class RowTest : public TablesFixture {
  protected:
    void SetUp() override {
        TablesFixture::SetUp();
        // The column map is static and shared by all rows, so each test starts from a single
        // column "c" at index 0, the one cell that OneCell holds.
        CSVHelper::IndexHeader = {{"c", 0}};
    }
    // IndexHeader from a header line, as a loader fills it before reading rows.
    static void UseHeader(const std::string& line) {
        // Names of an earlier header would otherwise still resolve, to positions that no longer
        // fit.
        CSVHelper::IndexHeader.clear();
        auto names = TableText::SplitCells(line);
        // With a repeated name the later position wins, because the entry is overwritten.
        for (size_t i = 0; i < names.size(); ++i) CSVHelper::IndexHeader[names[i]] = static_cast<int32_t>(i);
    }
};

TEST_F(RowTest, ScalarAccessorsConvertOrRaiseFormatErrors) {
    // Blanks and a CR around the digits are ignored, a plus sign is accepted, and an empty cell
    // counts as 0.
    const std::pair<const char*, int32_t> ints[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3},
                                                    {"", 0},    {"12\r", 12}, {"-2147483648", INT32_MIN}};
    for (const auto& [cell, value] : ints) EXPECT_EQ(OneCell(cell).GetInt("c"), value) << cell;
    // A cell holding just a blank is an error although an empty one is 0. 2147483648 is one above
    // the largest 32-bit value and throws instead of wrapping.
    for (const char* bad : {"1.5", "abc", "12x", "2147483648", " ", "1 2", "0x10"}) {
        EXPECT_THROW(OneCell(bad).GetInt("c"), TableFormatError) << bad;
    }

    const std::pair<const char*, double> doubles[] = {{"1.5", 1.5},    {"-2", -2.0},     {".5", 0.5},
                                                      {"1e3", 1000.0}, {" 2.25 ", 2.25}, {"+0.125", 0.125},
                                                      {"", 0.0}};
    for (const auto& [cell, value] : doubles) EXPECT_DOUBLE_EQ(OneCell(cell).GetDouble("c"), value) << cell;
    // The words for infinity and not-a-number are refused, as are hexadecimal and a lone sign.
    for (const char* bad : {"abc", "inf", "nan", "1.2.3", "0x10", "1;2", "-"}) {
        EXPECT_THROW(OneCell(bad).GetDouble("c"), TableFormatError) << bad;
    }

    const std::pair<const char*, bool> flags[] = {{"True", true},   {"true", true},   {"TRUE", true},
                                                  {"False", false}, {"fAlSe", false}, {"", false}};
    for (const auto& [cell, value] : flags) EXPECT_EQ(OneCell(cell).GetBool("c"), value) << cell;
    // Case does not matter, but unlike the number accessors nothing is trimmed, so a CR left at
    // the end of the cell is enough to fail.
    for (const char* bad : {"yes", "1", " True", "True\r"}) {
        EXPECT_THROW(OneCell(bad).GetBool("c"), TableFormatError) << bad;
    }

    EXPECT_EQ(OneCell(" as is\r").GetString("c"), " as is\r");
}

TEST_F(RowTest, ListAccessorsDropEmptyPartsAndStoreZeroForBadOnes) {
    using Ints = std::vector<int32_t>;
    // A bad part becomes 0 instead of throwing as GetInt does, so the other parts keep their
    // positions.
    EXPECT_EQ(OneCell("1;x;3").GetIntArr("c"), (Ints{1, 0, 3}));
    EXPECT_EQ(OneCell(";;1;;2;").GetIntArr("c"), (Ints{1, 2}));
    // A part too large for 32 bits counts as bad and also gives 0.
    EXPECT_EQ(OneCell(" 4 ;99999999999").GetIntArr("c"), (Ints{4, 0}));
    EXPECT_EQ(OneCell("").GetIntArr("c"), Ints{});

    EXPECT_EQ(OneCell("0.5;x;2;;-1e1").GetFloatArr("c"), (std::vector<float>{0.5f, 0.0f, 2.0f, -10.0f}));
    EXPECT_EQ(OneCell("").GetFloatArr("c"), std::vector<float>{});

    using Lists = std::vector<Ints>;
    EXPECT_EQ(OneCell("1:2;3:4:5;").GetIntArr2("c"), (Lists{{1, 2}, {3, 4, 5}}));
    // Empty parts vanish at both levels, but ":" is itself not empty: it stays as a list, and that
    // list has no numbers.
    EXPECT_EQ(OneCell("1::2;;x:3;:").GetIntArr2("c"), (Lists{{1, 2}, {0, 3}, {}}));
    EXPECT_EQ(OneCell("").GetIntArr2("c"), Lists{});

    using Texts = std::vector<std::string>;
    // An empty cell gives one empty string here, where the number lists give no element; a lone
    // separator gives none.
    EXPECT_EQ(OneCell("").GetStringArr("c"), Texts{""});
    EXPECT_EQ(OneCell("a;;b;").GetStringArr("c"), (Texts{"a", "b"}));
    EXPECT_EQ(OneCell(";").GetStringArr("c"), Texts{});
}

TEST_F(RowTest, UnknownColumnsAndMissingCellsRaiseLookupAndIndexErrors) {
    OneCell row("1");
    // A name not in the header raises a key error; a known name whose position lies outside the
    // row raises an index error. The row has one cell, so both 3 and -1 are outside.
    EXPECT_THROW(row.GetInt("absent"), TableKeyError);
    EXPECT_THROW(row.GetIntArr("absent"), TableKeyError);
    CSVHelper::IndexHeader["far"] = 3;
    CSVHelper::IndexHeader["negative"] = -1;
    EXPECT_THROW(row.GetString("far"), TableIndexError);
    EXPECT_THROW(row.GetStringArr("far"), TableIndexError);
    EXPECT_THROW(row.GetString("negative"), TableIndexError);
}

TEST_F(RowTest, RowTypesReadTheirColumnsAndGiveTheirKeys) {
    UseHeader("Id,ConstantFunction,ConstantEffect,ConstantIcon");
    ConstantConfig constant;
    constant.ReadData({"9", "12", "0.5;x;1.5", "icon_a"});
    EXPECT_EQ(constant.type, 12);
    EXPECT_EQ(constant.Value, (std::vector<float>{0.5f, 0.0f, 1.5f}));
    EXPECT_EQ(constant.Str, "icon_a");
    // The key is the ConstantFunction column, 12, and not the Id cell, which holds 9.
    EXPECT_EQ(constant.GetIntKey(), 12);
    EXPECT_EQ(constant.GetStringKey(), "此表不需要此功能");
    // ReadData has released the raw cells by now, so the accessors cannot be used on this row
    // afterwards.
    EXPECT_TRUE(constant._data.empty());

    // A CR LF table: the last cell keeps its CR; GetInt reads through it, GetString keeps it.
    UseHeader("Id,ObjectType,Value,CNText,ENText\r");
    // The split leaves the last name as "ENText" with a CR, which a lookup of "ENText" does not
    // match; the plain name is added for the same column.
    CSVHelper::IndexHeader["ENText"] = 4;
    LanguageConfig language;
    language.ReadData(TableText::SplitCells("7,Hero,12,英雄,Hero\r"));
    EXPECT_EQ(language.Id, 7);
    EXPECT_EQ(language.CNText, "英雄");
    EXPECT_EQ(language.ENText, "Hero\r");
    // ObjectType and Value joined without a separator: "Hero" and "12".
    EXPECT_EQ(language.GetStringKey(), "Hero12");
    EXPECT_EQ(language.GetIntKey(), 7);

    // The columns are in another order than in the tables above, which shows that fields are found
    // by name and not by position.
    UseHeader("ENText,Id,CNText");
    ErrorMessage error;
    error.ReadData({"Failed", "404", "失败"});
    EXPECT_EQ(error.Id, 404);
    EXPECT_EQ(error.ENText, "Failed");
    EXPECT_EQ(error.GetIntKey(), 404);
    // A fixed text, not taken from the row: no cell here holds "1".
    EXPECT_EQ(error.GetStringKey(), "1");
}

TEST_F(RowTest, AFailedReadStillReleasesTheCells) {
    UseHeader("ConstantFunction,ConstantEffect,ConstantIcon");
    ConstantConfig constant;
    EXPECT_THROW(constant.ReadData({"twelve", "1", "i"}), TableFormatError);
    EXPECT_TRUE(constant._data.empty());
    // "12" is read as ConstantFunction first, and then the cell for ConstantEffect at index 1 is
    // missing. The cells must be released on this path as well as after the format error.
    EXPECT_THROW(constant.ReadData({"12"}), TableIndexError);
    EXPECT_TRUE(constant._data.empty());
}

TEST_F(RowTest, ANewSoldierConfigHasTheAssetDefaults) {
    // Nothing is read from a table, so every value checked below comes from construction alone.
    SoldierConfig config;
    using C = SoldierConfig::Colour;
    using V = SoldierConfig::Vector;
    // Colours and vectors are compared exactly, so even a small change to a default shows up here.
    EXPECT_EQ(config.color1, (C{0.76f, 0.18f, 0.18f, 1}));
    EXPECT_EQ(config.color2, (C{0.13f, 0.33f, 0.83f, 1}));
    EXPECT_EQ(config.color3, (C{0.9f, 0.9f, 0.2f, 1}));
    EXPECT_EQ(config.color4, (C{1, 1, 1, 1}));
    EXPECT_EQ(config.sxSolider, (V{0.125f, 0.125f, 0.125f}));
    EXPECT_EQ(config.eftPos, (V{0, 0.5f, 0}));
    EXPECT_EQ(config.petTime1, 5);
    EXPECT_EQ(config.petTime2, 15);
    EXPECT_FLOAT_EQ(config.workSpeed, 0.08f);
    EXPECT_EQ(config.Soldier4, (V{6.5f, 2, 6.5f}));
    EXPECT_EQ(config.Archer3, (V{7.7f, 0, 4.1f}));
}

}  // namespace
}  // namespace slg::testing
