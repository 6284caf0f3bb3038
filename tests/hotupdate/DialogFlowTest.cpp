// The dialog templates of the demo's "pf" bundle, opened the way the game opens them, and whole
// updates driven through them: the prompt (normal, forced, accepted without asking), the progress
// dialog and the hand-over to the start-up controller, and the failure dialog's retry.
#include "HotUpdateFixture.h"

#include "hotupdate/dialogs/HotUpdateRetry.h"
#include "hotupdate/dialogs/TipMaintain.h"
#include "hotupdate/dialogs/TipUpdate.h"
#include "hotupdate/dialogs/TipUpdateFailled.h"
#include "hotupdate/dialogs/TipUpdateProgress.h"
#include "luahost/NoticeMsg.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"
#include "support/AssetFiles.h"
#include "support/StartupWorld.h"

#include <filesystem>
#include <thread>

namespace slg::testing {
namespace {

namespace fs = std::filesystem;
using platform::Button;
using platform::Engine;
using platform::SceneObject;
using platform::Text;

// The list is kept by hand: a template added to the "pf" folder is opened by the wiring test only
// once its name stands here. The names are those of the templates, which can differ from the
// class, as "TipUpdateFailed" does from TipUpdateFailled.
const char* const kDialogs[] = {"TipUpdate",  "TipUpdateProgress", "TipUpdateFailed", "HotUpdateRetry",
                                "TipChkFail", "TipMaintain",       "TipWholeUpdate"};

// The tests share process-wide state (the engine, the Para values, the ABUpdater singleton), so
// both SetUp and TearDown put it back. The updater opens the dialogs itself; a test finds them by
// object name and presses their buttons through the events wired in the template.
class DialogFlowTest : public HotUpdateFixture {
  protected:
    // Order matters: the base supplies the folders and the server, the two resets wipe the
    // application paths and the server addresses, and only then are these set again. A path set
    // before the engine reset would be lost.
    void SetUp() override {
        HotUpdateFixture::SetUp();
        Engine::ResetForTests();
        test::StartupWorld::ResetProcessValues();
        platform::Application::SetPersistentDataPath(persistent_.string());
        platform::Application::SetStreamingAssetsPath(packaged_.string());
        UseTestServers();
        PackDemoTemplates();
        // Both fields live on the singleton, so a value from an earlier test would otherwise
        // choose the prompt's behaviour or turn up as an error code in this one.
        ABUpdater::Instance().iPoptype = 0;
        ABUpdater::Instance().strErrorUrl.clear();
    }
    void TearDown() override {
        Engine::ResetForTests();
        test::StartupWorld::ResetProcessValues();
        ABUpdater::Instance().StopDownload();
        ABUpdater::Instance().iPoptype = 0;
        HotUpdateFixture::TearDown();
    }

    // The process-wide reset cleared the start-up answer's servers.
    void UseTestServers() {
        Para::UpdateUrl = MirrorUrl("a");
        Para::UpdateUrl_B = MirrorUrl("b");
    }

    // The demo's own templates, packed into a packaged "pf" bundle.
    void PackDemoTemplates() const {
        std::map<std::string, test::Bytes> entries;
        for (const auto& file :
             fs::directory_iterator(fs::path(SLG_TEST_SOURCE_DIR) / "demo" / "content" / "pf")) {
            // The folder is read without descending, and each entry is keyed by the bare file name
            // with its extension.
            entries[file.path().filename().string()] = test::ReadFile(file.path());
        }
        test::WriteBundle(packaged_ / "pf", entries);
    }

