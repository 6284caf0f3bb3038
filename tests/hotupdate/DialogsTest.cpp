// The update dialogs on the stepped engine: the maintenance countdown and its buttons, the green error
// code, the check failure dialog's retry gate, the help gate, what the failure dialog offers, the
// progress dialog's tips, floating tips and tip layers.
#include "HotUpdateFixture.h"

#include "hotupdate/dialogs/HotUpdateRetry.h"
#include "hotupdate/dialogs/TipChkFail.h"
#include "hotupdate/dialogs/TipLayer.h"
#include "hotupdate/dialogs/TipMaintain.h"
#include "hotupdate/dialogs/TipMessage.h"
#include "hotupdate/dialogs/TipUpdateFailled.h"
#include "hotupdate/dialogs/TipUpdateProgress.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "platform/core/Singleton.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/sdk/NativeSdk.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/HUD.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/LANG.h"
#include "startup/HOTDefine.h"
#include "startup/Para.h"
#include "support/AssetFiles.h"
#include "support/StartupWorld.h"

namespace slg::testing {
namespace {

using platform::Button;
using platform::Engine;
using platform::SceneObject;
using platform::Text;

// The dialogs here are bare components on objects built by hand, not templates, so each test adds
// just the labels and buttons it looks at. Time passes only through Frame and Advance, with no
// real waiting.
class DialogsTest : public HotUpdateFixture {
  protected:
    void SetUp() override {
        HotUpdateFixture::SetUp();
        Engine::ResetForTests();
        test::StartupWorld::ResetProcessValues();
        // The engine's reset also resets the application facts: the device's folders again.
        platform::Application::SetPersistentDataPath(persistent_.string());
        platform::Application::SetStreamingAssetsPath(packaged_.string());
        ABUpdater::Instance().strErrorUrl.clear();
        ABUpdater::Instance().iPoptype = 0;
    }
    void TearDown() override {
        Engine::ResetForTests();
        test::StartupWorld::ResetProcessValues();
        // Opened pages and the refresh flag are process-wide as well: the help and refresh buttons
        // leave them behind, and the next test would count them as its own.
        platform::NativeSdk::Reset();
        HUD::isMaintainRefresh = false;
        ABUpdater::Instance().strErrorUrl.clear();
        ABUpdater::Instance().iPoptype = 0;
        HotUpdateFixture::TearDown();
    }

    void Frame(double seconds = 0.1) { Engine::StepFrame(seconds); }
    // Frames of 0.1 s (a longer frame would be capped at the engine's maximum frame time).
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 1.1 s gives 11.5, cut to 11 frames. Without it a
        // product landing just under a whole number would lose a frame. Anything below 0.05 s runs
        // no frame at all.
        for (int frames = static_cast<int>(seconds * 10 + 0.5); frames > 0; --frames) Frame(0.1);
    }

    // A child object carrying a label.
    static Text* AddLabel(SceneObject* parent, const std::string& name, const std::string& text = "") {
        SceneObject* child = SceneObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        Text* label = child->AddComponent<Text>();
        label->SetText(text);
        return label;
    }
    static Button* AddButton(SceneObject* parent, const std::string& name) {
        SceneObject* child = SceneObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        return child->AddComponent<Button>();
    }
    template <typename T>
    static T* MakeDialog(const std::string& name) {
        // Start does not run until the first frame, so a test can still add children and set
        // fields between this call and that frame.
        return SceneObject::Create(name)->AddComponent<T>();
    }
    // The dialogs show and hide these buttons by scale, 1 for offered and 0 for hidden, so the
    // tests read the scale and not an active flag.
    static float ScaleOf(const Button* button) { return button->transform()->localScale().x; }

