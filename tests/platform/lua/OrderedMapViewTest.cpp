// Ordered maps in Lua: live views (index by key, # and pairs in order, members by name), nested
// views, wrong key types reading as nil, and script tables converting back into maps.
#include <gtest/gtest.h>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/reflect/OrderedMapTraits.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

using Cells = OrderedMap<std::string, int>;
using Levels = OrderedMap<int, Cells>;

class OrderedMapViewTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterOrderedMap<std::string, int>("OrderedMapTextInt");
        RegisterOrderedMap<int, Cells>("OrderedMapIntCells");
        levels_[1].Set("1_2", 12);
        levels_[1].Set("0_0", 0);
        levels_[3].Set("Count", 7);  // a key that looks like a member
        state_ = std::make_unique<LuaState>();
        state_->SetGlobal("levels", ToValue(levels_));
    }
    void TearDown() override {
        state_.reset();
        EngineFixture::TearDown();
    }
    Value Eval(const std::string& expression) { return state_->DoString("return " + expression).front(); }

    Levels levels_;
    std::unique_ptr<LuaState> state_;
};

TEST_F(OrderedMapViewTest, ReadsByKeyCountsAndWalksInOrderWithoutCopying) {
    EXPECT_EQ(Eval("levels[1]['1_2']").AsInt(), 12);
    EXPECT_EQ(Eval("#levels").AsInt(), 2);
    EXPECT_EQ(Eval("#levels[1]").AsInt(), 2);
    EXPECT_TRUE(Eval("levels[2] == nil").AsBool());
    EXPECT_TRUE(Eval("levels['1'] == nil").AsBool());  // a text key on an integer-keyed map
    EXPECT_TRUE(Eval("levels[1][5] == nil").AsBool());
    EXPECT_EQ(Eval("levels.Count").AsInt(), 2);
    EXPECT_TRUE(Eval("levels:ContainsKey(3)").AsBool());
    // A member name wins over an entry of that name; the entry stays reachable through pairs.
    EXPECT_EQ(Eval("levels[3].Count").AsInt(), 1);
    EXPECT_EQ(Eval("(function() local s = '' for k, v in pairs(levels[1]) do s = s .. k .. '=' .. v .. ';' "
                   "end return s end)()")
                  .AsString(),
              "1_2=12;0_0=0;");
    EXPECT_EQ(
        Eval("(function() local s = 0 for k in pairs(levels) do s = s * 10 + k end return s end)()").AsInt(),
        13);
    // A view is live: a change on the native side shows in a view taken before it.
    state_->DoString("cells = levels[1]");
    levels_[1].Set("9_9", 99);
    levels_[1].Set("1_2", 21);
    EXPECT_EQ(Eval("cells['9_9']").AsInt(), 99);
    EXPECT_EQ(Eval("cells['1_2']").AsInt(), 21);
    EXPECT_EQ(Eval("#cells").AsInt(), 3);
}

TEST_F(OrderedMapViewTest, ScriptTablesConvertBackIntoMaps) {
    const Cells fromTable = FromValue<Cells>(state_->DoString("return {a = 1}").front());
    EXPECT_EQ(fromTable.at(std::string("a")), 1);
    const Cells copied = FromValue<Cells>(Eval("levels[1]"));
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_FALSE(copied.SharesWith(levels_[1]));
    EXPECT_THROW(FromValue<Cells>(Value(int64_t{5})), ReflectError);
}

}  // namespace
}  // namespace slg::platform