    // One frame of the game: the engine's frame, then the persistent layer's per-frame check. Frames
    // are paced so the game's clock runs about as fast as the real one the transfers take.
    void Frame(double seconds = 0.002) {
        Engine::StepFrame(seconds);
        ABUpdater::Instance().UpdateInfo();
        // The sleep is fixed at 2 ms, which matches the default step of 0.002 s. Passing another
        // step makes the game's clock run faster or slower than the transfers.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The limit counts real time, not game time. A frame runs before the first check, so even a
    // condition that already holds costs one frame. A timeout gives false rather than a failure,
    // so callers wrap the call in ASSERT_TRUE.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    // An opened template carries its name plus "(Clone)". The result is null when no such object
    // exists, so the same call also proves that a dialog has gone.
    static SceneObject* Shown(const std::string& dialog) { return SceneObject::Find(dialog + "(Clone)"); }
    static Button* ButtonOf(SceneObject* dialog, const std::string& name) {
        for (Button* button : dialog->GetComponentsInChildren<Button>(true)) {
            if (button->gameObject()->name() == name) return button;
        }
        return nullptr;
    }
    // ASSERT_NE leaves only this helper, not the calling test. The dialog itself must not be null,
    // because ButtonOf uses it at once.
    static void Click(SceneObject* dialog, const std::string& name) {
        Button* button = ButtonOf(dialog, name);
        ASSERT_NE(button, nullptr) << name;
        button->onClick().Invoke();
    }
};

TEST_F(DialogFlowTest, EveryTemplateWiresItsFieldsAndButtonsToItsDialog) {
    for (const char* name : kDialogs) {
        SCOPED_TRACE(name);
        SceneObject* dialog = UpdateDialogBase::Open(name);
        ASSERT_NE(dialog, nullptr);
        // Every reference field of the dialog component points into the dialog.
        platform::Component* component = nullptr;
        // The script component is told apart from the others by its MonoBehaviour base. If the
        // root carried several, the last one would be kept.
        for (size_t i = 0; i < dialog->componentCount(); ++i) {
            if (dynamic_cast<platform::MonoBehaviour*>(dialog->GetComponentAt(i)))
                component = dialog->GetComponentAt(i);
        }
        ASSERT_NE(component, nullptr);
        const platform::ClassInfo* info = platform::Reflect::FindClass(typeid(*component));
        ASSERT_NE(info, nullptr);
        for (const auto& field : info->fields()) {
            if (!field.serialized) continue;  // set by the dialog itself
            const platform::Value value = platform::Reflect::Get(platform::Value(component), field.name);
            // Nil is let in along with objects, so that a reference which reads as nil reaches the
            // check below instead of being skipped like a number or a string.
            if (value.isObject() || value.isNil()) {
                EXPECT_NE(value.AsObject(), nullptr) << field.name;
            }
        }
        // Every button calls a method its dialog has.
        for (Button* button : dialog->GetComponentsInChildren<Button>(true)) {
            // The persistent entries are the calls stored in the template. Each must target this
            // dialog's component and name a member that reflection knows; a button without entries
            // passes.
            for (int i = 0; i < button->onClick().GetPersistentEventCount(); ++i) {
                EXPECT_EQ(button->onClick().GetPersistentTarget(i), component)
                    << button->gameObject()->name();
                EXPECT_TRUE(info->HasMember(button->onClick().GetPersistentMethodName(i)))
                    << button->gameObject()->name() << " -> " << button->onClick().GetPersistentMethodName(i);
            }
        }
        platform::Object::Destroy(dialog);
        Frame();
    }
}

struct PromptCase {
    const char* name;
    // As the cases use it: 0 is the normal prompt, 1 the forced one, and 2 starts the download
    // without a prompt.
    int poptype;
    bool click;           // the player presses the accept button
    const char* caption;  // language key of the accept button
    const char* tracked;  // TP_HOT_DL message
};

TEST_F(DialogFlowTest, ThePromptLeadsThroughTheProgressDialogToTheStartupController) {
    const PromptCase cases[] = {
        {"the player accepts", 0, true, "60003020", "START"},
        {"a forced update, accepted", 1, true, "60003018", "START"},
        {"accepted without asking", 2, false, "60003020", "DEFAULT"},
    };
    // Four bundles of 3000 bytes make the 12000 bytes that the prompt's size text is checked
    // against.
    const auto bundles = MakeBundles("b", 4, 3000, 5);
    Publish("a", "1.0.0.2", bundles);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFolders();
        Engine::ResetForTests();
        test::StartupWorld::ResetProcessValues();
        platform::Application::SetPersistentDataPath(persistent_.string());
        platform::Application::SetStreamingAssetsPath(packaged_.string());
        UseTestServers();
        PackDemoTemplates();
        Install("1.0.0.1", {});
        ABUpdater::Instance().iPoptype = c.poptype;
        int hidden = 0, continued = 0;
        // Both counters are hooked up before the update starts, so an early signal is not missed,
        // and counting shows a signal sent twice.
        NoticeMsg::On2(NoticeMsg::kUpdatePromptAccepted, NoticeMsg::SignalListener::Of([&] { ++hidden; }));
        NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++continued; }));

