// A game's scripts from bundles: LuaMain loads the schema from a bundle, requires by both name forms,
// and the scripts use lpeg, rapidjson and protobuf.c and call shell classes.
#include <Game.pb.h>
#include <gtest/gtest.h>

#include "LuaHostFixture.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "net/proto/DescriptorSet.h"
#include "startup/LD.h"

namespace slg {
namespace {

// LoadPB and LoadManager leave pb, Common and Login as globals. That is how DMProcessData, the
// functions in the Login script and the expressions the tests evaluate reach them, so making any
// of them local would cut those off. LoadPB registers the schema, so it has to run before the
// first encode or decode.
const char* const kLuaMain = R"(
    LuaMain = {}
    LuaMain.__index = LuaMain
    function LuaMain:new(o) o = o or {}; setmetatable(o, LuaMain); return o end
    function LuaMain:LoadPB()
        pb = require 'protobuf.c'
        pb.register(AB.GetAssetText('data', 'Game').bytes)
    end
    function LuaMain:LoadManager()
        Common = require 'Common'
        Login = require 'ui/Login'
    end
    function DMProcessData(api, data) lastResult = pb.decode('Game.CMDResult', data) end
)";

// FirstNumber skips characters that are not digits, then captures one run of digits: 'level 42 of
// 99' skips 'level ' and yields '42'. Text without a digit matches nothing and gives nil. Describe
// sorts its keys because table order is not fixed, and the test compares whole strings.
const char* const kCommon = R"(
    local json = require 'rapidjson'
    local lpeg = require 'lpeg'
    local M = {}
    local digits = lpeg.C(lpeg.R('09') ^ 1)
    function M.FirstNumber(text) return lpeg.match((1 - lpeg.R('09')) ^ 0 * digits, text) end
    function M.Settings(text) return json.decode(text) end
    function M.Describe(t) return json.encode(t, {sort_keys = true}) end
    return M
)";

// LoginBytes looks up pb when it is called, not when the script loads. MsgTime is 2^53 + 1, the
// first whole number a double cannot hold, so a detour through floating point would show up as
// ...992.
const char* const kLogin = R"(
    local M = {}
    function M.Hash(text) return GUtils.Md5Str(text) end
    function M.Remember(account) LD.SetItem('SDK_AccountId', account); return LD.GetItem('SDK_AccountId') end
    function M.Platform() return LuaHelp.GetPlatform() end
    function M.LoginBytes(account)
        return pb.encode('Game.CMDResult', {Cmd = 'CMD_Login', Status = 0, MsgTime = 9007199254740993,
                                            CommonMsg = {account = account}})
    end
    return M
)";

class ScriptBundleTest : public test::LuaHostFixture {
  protected:
    void SetUp() override {
        LuaHostFixture::SetUp();
        // The two scripts here are required by plain name, while Login sits in the "ui" bundle and
        // is required as 'ui/Login'. All bundles have to be written before InitLua, which starts
        // the scripts that read them.
        Updated("script", Scripts({{"LuaMain.lua", kLuaMain}, {"Common.lua", kCommon}}));
        Packaged("ui", Scripts({{"Login.lua", kLogin}}));
        const auto descriptors = proto::GameDescriptorSet();
        // The entry carries its extension, though LuaMain asks for the asset as 'Game'.
        Packaged("data", {{"Game.bytes", test::Bytes(descriptors.begin(), descriptors.end())}});
        LuaInitGlobal::InitLua(true);
        state_ = LuaBehaviour::luaEnv();
    }
    void TearDown() override {
        state_.reset();
        LuaHostFixture::TearDown();
    }
    // The added "return" turns an expression into a chunk with a result. Only the first result is
    // kept, so the expression must yield at least one value.
    platform::Value Eval(const std::string& expression) {
        return state_->DoString("return " + expression).front();
    }
    std::shared_ptr<platform::LuaState> state_;
};

TEST_F(ScriptBundleTest, ScriptsUseTheModulesAndTheShellClasses) {
    EXPECT_EQ(Eval("Common.FirstNumber('level 42 of 99')").AsString(), "42");
    // The input lists b before a, so the expected text also depends on the sorted keys.
    EXPECT_EQ(Eval("Common.Describe(Common.Settings('{\"b\": [1, 2], \"a\": null}'))").AsString(),
              R"({"a":null,"b":[1,2]})");  // null kept as the sentinel
    EXPECT_EQ(Eval("Login.Hash('abc')").AsString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Eval("Login.Remember('player-7')").AsString(), "player-7");
    // The native side reads back what the script stored, so both use the same storage.
    EXPECT_EQ(LD::GetItem("SDK_AccountId"), "player-7");
    EXPECT_EQ(Eval("Login.Platform()").AsString(), LuaHelp::GetPlatform());
}

TEST_F(ScriptBundleTest, AResultEncodedByTheScriptsDecodesNativelyAndDecodesBackInTheScripts) {
    const std::string bytes = Eval("Login.LoginBytes('acc')").AsString();
    Game::CMDResult result;
    // A failed parse stops the test here, before the field checks run on a half-filled message.
    ASSERT_TRUE(result.ParseFromString(bytes));
    EXPECT_EQ(result.cmd(), Game::CMD_Login);
    EXPECT_EQ(result.msgtime(), 9007199254740993);
    EXPECT_EQ(result.commonmsg().at("account"), "acc");
    // The inbound path: native code hands a frame's payload to "DMProcessData" as bytes.
    state_->GetGlobalFunction("DMProcessData").Call(32, bytes);
    // DMProcessData left its decoded table in the global lastResult; it ignores the 32 passed as
    // its first argument.
    EXPECT_EQ(Eval("lastResult.MsgTime").AsInt(), 9007199254740993);
    EXPECT_EQ(Eval("lastResult.CommonMsg.account").AsString(), "acc");
}

}  // namespace
}  // namespace slg
