// The start-up classes as the scripts reach them: through the registry by class and member name.
#include <gtest/gtest.h>

#include "luahost/LuaHelp.h"
#include "platform/reflect/ClassInfo.h"
#include "platform/reflect/Reflect.h"
#include "startup/HOTDefine.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKData.h"
#include "startup/StartScene.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::Reflect;
using platform::Value;

// Reads, writes and calls members of the start-up classes through the registry, then compares the
// results with the native statics. ClassNamed throws when a class is not registered, so the test
// stops with the missing name rather than on a null pointer. Values written here land in
// process-wide statics and stay there until something sets them back.
const platform::ClassInfo& ClassNamed(const char* name) {
    const platform::ClassInfo* info = Reflect::FindClass(name);
    if (info == nullptr) throw std::runtime_error(std::string("no class ") + name);
    return *info;
}

TEST(ScriptView, ProcessWideValuesAreReadAndWrittenByName) {
    test::StartupWorld world;
    StartScene::EnsureRegistered();
    ClassNamed("Para").SetStatic("UpdateUrl", Value("http://res.example/"));
    EXPECT_EQ(Para::UpdateUrl, "http://res.example/");
    ClassNamed("Para").SetStatic("UptFragSize", Value(4096));
    EXPECT_EQ(Para::UptFragSize, 4096);
    ClassNamed("HOTDefine").SetStatic("TP_LAUNCH", Value("TP_launch_v2"));
    EXPECT_EQ(HOTDefine::TP_LAUNCH, "TP_launch_v2");
    // Put back by hand, since a later start in this process would otherwise report its launch
    // under the changed tag.
    HOTDefine::TP_LAUNCH = "TP_launch";
    EXPECT_EQ(ClassNamed("LuaHelp").GetStatic("sChangeScene").AsString(), "StartScene");
    EXPECT_EQ(ClassNamed("StartScene").GetStatic("CHK_UPDATE_CNT_KEY").AsString(), "CHK_UPDATE_CNT");
    EXPECT_EQ(ClassNamed("SDKData").GetStatic("isInit").AsBool(), false);
}

TEST(ScriptView, OverloadsAndHelpersAnswerAsInNativeCode) {
    test::StartupWorld world;
    const auto& ld = ClassNamed("LD");
    // One member name is called with a bool, a number and a text, so the kind of the second Value
    // has to select the overload. The bool is stored as the text "True", not as 1.
    const Value flag[] = {Value("flag"), Value(true)};
    ld.InvokeStatic("SetItem", flag);
    EXPECT_EQ(LD::GetItem("flag"), "True");
    const Value count[] = {Value("count"), Value(7)};
    ld.InvokeStatic("SetItem", count);
    EXPECT_EQ(LD::GetItemInt("count"), 7);
    const Value text[] = {Value("name"), Value("CNText")};
    ld.InvokeStatic("SetItem", text);
    EXPECT_EQ(LD::GetItem("name"), "CNText");

    const Value abc[] = {Value("abc")};
    EXPECT_EQ(ClassNamed("LuaHelp").InvokeStatic("UrlEncode", abc).AsString(), "616067");
    EXPECT_EQ(ClassNamed("GUtils").InvokeStatic("Md5Str", abc).AsString(),
              "900150983cd24fb0d6963f7d28e17f72");
    // Asterisks are outside the Base64 alphabet, so decoding fails, and the script sees nil rather
    // than an exception or an empty array.
    const Value bad[] = {Value("***")};
    EXPECT_TRUE(ClassNamed("GUtils").InvokeStatic("DecodeBase64Arr", bad).isNil());
    const Value mid[] = {Value("a<b>c"), Value("<"), Value(">")};
    EXPECT_EQ(ClassNamed("GUtils").InvokeStatic("GetMidStr", mid).AsString(), "b");

    const Value dt[] = {Value("20240102030405678")};
    const std::string key = ClassNamed("Para").InvokeStatic("GetKey", dt).AsString();
    // The key comes from a fixed text, so the cipher text is the same on each run and can be
    // compared whole. The 23 input characters fill two 16-byte AES blocks, and those 32 bytes make
    // 44 Base64 characters.
    const Value encrypt[] = {Value("&appv=1000&binv=0000000"), Value(key)};
    EXPECT_EQ(ClassNamed("Para").InvokeStatic("AESEncrypt", encrypt).AsString(),
              "VhZqgy+dZxe7hp+z/bW3OQJOOmZkAAplSEtZ0rqAXMs=");
    // The pair is added behind the existing text with "&" and "=", and the space in the value
    // becomes "%20", not "+".
    const Value append[] = {Value("&a=1"), Value("b"), Value("x y")};
    EXPECT_EQ(ClassNamed("Para").InvokeStatic("AppendPara", append).AsString(), "&a=1&b=x%20y");
}

}  // namespace
}  // namespace slg