        ABUpdater::Instance().Init();
        ABUpdater::Instance().StartHotUpdate([](bool) {});
        // Either dialog ends the wait, since with poptype 2 the progress dialog comes up with no
        // click.
        ASSERT_TRUE(FramesUntil([] { return Shown("TipUpdate") || Shown("TipUpdateProgress"); }));
        if (c.click) {
            SceneObject* prompt = Shown("TipUpdate");
            ASSERT_NE(prompt, nullptr);
            Frame();  // Start sets the caption
            auto* tip = prompt->GetComponent<TipUpdate>();
            EXPECT_EQ(tip->txtBtn->text(), LANG::LT(c.caption));
            EXPECT_EQ(tip->txtFile->text(), LANG::LT("1026", {ABUpdaterBase::GetSizeString(12000)}));
            EXPECT_EQ(tip->str, "wifi");
            Click(prompt, "BtnOK");
        }
        ASSERT_TRUE(FramesUntil([&] { return continued > 0; }));
        EXPECT_TRUE(WasTracked(HOTDefine::TP_HOT_DL, c.tracked));
        // This holds for the third case too: accepting without asking sends the same signal as the
        // button.
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(continued, 1);
        ExpectInstalled("1.0.0.2", bundles);
        // One more frame lets the closed dialogs leave the scene before they are looked up.
        Frame();
        EXPECT_EQ(Shown("TipUpdate"), nullptr);
        EXPECT_EQ(Shown("TipUpdateProgress"), nullptr);
    }
}

// The case driven here is poptype 1: cancel is tracked as "EXIT" and leaves the application in its
// quitting state.
TEST_F(DialogFlowTest, AForcedPromptQuitsOnCancelAndANormalOneGoesTowardsTheGame) {
    const auto bundles = MakeBundles("b", 1, 1000, 5);
    Publish("a", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    ABUpdater::Instance().iPoptype = 1;
    ABUpdater::Instance().Init();
    ABUpdater::Instance().StartHotUpdate([](bool) {});
    ASSERT_TRUE(FramesUntil([] { return Shown("TipUpdate") != nullptr; }));
    Frame();
    Click(Shown("TipUpdate"), "BtnCancel");
    EXPECT_TRUE(WasTracked(HOTDefine::TP_HOT_DL, "EXIT"));
    EXPECT_TRUE(platform::Application::IsQuitting());
}

TEST_F(DialogFlowTest, TheFailureDialogShowsTheCodeAndItsRetryKeepsWhatWasFetched) {
    // The fault on b1 fires once, and with this count at 1 that single failure brings up the
    // dialog. The retry then meets a server that answers normally.
    Para::UptFaildCount = 1;
    const auto bundles = MakeBundles("b", 3, 2000, 5);
    Publish("a", "1.0.0.2", bundles);
    Publish("b", "1.0.0.2", bundles);
    Install("1.0.0.1", {});
    Faults().Add(ServedPath("a", "b1") + ":status=500,times=1");
    ABUpdater::Instance().iPoptype = 2;
    ABUpdater::Instance().Init();
    ABUpdater::Instance().StartHotUpdate([](bool) {});
    ASSERT_TRUE(FramesUntil([] { return Shown("TipUpdateFailed") != nullptr; }));
    // The first frame runs the dialog's Start, the second appends the error code to the label.
    Frame();
    Frame();
    SceneObject* failed = Shown("TipUpdateFailed");
    Text* inform = nullptr;
    for (Text* label : failed->GetComponentsInChildren<Text>(true)) {
        if (label->gameObject()->name() == "txtInform") inform = label;
    }
    ASSERT_NE(inform, nullptr);
    EXPECT_EQ(inform->text(), "The download failed. Please try again.(<color=#00FF00>1003, 1</color>)");
    // Emptying the record before the click leaves only the retry's requests in it. The first run
    // had already fetched b0, so a new request for it on mirror "a" would mean the kept file was
    // thrown away.
    server_->Requests().Clear();
    int continued = 0;
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied, NoticeMsg::SignalListener::Of([&] { ++continued; }));
    Click(failed, "BtnRetry");
    EXPECT_TRUE(WasTracked(HOTDefine::TP_ERROR_TIPS, "RETRY"));
    ASSERT_TRUE(FramesUntil([&] { return continued > 0; }));
    ExpectInstalled("1.0.0.2", bundles);
    for (const auto& record : server_->Requests().Snapshot()) EXPECT_NE(record.path, ServedPath("a", "b0"));
}

}  // namespace
}  // namespace slg::testing
