// OutLog: the log file in the persistent data folder (a byte-order mark on a new file, one line per
// message, the scripts' "LUA: " lines left out), the level selector and its stored level, a second
// start scene's copy, builds without logging, and appends from other threads.
#include "startup/OutLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "luahost/LuaInitGlobal.h"
#include "platform/base/Log.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Dropdown.h"
#include "startup/LD.h"
#include "support/HudRecorder.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

using platform::Log;
using platform::SceneObject;

// Drives the OutLog component through a small start scene and judges it by the bytes of the log
// file, the stored "isLog" level and the calls recorded for the scripts. A test first packages a
// configuration with UseLogLevel, then builds the scene with StartScene, and steps a frame where
// the outcome depends on one. The fixture's world supplies the persistent folder in which the file
// lives, so several log components created within one test write to the same file.
constexpr const char* kBom = "\xEF\xBB\xBF";

class OutLogTest : public ::testing::Test {
  protected:
    // Packages the configuration as a JSON asset in the "data" bundle; level 3 gives
    // {"type":"SDKConfig","fields":{"OutLog":3}}. The tests call it before StartScene, so the
    // level is in place when the component is added.
    void UseLogLevel(int outLog) {
        world_.PackagedBundle(
            "data", {{"SDKConfig.asset", test::ToBytes(R"({"type":"SDKConfig","fields":{"OutLog":)" +
                                                       std::to_string(outLog) + "}}")}});
    }
    // The start scene's log object, with its level selector child when asked for.
    OutLog* StartScene(bool withSelector = true) {
        SceneObject* object = SceneObject::Create("OutLog");
        if (withSelector) {
            SceneObject* selector = SceneObject::Create("LogLevel");
            selector->transform()->SetParent(object->transform());
            selector->AddComponent<platform::Dropdown>()->AddOptions({"0", "3", "4"});
            selector->SetActive(false);
        }
        // The component is added last, so the selector child and its three options are already
        // there when it looks for them.
        return object->AddComponent<OutLog>();
    }
    // Binary mode keeps the byte-order mark and the line ends as written. A file that does not
    // exist reads as an empty string, which the test with logging off relies on.
    std::string LogFile() const {
        std::ifstream in(world_.PersistentPath() + "/slg_log.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Step() { platform::Engine::StepFrame(0.1); }

    test::StartupWorld world_;
};

TEST_F(OutLogTest, WritesEngineLinesButNotTheScriptsOwn) {
    UseLogLevel(3);
    OutLog* outLog = StartScene();
    Step();
    ASSERT_EQ(OutLog::Instance(), outLog);
    EXPECT_EQ(OutLog::outpath, world_.PersistentPath() + "/slg_log.txt");
    Log::Info("first engine line");
    platform::LuaState lua;
    lua.DoString("print('a script line')");
    Log::Error("second engine line");
    const std::string text = LogFile();
    ASSERT_EQ(text.rfind(kBom, 0), 0u) << "a new file starts with a byte-order mark";
    EXPECT_NE(text.find("first engine line\n"), std::string::npos);
    EXPECT_NE(text.find("second engine line\n"), std::string::npos);
    EXPECT_LT(text.find("first engine line"), text.find("second engine line"));
    EXPECT_EQ(text.find("a script line"), std::string::npos) << text;

    // Only while the log lets every type through.
    Log::SetFilter(platform::LogType::Warning);
    Log::Error("filtered error");
    // The filter goes back to Log at once, because the lines logged further down have to reach the
    // file again.
    Log::SetFilter(platform::LogType::Log);
    EXPECT_EQ(LogFile().find("filtered error"), std::string::npos);

    // Destroyed, it hears nothing more; a later instance appends to the same file, without a second mark.
    platform::Object::DestroyImmediate(outLog->gameObject());
    Log::Info("while none listens");
    EXPECT_EQ(OutLog::Instance(), nullptr);
    StartScene();
    Log::Info("third engine line");
    const std::string appended = LogFile();
    EXPECT_EQ(appended.find("while none listens"), std::string::npos);
    EXPECT_NE(appended.find("third engine line\n"), std::string::npos);
    // The search starts at offset 1 to skip the mark at the start of the file; a hit would mean
    // that the second instance wrote another one.
    EXPECT_EQ(appended.find(kBom, 1), std::string::npos);
}

TEST_F(OutLogTest, WithoutLoggingOrAsASecondCopyItRemovesItself) {
    {
        UseLogLevel(0);
        // Ref turns false once its object is destroyed, whereas a raw pointer would dangle after
        // the frame that removes the object.
        platform::Ref<SceneObject> object(StartScene()->gameObject());
        Step();
        EXPECT_FALSE(object) << "logging off: the component's object is gone after the first frame";
        Log::Info("nobody writes this");
        EXPECT_TRUE(LogFile().empty());
    }
    // Both halves share the fixture's world, so process-wide values are reset by hand before the
    // second half installs level 4.
    test::StartupWorld::ResetProcessValues();
    UseLogLevel(4);
    OutLog* first = StartScene();
    platform::Ref<SceneObject> second(StartScene()->gameObject());
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(OutLog::Instance(), first);
    Log::Info("the first keeps writing");
    EXPECT_NE(LogFile().find("the first keeps writing"), std::string::npos);
}

TEST_F(OutLogTest, TheSelectorShowsAndStoresTheLevel) {
    UseLogLevel(3);
    // The selector's entries are positions, not levels: "0", "3" and "4" sit at 0, 1 and 2. An
    // empty or unknown stored text such as "7" shows entry 0.
    const std::pair<const char*, int> stored[] = {{"4", 2}, {"3", 1}, {"0", 0}, {"", 0}, {"7", 0}};
    for (const auto& [isLog, entry] : stored) {
        LD::SetItem("isLog", isLog);
        OutLog* outLog = StartScene();
        ASSERT_NE(outLog->ddLogLevel.get(), nullptr);
        EXPECT_EQ(outLog->ddLogLevel->value(), entry) << "stored " << isLog;
        EXPECT_TRUE(outLog->ddLogLevel->gameObject()->activeSelf());
        // The instance is removed before the next round, since a further log object would count as
        // a second copy and remove itself.
        platform::Object::DestroyImmediate(outLog->gameObject());
    }

    test::HudRecorder hud;
    OutLog* outLog = StartScene();
    // The scene starts at entry 0, because "isLog" still holds "7" from the loop above. Going to
    // 1, 2 and back to 0 makes each step a real change.
    const std::pair<int, const char*> chosen[] = {{1, "3"}, {2, "4"}, {0, "0"}};
    for (const auto& [entry, isLog] : chosen) {
        outLog->ddLogLevel->SetValue(entry);
        EXPECT_EQ(LD::GetItem("isLog"), isLog) << "entry " << entry;
    }
    // The scripts hear of a change once the Lua environment is up.
    EXPECT_TRUE(hud.CallsOf("SetLogState").empty());
    LuaInitGlobal::isInit = true;
    outLog->ddLogLevel->SetValue(2);
    EXPECT_EQ(hud.CallsOf("SetLogState").size(), 1u);
}

TEST_F(OutLogTest, AppendsFromOtherThreadsAreWholeLines) {
    UseLogLevel(3);
    StartScene(false);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                OutLog::AddLog("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    // All writers must finish before the file is read, or lines still on their way would be
    // missing from the count.
    for (auto& writer : writers) writer.join();
    // Skips the three bytes of the byte-order mark, which would otherwise keep the first line from
    // matching the pattern.
    std::istringstream lines(LogFile().substr(3));
    const std::regex wholeLine("worker [0-9] line [0-9]+");
    int whole = 0;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, wholeLine)) ++whole;
    // The pattern has to match an entire line, so two messages run together or one torn apart
    // lower the count below 4 * 200 = 800. Unrelated engine lines are ignored.
    EXPECT_EQ(whole, kThreads * kLines);
}

}  // namespace
}  // namespace slg