    // The game's scripts, as far as entering the game needs them.
    void PackageScripts() const {
        // The script bundle only ever comes from the update folder.
        test::WriteBundle(
            persistent_ / "update" / "script",
            {{"LuaMain.lua",
              test::ToBytes("LuaMain = {}\n"
                            "function LuaMain:new(o) return setmetatable(o or {}, {__index = self}) end\n"
                            "function LuaMain:LoadPB() end\n"
                            "function LuaMain:LoadManager() entered = true end\n")}});
    }
    // The packaged LuaMain:LoadManager sets the global `entered`, and that is the sign looked for.
    // The environment is checked first because there may be none, and the type before the value
    // because the global is unset until the game is entered.
    static bool EnteredTheGame() {
        return LuaBehaviour::HasLuaEnv() && LuaBehaviour::luaEnv()->GetGlobal("entered").isBool() &&
               LuaBehaviour::luaEnv()->GetGlobal("entered").AsBool();
    }
    // Web pages the SDK was asked to open.
    static std::vector<std::string> OpenedPages() {
        std::vector<std::string> pages;
        for (const auto& command : platform::NativeSdk::Commands()) {
            // The quotes are part of the search, so only the whole quoted word in the command's
            // text counts. The list keeps growing until ClearCommands is called.
            if (command.param.find("\"openBrowser\"") != std::string::npos) pages.push_back(command.param);
        }
        return pages;
    }
};

// Negative counts are shown as zero. 3725 is 1 x 3600 + 2 x 60 + 5, hence "01:02:05". Hours do not
// wrap into days and may take a third digit: 360000 / 3600 gives "100:00:00".
TEST_F(DialogsTest, TimeToStringShowsHoursMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {-5, "00:00:00"},   {0, "00:00:00"},     {1, "00:00:01"},       {59, "00:00:59"},
        {3725, "01:02:05"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {359999, "99:59:59"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(TipMaintain::TimeToString(count), text) << count;
}

class MaintenanceTest : public DialogsTest {
  protected:
    // The fields are set before the first frame, as a template would have them. The test keeps its
    // own pointers to the buttons to read their scales later.
    void Build() {
        dialog_ = MakeDialog<TipMaintain>("TipMaintain(Clone)");
        SceneObject* root = dialog_->gameObject();
        dialog_->txtTime = AddLabel(root, "txtTime");
        dialog_->txtInform = AddLabel(root, "txtInform", "maintenance");
        dialog_->btnGo = go_ = AddButton(root, "btnGo");
        dialog_->btnGoGray = gray_ = AddButton(root, "btnGoGray");
        dialog_->btnRefresh = refresh_ = AddButton(root, "btnRefresh");
    }
    std::string TimeShown() const { return dialog_->txtTime->text(); }

    // These pointers are null until Build has run and own nothing; they are good only while the
    // dialog's object lives.
    TipMaintain* dialog_ = nullptr;
    Button* go_ = nullptr;
    Button* gray_ = nullptr;
    Button* refresh_ = nullptr;
};

TEST_F(MaintenanceTest, ACountdownOfTwoShowsEachSecondThenOffersGo) {
    Para::Billboard = "Back at noon";
    Build();
    dialog_->SetMaintainInfo(2);  // the start-up controller calls it right after showing the dialog
    // The first text is taken before any frame, which shows that SetMaintainInfo writes the label
    // at once.
    std::vector<std::string> shown{TimeShown()};
    // 40 frames make 4 s, twice the countdown. Only changes are collected, so a countdown running
    // past zero, or a skipped second, would alter the list.
    for (int i = 0; i < 40; ++i) {
        Frame(0.1);
        if (shown.back() != TimeShown()) shown.push_back(TimeShown());
    }
    // The two leading spaces are added by the dialog's label; TimeToString returns the time
    // without them.
    EXPECT_EQ(shown, (std::vector<std::string>{"  00:00:02", "  00:00:01", "  00:00:00"}));
    EXPECT_EQ(dialog_->txtInform->text(), "Back at noon");
    EXPECT_EQ(ScaleOf(go_), 1.0f);
    EXPECT_EQ(ScaleOf(gray_), 0.0f);
    EXPECT_EQ(ScaleOf(refresh_), 0.0f);
    // The refresh that was due at 10 s was cancelled with the end of the countdown.
    Advance(12.0);
    EXPECT_EQ(ScaleOf(refresh_), 0.0f);
    Para::Billboard.clear();
}

TEST_F(MaintenanceTest, RefreshIsOfferedAtMostEveryTenSeconds) {
    Build();
    dialog_->SetMaintainInfo(100);
    Frame(0.1);
    EXPECT_EQ(ScaleOf(gray_), 1.0f);
    EXPECT_EQ(ScaleOf(refresh_), 0.0f);
    // With the single frame before it this makes 10.1 s, just past the moment at which refresh is
    // offered in place of the grey button.
    Advance(10.0);
    EXPECT_EQ(ScaleOf(refresh_), 1.0f);
    EXPECT_EQ(ScaleOf(gray_), 0.0f);

    // Pressing refresh only raises the flag and swaps the buttons back. The new time comes from
    // outside, through SetMaintainInfo.
    dialog_->OnBtnRefresh();
    EXPECT_TRUE(HUD::isMaintainRefresh);
    EXPECT_EQ(ScaleOf(refresh_), 0.0f);
    EXPECT_EQ(ScaleOf(gray_), 1.0f);
    // The countdown waits for the new remaining time from the start-up answer.
    const std::string frozen = TimeShown();
    Advance(3.0);
    EXPECT_EQ(TimeShown(), frozen);
    dialog_->SetMaintainInfo(50);
    EXPECT_EQ(TimeShown(), "  00:00:50");
    Advance(1.0);
    EXPECT_EQ(TimeShown(), "  00:00:49");
    // A new remaining time while the countdown runs restarts it: still one countdown, not two.
    dialog_->SetMaintainInfo(40);
    // A second countdown on the same remaining time would take off two each second, showing 38
    // here and 36 after the next second.
    Advance(1.0);
    EXPECT_EQ(TimeShown(), "  00:00:39");
    Advance(1.0);
    EXPECT_EQ(TimeShown(), "  00:00:38");
}

// The label and the updater's pending code go in; `shown` and `codeAfter` are what both must hold
// after the second frame.
struct ErrorCodeCase {
    const char* name;
    std::string labelText;
    std::string code;
    std::string shown;
    std::string codeAfter;
};

// Appending the code uses it up: strErrorUrl is empty afterwards, so the next dialog does not show
// it again. When the label already holds the code, nothing is appended and the pending code stays
// as it was.
TEST_F(DialogsTest, TheErrorCodeIsAppendedInGreenOnceAFrameAfterStart) {
    const ErrorCodeCase cases[] = {
        {"a code", "Update failed", "1002, 1", "Update failed(<color=#00FF00>1002, 1</color>)", ""},
        {"no code", "Update failed", "", "Update failed", ""},
        {"the code is already there", "Update failed(<color=#00FF00>1002, 1</color>)", "1002, 1",
         "Update failed(<color=#00FF00>1002, 1</color>)", "1002, 1"},
    };
    // The factory returns the common Component type, so one loop body serves three different
    // dialog classes.
    struct Dialog {
        const char* label;
        std::function<platform::Component*(const std::string&)> make;
    };
    const Dialog dialogs[] = {
        {"txtTip", [](const std::string& name) { return MakeDialog<HotUpdateRetry>(name); }},
        {"txtInform", [](const std::string& name) { return MakeDialog<TipUpdateFailled>(name); }},
        {"txtInform", [](const std::string& name) { return MakeDialog<TipChkFail>(name); }},
    };
    for (const auto& dialog : dialogs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + dialog.label);
            ABUpdater::Instance().strErrorUrl = c.code;
            platform::Component* component = dialog.make("Dialog");
            // The label is not assigned to a field: the dialog finds it by its object's name,
            // which therefore has to be the one given for that class.
            Text* label = AddLabel(component->gameObject(), dialog.label, c.labelText);
            Frame();  // Start
            // After Start the text is still untouched; the code is added one frame later, so a
            // check made here for the final text would come too early.
            EXPECT_EQ(label->text(), c.labelText);
            Frame();
            EXPECT_EQ(label->text(), c.shown);
            EXPECT_EQ(ABUpdater::Instance().strErrorUrl, c.codeAfter);
            platform::Object::Destroy(component->gameObject());
            Frame();
        }
    }
}

TEST_F(DialogsTest, TwoQuickRetriesOfTheCheckFailureReloadTheStartSceneOnce) {
    int loads = 0;
    // A scene with no objects is enough, since the test only counts how often it gets loaded.
    platform::SceneManager::RegisterSource("StartScene", [] { return std::string(R"({"objects": []})"); });
    platform::SceneManager::AddSceneLoadedHandler([&](platform::Scene&) { ++loads; });
    auto* dialog = MakeDialog<TipChkFail>("TipChkFail(Clone)");
    Advance(1.5);  // more than a second of engine time has passed since the start
    // No engine time passes between the two presses, so the gate has to drop the second. The load
    // is counted after the frame that follows.
    dialog->OnRetry();
    dialog->OnRetry();
    Frame(0.1);
    EXPECT_EQ(loads, 1);
    platform::SceneManager::UnregisterSource("StartScene");
}

TEST_F(DialogsTest, TheHelpButtonOpensTheServicePageAtMostEveryTwoSeconds) {
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    auto* check = MakeDialog<TipChkFail>("TipChkFail(Clone)");
    auto* maintain = MakeDialog<TipMaintain>("TipMaintain(Clone)");
    Frame();
    // The second dialog's first press comes with no time after the first dialog's last one and
    // still has to open a page, so each dialog keeps its own gate. The maintenance dialog goes
    // last because the address check after the loop reads the last page opened.
    for (UpdateDialogBase* dialog : std::initializer_list<UpdateDialogBase*>{check, maintain}) {
        platform::NativeSdk::ClearCommands();
        dialog->OnBtnHelp();
        dialog->OnBtnHelp();
        Advance(1.0);
        dialog->OnBtnHelp();
        EXPECT_EQ(OpenedPages().size(), 1u);
        // Now 2.1 s have passed since the page opened, but only 1.1 s since the refused press. The
        // page opens, so a refused press does not restart the two seconds.
        Advance(1.1);
        dialog->OnBtnHelp();
        EXPECT_EQ(OpenedPages().size(), 2u);
    }
    // The maintenance dialog builds its own address.
    EXPECT_NE(OpenedPages().back().find(TipMaintain::HelpPageAddress()), std::string::npos);
    // The whole parameter string is encoded as the single value of `dataenc`. After the reset the
    // ids are 0, and the user id and application version are empty.
    EXPECT_NE(
        TipMaintain::HelpPageAddress().find(
            "/app/qvl?dataenc=" + LuaHelp::UrlEncode("&accid=0&userId=&serverId=0&skey=0&apkver=0&appver=")),
        std::string::npos);
}

// Three inputs, then three expectations. When `shown` is false the last two columns are not
// checked, because the dialog is gone by then.
struct FailureOfferCase {
    const char* name;
    bool timeLimitFired, forceShow, btnEnter;
    bool shown;  // the dialog stays
    bool enterOffered;
    bool limitMessage;
};

// The dialog skips itself and enters the game only when the time limit has not fired, forceShow is
// off and btnEnter is on. After the time limit it stays and offers entering whatever the flags
// say; otherwise btnEnter alone decides the offer. With both flags off it still stays.
TEST_F(DialogsTest, TheFailureDialogOffersWhatTheAnswerAndTheTimeLimitSay) {
    PackageScripts();
    const FailureOfferCase cases[] = {
        {"defaults", false, true, false, true, false, false},
        {"enter offered", false, true, true, true, true, false},
        {"enter without asking", false, false, true, false, true, false},
        {"no enter, no dialog flag", false, false, false, true, false, false},
        {"after the time limit", true, true, false, true, true, true},
        {"after the time limit, enter flags aside", true, false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Para::UptTimeOut_Check = c.timeLimitFired;
        Para::UptForceShowObx = c.forceShow;
        Para::UptBtnEnter = c.btnEnter;
        // An environment left by an earlier case would still have `entered` set, and the check
        // would pass or fail on old data.
        LuaBehaviour::SetLuaEnv(nullptr);
        ClearLog();
        auto* dialog = MakeDialog<TipUpdateFailled>("TipUpdateFailed(Clone)");
        // This label is handed over through a field, whereas "txtInform" below is found by its
        // name.
        dialog->textEnter = AddLabel(dialog->gameObject(), "textEnter", "Call us");
        Text* inform = AddLabel(dialog->gameObject(), "txtInform", "Download failed");
        // The reference turns false once the dialog is destroyed, which the plain pointer cannot
        // show. After that the pointer must not be used, hence the early `continue` for cases that
        // close themselves.
        platform::Ref<TipUpdateFailled> alive(dialog);
        Frame();
        Frame();
        EXPECT_EQ(static_cast<bool>(alive), c.shown);
        EXPECT_EQ(WasTracked(HOTDefine::TP_ERROR_TIPS, "DEFAULT"), !c.shown);
        EXPECT_EQ(EnteredTheGame(), !c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(dialog->bEnter, c.enterOffered);
        EXPECT_EQ(dialog->textEnter->text(), c.enterOffered ? LANG::LT("80013506") : "Call us");
        EXPECT_EQ(inform->text(), c.limitMessage ? LANG::LT("80013543") : "Download failed");

        // The second button: into the game, or the service page.
        platform::NativeSdk::ClearCommands();
        // The same button has two meanings, chosen by bEnter. Entering the game closes the dialog,
        // while opening the service page leaves it up, so the test destroys it itself.
        dialog->OnCleanGame();
        EXPECT_TRUE(WasTracked(HOTDefine::TP_ERROR_TIPS, c.enterOffered ? "ENTER" : "CALLUS"));
        EXPECT_EQ(EnteredTheGame(), c.enterOffered);
        Frame();
        EXPECT_EQ(static_cast<bool>(alive), !c.enterOffered);
        if (alive) platform::Object::Destroy(dialog->gameObject());
        Frame();
    }
    Para::UptTimeOut_Check = false;
}

// `press` is a pointer to a member function, so a row can name the button handler to run. In each
// row exactly one of the four outcomes is true, which also proves that the other three did not
// happen.
struct RetryButtonCase {
    const char* name;
    int poptype;
    bool btnEnter;  // Para.UptBtnEnter
    void (HotUpdateRetry::*press)();
    const char* tracked;
    bool quits, entersGame, opensServicePage, reloadsStartScene;
};

// The enter button follows UptBtnEnter, but cancel follows poptype alone: the fourth case enters
// the game although entering is not offered.
TEST_F(DialogsTest, TheRetryWindowsButtonsRetryEnterCallOrQuit) {
    PackageScripts();
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    platform::SceneManager::RegisterSource("StartScene", [] { return std::string(R"({"objects": []})"); });
    const RetryButtonCase cases[] = {
        {"retry", 0, false, &HotUpdateRetry::OnBtnOK, "RETRY", false, false, false, true},
        {"enter offered", 0, true, &HotUpdateRetry::OnBtnEnter, "ENTER", false, true, false, false},
        {"enter not offered calls us", 0, false, &HotUpdateRetry::OnBtnEnter, "CALLUS", false, false, true,
         false},
        {"cancel towards the game", 0, false, &HotUpdateRetry::OnBtnCancel, "ENTER", false, true, false,
         false},
        {"cancel of a forced update quits", 1, false, &HotUpdateRetry::OnBtnCancel, "EXIT", true, false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears a quit request from an earlier case, but it also drops the platform and the
        // folders, so they are set again straight after.
        platform::Application::ResetForTests();
        platform::Application::SetPlatform(platform::RuntimePlatform::Android);
        platform::Application::SetPersistentDataPath(persistent_.string());
        platform::Application::SetStreamingAssetsPath(packaged_.string());
        LuaBehaviour::SetLuaEnv(nullptr);
        platform::NativeSdk::ClearCommands();
        ClearLog();
        ABUpdater::Instance().iPoptype = c.poptype;
        // A value other than 0 makes the reset visible: only the retry has to bring it back to 0.
        ABUpdaterBase::iGetVersionRetry = 2;
        Para::UptBtnEnter = c.btnEnter;
        int loads = 0;
        const int handler = platform::SceneManager::AddSceneLoadedHandler([&](platform::Scene&) { ++loads; });
        auto* dialog = MakeDialog<HotUpdateRetry>("HotUpdateRetry(Clone)");
        Frame();
        EXPECT_TRUE(WasTracked("T2_UPT_Show", ""));
        (dialog->*c.press)();
        Frame();
        EXPECT_TRUE(WasTracked(HOTDefine::TP_ERROR_TIPS, c.tracked));
        EXPECT_EQ(platform::Application::IsQuitting(), c.quits);
        EXPECT_EQ(EnteredTheGame(), c.entersGame);
        EXPECT_EQ(OpenedPages().size(), c.opensServicePage ? 1u : 0u);
        EXPECT_EQ(loads, c.reloadsStartScene ? 1 : 0);
        if (c.reloadsStartScene) {
            EXPECT_EQ(ABUpdaterBase::iGetVersionRetry, 0);
        }
        // The handler holds a reference to `loads`, which ends with this turn of the loop, so it
        // has to be removed before the next one.
        platform::SceneManager::RemoveSceneLoadedHandler(handler);
        // A scene reload or entering the game may already have removed the dialog, so whatever is
        // left is destroyed without touching the `dialog` pointer.
        for (SceneObject* left : SceneObject::AllInLoadedScenes(true)) platform::Object::Destroy(left);
        Frame();
    }
    platform::SceneManager::UnregisterSource("StartScene");
    Para::UptBtnEnter = false;
}

// The table holds the tip keys split by semicolons. The first tip shown is the one at index 1,
// "tip1", and each change moves one key on.
TEST_F(DialogsTest, TheProgressDialogShowsTheSecondTipFirstThenTheNextOnes) {
    auto& tables = platform::Singleton<CSVHelper>::Instance();
    tables.C_ConstantConfig["LoadingTextNumber"] = "tip0;tip1;tip2";
    auto* dialog = MakeDialog<TipUpdateProgress>("TipUpdateProgress(Clone)");
    dialog->TipList = AddLabel(dialog->gameObject(), "TipList");
    SceneObject* tipPanel = SceneObject::Create("goTip");
    tipPanel->transform()->SetParent(dialog->transform(), false);
    dialog->goTip = tipPanel;
    Frame();
    auto expected = [](const std::string& key) {
        std::string text = LANG::LT(key), out;
        // Going byte by byte is sound for UTF-8, as a space byte never occurs inside a longer
        // character.
        for (char ch : text) out += ch == ' ' ? LANG::GetNoBreakingSpace() : std::string(1, ch);
        return out;
    };
    EXPECT_EQ(dialog->TipList->text(), expected("tip1"));
    // C2 A0 is the no-break space in UTF-8. Finding it proves that the tip contains a space at
    // all; otherwise the comparison above would say nothing about the replacement.
    EXPECT_NE(dialog->TipList->text().find("\xC2\xA0"), std::string::npos);
    EXPECT_FALSE(tipPanel->activeSelf());
    dialog->OnChangeTip();
    EXPECT_EQ(dialog->TipList->text(), expected("tip2"));
    dialog->OnChangeTip();
    EXPECT_EQ(dialog->TipList->text(), expected("tip2"));  // past the last key the tip stays

    // Progress reaches the slider and both labels.
    SceneObject* bar = SceneObject::Create("progress");
    bar->transform()->SetParent(dialog->transform(), false);
    // Until now the slider and its two labels were unset, so the start and the tip changes above
    // have shown that they work without them.
    dialog->progress = bar->AddComponent<platform::Slider>();
    dialog->txtInfo = AddLabel(dialog->gameObject(), "txtInfo");
    dialog->ProgressBar = AddLabel(dialog->gameObject(), "ProgressBar");
    // The fraction drives only the slider. Both texts come ready-made from the caller and are
    // shown unchanged.
    dialog->OnProgress(0.25f, "Downloading (1.00KB/4.00KB)", "25%");
    EXPECT_FLOAT_EQ(dialog->progress->value(), 0.25f);
    EXPECT_EQ(dialog->txtInfo->text(), "Downloading (1.00KB/4.00KB)");
    EXPECT_EQ(dialog->ProgressBar->text(), "25%");
    // The table belongs to a singleton that outlives the test, so the key is taken out again.
    tables.C_ConstantConfig.erase("LoadingTextNumber");
}

TEST_F(DialogsTest, AFloatingTipSlidesInWaitsThenJumpsFadesAndGoes) {
    auto* tip = MakeDialog<TipMessage>("TipMessage(Clone)");
    auto* background = tip->gameObject()->AddComponent<platform::Image>();
    tip->txtText = AddLabel(tip->gameObject(), "txtText");
    tip->InitText("Gold +100");
    EXPECT_EQ(tip->txtText->text(), "Gold +100");
    const float startY = tip->transform()->position().y;
    tip->Show();
    // The engine and the tweens are stepped by separate calls, with the same 0.05 s, so that
    // waiting and movement keep in time with each other.
    auto run = [this](double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            Frame(0.05);
            platform::TweenManager::Update(0.05f, 0.05f);
        }
    };
    run(0.6);
    // By 0.6 s the slide is over, and the tip rests exactly 65 units below where it started.
    EXPECT_FLOAT_EQ(tip->transform()->position().y, startY - 65.0f);
    platform::Ref<TipMessage> alive(tip);
    // Neither argument shows in the result: despite the 9 the way out begins 2 s after this call.
    // At 1.8 s the tip is still waiting, and at 2.2 s it has begun to leave.
    tip->RemoveTip("unused", 9.0f);
    run(1.8);
    EXPECT_TRUE(tip->bIsNormal);
    run(0.4);  // 2 s: the normal way out begins
    EXPECT_FALSE(tip->bIsNormal);
    EXPECT_TRUE(Logged("NormalMove"));
    // The jump and the fade fit into this time, after which the tip has destroyed its own object.
    run(0.7);
    EXPECT_FALSE(alive);
    (void)background;

    // Hurried out: gone at once.
    auto* hurried = MakeDialog<TipMessage>("TipMessage(Clone)");
    platform::Ref<TipMessage> hurriedAlive(hurried);
    // This works on a tip that was never given a text or shown, and takes one engine frame with no
    // tween step.
    hurried->RemoveTipIns();
    Frame();
    EXPECT_FALSE(hurriedAlive);
}

// Two layers can exist for a while, so a layer being destroyed must compare itself with Instance
// first. Clearing it regardless would lose the layer still in use.
TEST_F(DialogsTest, ATipLayerClearsItsInstanceOnlyWhenItIsTheInstance) {
    auto* first = MakeDialog<TipLayer>("TipLayer");
    auto* second = MakeDialog<TipLayer>("TipLayer");
    TipLayer::Instance = first;
    platform::Object::Destroy(second->gameObject());
    Frame();
    EXPECT_EQ(TipLayer::Instance.get(), first);
    platform::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_FALSE(TipLayer::Instance);
    // A reference to a destroyed object is false as well, so the line above would pass even if
    // nobody had cleared it. Only empty() shows that the layer reset Instance.
    EXPECT_TRUE(TipLayer::Instance.empty());
}

}  // namespace
}  // namespace slg::testing
