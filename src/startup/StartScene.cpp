// StartScene: scene start, GoStart and its preparation steps, the loading panel, dialogs, debug buttons
// and the error forwarder. The start-up exchange and its outcomes are in StartSceneCheck.cpp.
#include "startup/StartScene.h"
#include "platform/base/TextUtil.h"

#include <filesystem>
#include <random>
#include <vector>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "hotupdate/ABUpdater.h"
#include "luahost/LuaHelp.h"
#include "luahost/NoticeMsg.h"
#include "platform/assets/TemplateAsset.h"
#include "platform/base/Application.h"
#include "platform/base/MainThreadQueue.h"
#include "platform/core/Singleton.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"
#include "shell/HUD.h"
#include "shell/PersistentLayer.h"
#include "shell/config/CSVHelper.h"
#include "shell/config/LANG.h"
#include "shell/layers/BlurLayer.h"
#include "startup/HOTDefine.h"
#include "startup/LD.h"
#include "startup/SDKData.h"
#include "startup/SDKHelp.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::LogType;
using platform::RuntimePlatform;
using platform::SceneObject;

namespace {

// Everything in this file goes through this one shared instance, so the text source set by
// UseBundleTables also serves the caption and tip lookups further down.
CSVHelper& Tables() {
    return platform::Singleton<CSVHelper>::Instance();
}

// Both ends are included, so DrawInt(0, 1) gives 0 or 1, and low must not exceed high. The
// generator is seeded once, on the first call, and then shared by all draws.
int DrawInt(int low, int high) {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(generator);
}

// The table texts come from the text assets of the "csv" bundle.
void UseBundleTables() {
    // Only the reader is installed here; an asset is fetched when the tables ask for it by bundle
    // and asset name.
    Tables().SetTextSource(
        [](const std::string& abName, const std::string& assetName) -> std::optional<std::string> {
            const auto asset = AB::GetAssetText(abName, assetName);
            // A missing asset is reported as no value rather than as an empty text, so the table
            // code can tell it from a table that exists but is empty.
            if (!asset) return std::nullopt;
            return asset->text();
        });
}

}  // namespace

// ---------------------------------------------------------------- scene start

void StartScene::Start() {
    // The flag is static and outlives the controller. Without it each reload of the scene would
    // subscribe the forwarder once more, so that one error would be sent and counted several
    // times, and the launch point would be reported again.
    if (!LogErrorOpen) {
        LogErrorCount = 0;
        LogErrorOpen = true;
        forwarder_ = Log::Subscribe(&StartScene::OnLogMessage);
        LuaHelp::Upload(HOTDefine::TP_LAUNCH, "");
    }
    platform::Screen::SetSleepTimeout(platform::SleepTimeout::NeverSleep);
    if (platform::Text* label = txtLoading.get()) label->SetText("Loading ..");
    // All the listeners below are bound to this controller, and OnDestroy takes them off together
    // with a single Off(this).
    NoticeMsg::On2(NoticeMsg::kManifestReceived,
                   NoticeMsg::SignalListener::Bind(this, &StartScene::OnLoadingChange));
    NoticeMsg::On2(NoticeMsg::kUpdatePromptAccepted,
                   NoticeMsg::SignalListener::Bind(this, &StartScene::OnLoadUIHide));
    // Once per controller: StartLoad runs again from the maintenance dialog, and a second subscription
    // would finish an applied update twice.
    NoticeMsg::On2(NoticeMsg::kHotUpdateApplied,
                   NoticeMsg::SignalListener::Bind(this, &StartScene::OnHotUpdateFinish));
    // GoStart is named by a string, so renaming the method means changing this text and its
    // registration too. It runs after a short delay, when the listeners above are already in
    // place.
    Invoke("GoStart", 0.02f);
    BlurLayer::InitRTPool();
}

void StartScene::OnDestroy() {
    // The log forwarder stays subscribed: it is a static function that needs no controller and
    // goes on serving the scenes that follow.
    NoticeMsg::Off(this);
}

void StartScene::ResetForTests() {
    // The handler id means something only after Start has subscribed. With the flag cleared
    // afterwards, the next Start subscribes again and counts from zero.
    if (LogErrorOpen) Log::Unsubscribe(forwarder_);
    forwarder_ = 0;
    LogErrorOpen = false;
    LogErrorCount = 0;
}

void StartScene::OnLogMessage(const std::string& message, const std::string& stackTrace, LogType type) {
    // Counts 0 to 9 pass, which makes ten uploads; the eleventh error is dropped. Messages of
    // other types are left out without using up the count.
    if (LogErrorCount > 9 || (type != LogType::Error && type != LogType::Exception)) return;
    // The handler posts itself with copies of its arguments, since the references may be gone by
    // the time the main thread runs it. The limit is tested again there, because several errors
    // can be queued before one of them is counted.
    if (!platform::MainThreadQueue::Main().IsMainThread()) {
        // Errors of the network thread are reported from the main thread, where the SDK lives.
        platform::MainThreadQueue::Main().Post(
            [message, stackTrace, type] { OnLogMessage(message, stackTrace, type); });
        return;
    }
    // Counted before the upload: should the upload itself log an error, the handler is entered
    // again with the count already raised, and the nesting ends at the limit.
    ++LogErrorCount;
    LuaHelp::Upload("CLI_Exception", message + stackTrace);
}

// ---------------------------------------------------------------- GoStart

void StartScene::GoStart() {
    platform::DOTween::defaultEaseType = platform::Ease::Linear;
    PersistentLayer::Instance();
    // This has to come before the next test, which reads the SDK configuration.
    SDKData::Instance().Init();
    if (Application::isMobilePlatform() && static_cast<int>(SDKData::Instance().SDKCfg->OutLog) <= 0) {
        Log::SetFilter(LogType::Error);
    }
    AB::InitPfList();
    // Without the packaged resources the start ends here and no request is sent. CheckResFile has
    // shown its panel by then; another call of GoStart begins again from the top.
    if (!CheckResFile()) {
        LuaHelp::Upload(HOTDefine::TP_OBB_CHECK, "FALSE");
        return;
    }
    try {
        PrepareAndAskForTheAnswer();
    } catch (const std::exception& error) {
        // A full or failing disk (the preferences, the update folders): the retry window with its code
        // instead of a loading screen that never moves.
        Log::Error(std::string("Start-up cannot write its files: ") + error.what());
        // The text is the code followed by the endpoint, for example "1005, 1". If the failure
        // came before the endpoint was chosen, urlIdx still has its earlier value, which is 0 in a
        // new controller.
        ABUpdater::Instance().SetErrorUrl("1005, " + std::to_string(urlIdx));
        ABUpdater::Instance().showHotUpdateRetry();
    }
}

void StartScene::PrepareAndAskForTheAnswer() {
    ABUpdater::Instance().DelectOldVersion();
    platform::Singleton<AssetBundleHelper>::Instance().Init();
    SDKData::Instance().Init();
    Log::Info("Current SDK Channel ==== " + SDKData::Instance().SDKCfg->Channel);

    // Equal values mark the start of a request cycle. Starting from 1, a first failure moves
    // urlIdx to 0, which differs from urlIdx_init, so the other endpoint is asked; a second
    // failure brings it back to 1 and ends the cycle.
    urlIdx = urlIdx_init = PreferredEndpoint();
    LD::SetItem("StartupFlag", 1);

    // The text source must be in place before LoadConstantConfig below, and the tables before
    // SetLoadPro, which looks up the tips and the caption in them.
    UseBundleTables();
    SetLang();
    Tables().LoadConstantConfig("ConstantEffect");
    SetSDKInit();
    if (SceneObject* loadUi = SceneObject::Find("LoadUI")) platform::Object::Destroy(loadUi);
    // Only this step switches the loading panel on. Without LoginSDK the later progress steps
    // still set the bar and texts, but leave the panel as the scene has it.
    if (SDKData::Instance().SDKCfg->LoginSDK) SetLoadPro();
    if (static_cast<int>(SDKData::Instance().SDKCfg->OutLog) != 0)
        PersistentLayer::Instance()->bShowLog = true;
    // This stands last because the start continues from the answer, in OnURLCallBack, and not from
    // here.
    GetURLInfo();
}

// The first start draws an endpoint and stores it; later starts ask the same one until
// OnURLCallBack stores the other, after that one has answered. The remainder is folded into 0 or
// 1: a stored 5 gives 1, and -3 gives -1, then 1.
int StartScene::PreferredEndpoint() {
    int preferred = 0;
    if (LD::HasKey(CHK_UPDATE_CNT_KEY)) {
        preferred = LD::GetItemInt(CHK_UPDATE_CNT_KEY);
    } else {
        preferred = DrawInt(0, 1);
        LD::SetItem(CHK_UPDATE_CNT_KEY, preferred);
    }
    // A stored value below zero (a damaged store) still names one of the two endpoints, so that a
    // cycle of requests can come back to where it started.
    return ((preferred % 2) + 2) % 2;
}

// Platforms other than Android pass at once. Android needs either the local resources or the file
// left under the update folder; only the presence of that file counts, not its content.
bool StartScene::CheckResFile() {
    if (Application::platform() != RuntimePlatform::Android) return true;
    if (platform::Singleton<AssetBundleHelper>::Instance().CheckLocalRes()) return true;
    Log::Info("streamingAsset miss, go to download resource");
    // With an error code the file test reports a failure as "not there" instead of throwing. That
    // matters because GoStart calls this method outside its try block.
    std::error_code error;
    if (std::filesystem::is_regular_file(Application::persistentDataPath() + "/update/obb.txt", error))
        return true;
    if (SceneObject* panel = goResFileCheck.get()) panel->SetActive(true);
    return false;
}

// A stored choice wins over the system language. The system is asked only while nothing is stored,
// and its result is stored, so a later change of the system language has no effect.
// parseMaintainParams reads the same key to pick the maintenance notice.
void StartScene::SetLang() {
    std::string language = LD::GetItem("K_LanguageType");
    if (language.empty()) {
        switch (Application::systemLanguage()) {
            case platform::SystemLanguage::ChineseSimplified:
                language = "CNText";
                break;
            case platform::SystemLanguage::ChineseTraditional:
                language = "TCText";
                break;
            default:
                language = "ENText";
                break;
        }
        LD::SetItem("K_LanguageType", std::string_view(language));
    }
    LANG::SetCurrentLang(language);
}

void StartScene::SetSDKInit() {
    // The store keeps its values between runs, so the login entries of the last run are reset on
    // the first load. A reload of the scene must not do this again, or it would wipe the entries
    // of the current login.
    if (!HUD::isFirstLoading) return;
    LD::SetItem("SDK_Auto", "True");
    LD::SetItem("SDK_LocalLogin", "False");
    LD::SetItem("SDK_Login", "False");
    LD::SetItem("SDK_AccountId", "");
    LD::SetItem("SDK_SessionKey", "");
    LD::SetItem("SDK_CPID", "local");
    LD::SetItem("Change_Character_ServerName", "");
    LD::SetItem("Change_Character_UserId", "");
    // Cleared last, so that if one of the writes above throws, the next attempt repeats them all.
    HUD::isFirstLoading = false;
}

// ---------------------------------------------------------------- loading panel

std::string StartScene::LoadingCaption() {
    const auto& texts = Tables().C_LanguageConfig;
    // Callers append the number directly, so the separator belongs to the text: the fallback gives
    // "Loading  5%".
    const auto found = texts.find("80013487");
    return found != texts.end() ? found->second : std::string("Loading  ");
}

// Five tips give an index from 1 to 4, and two tips always give 1. A count of zero also gives 0,
// so the caller must know that an entry exists before using the index.
int StartScene::PickLoadTip(int count) {
    // Entry 0 is shown only when it is the only one.
    return count < 2 ? 0 : DrawInt(1, count - 1);
}

std::vector<std::string> StartScene::LoadTipKeys() {
    const auto constant = Tables().C_ConstantConfig.find("LoadingTextNumber");
    return platform::SplitStrings(
        constant != Tables().C_ConstantConfig.end() ? constant->second : std::string(), ';');
}

void StartScene::SetLoadPro() {
    SceneObject* panel = goLoad.get();
    if (panel) panel->SetActive(true);
    const std::vector<std::string> keys = LoadTipKeys();
    const int picked = PickLoadTip(static_cast<int>(keys.size()));
    // An absent or empty constant is expected to split into one empty entry, which means there are
    // no tips. The indexing below relies on the list having at least one entry.
    const bool hasTips = !(keys.size() == 1 && keys.front().empty());
    platform::Transform* tipObject = panel ? panel->transform()->Find("LoadTip") : nullptr;
    platform::Text* tipLabel = tipObject ? tipObject->gameObject()->GetComponent<platform::Text>() : nullptr;
    if (hasTips && tipLabel != nullptr) {
        const std::string& key = keys[static_cast<std::size_t>(picked)];
        const auto& texts = Tables().C_LanguageConfig;
        const auto text = texts.find(key);
        // A key without a language text shows the fixed sentence instead, and "LoadTip_Id" then
        // keeps the id of the tip stored before.
        if (text != texts.end()) {
            tipLabel->SetText(text->second);
            LD::SetItem("LoadTip_Id", std::string_view(key));
        } else {
            tipLabel->SetText("Please wait ...");
        }
    }
    // The draw stays below the later steps, which show 9, 10 and 11 percent, so the bar does not
    // jump back when the answer arrives. Raising the upper end to 9 or more would break this.
    const int percent = DrawInt(3, 7);
    if (platform::Slider* bar = loadPro.get()) bar->SetValue(static_cast<float>(percent) / 100.0f);
    if (platform::Text* tip = sliderTip.get()) tip->SetText(LoadingCaption() + std::to_string(percent) + "%");
}

// The percentage is not clamped, so callers pass 0 to 100; 9 puts the bar at 0.09.
void StartScene::ShowProgress(const char* loadingText, int percent) {
    if (platform::Text* label = txtLoading.get()) label->SetText(loadingText);
    if (platform::Slider* bar = loadPro.get()) bar->SetValue(static_cast<float>(percent) / 100.0f);
    if (platform::Text* tip = sliderTip.get()) tip->SetText(LoadingCaption() + std::to_string(percent) + "%");
}

void StartScene::OnLoadingChange() {
    // Without this label the whole step is dropped, bar and percentage included, whereas
    // ShowProgress would skip only the missing widget.
    if (!txtLoading) return;
    ShowProgress("Loading .....", 11);
}

void StartScene::OnLoadUIHide() {
    if (SceneObject* panel = goLoad.get()) panel->SetActive(false);
}

// ---------------------------------------------------------------- dialogs and debug buttons

SceneObject* StartScene::ShowDialog(const std::string& name) {
    // The result can be null, so callers test it before use. ShowMaintainTip and StartLoad find
    // the maintenance dialog by its template name with "(Clone)" added, so renaming that template
    // means changing those lookups.
    return HUD::Instance().ShowOnTopLayer(AB::GetAsset<platform::TemplateAsset>("pf", name));
}

// This enters the flow behind StartLoad, which initialises ABUpdater and PreABUpdater; neither is
// done here.
void StartScene::onBtnUpdate() {
    if (platform::Text* label = txtVersion.get()) label->SetText(ABUpdater::Instance().strCurVersion);
    StartHotUpdate();
}

// Runs the whole sequence again, including a new request. Steps meant for the first load are held
// back by their own flags.
void StartScene::onBtnLogin() {
    GoStart();
}
// The scene buttons load directly and do not run InitLua, which EnterLogin does before it loads
// its scene.
void StartScene::onBtnWorld() {
    AB::LoadScene("WorldScene");
}
void StartScene::onBtnCity() {
    AB::LoadScene("CityScene");
}
void StartScene::onBtnBag() {
    AB::LoadScene("BagScene");
}
void StartScene::onBtnHello() {
    AB::LoadScene("HelloWorld");
}

void StartScene::onBtnTestCase() {
    platform::SceneManager::LoadScene("TestCaseScene");
    LuaHelp helper;
    helper.TestHotFix();
}

void StartScene::onBtnTestSkeleton() {
    if (SceneObject* test = ShowDialog("TestSkeleton")) test->transform()->SetParent(transform(), false);
}

void StartScene::TestD() {
    Log::Info("TestD");
}

void StartScene::LoadBackGround() {
    SceneObject* canvas = SceneObject::Find("Canvas");
    SceneObject* background = ShowDialog("LoginBackGround");
    // The background is requested before this test, so it may already be showing when the canvas
    // is missing; it then stays on the top layer.
    if (canvas == nullptr || background == nullptr) return;
    background->transform()->SetParent(canvas->transform(), false);
    // The order among siblings counts within the current parent, so this must follow SetParent. As
    // first child the background lies behind the rest of the canvas.
    background->transform()->SetAsFirstSibling();
}

// ---------------------------------------------------------------- registration

void StartScene::EnsureRegistered() {
    HOTDefine::EnsureRegistered();
    SDKHelp::EnsureRegistered();
}

void RegisterStartScene() {
    // The strings are the names by which scenes and scripts reach the members, so they must stay
    // as they are when a C++ member is renamed. The run-time numbers pass false, unlike the
    // references wired in the scene.
    platform::Reflect::Class<StartScene>("StartScene")
        .Base<platform::MonoBehaviour>()
        .Field("txtVersion", &StartScene::txtVersion)
        .Field("txtLoading", &StartScene::txtLoading)
        .Field("goResFileCheck", &StartScene::goResFileCheck)
        .Field("goLoad", &StartScene::goLoad)
        .Field("loadPro", &StartScene::loadPro)
        .Field("sliderTip", &StartScene::sliderTip)
        .Field("urlIdx", &StartScene::urlIdx, false)
        .Field("urlIdx_init", &StartScene::urlIdx_init, false)
        .Field("maintainTime", &StartScene::maintainTime, false)
        .Field("nWebOutTime", &StartScene::nWebOutTime, false)
        .StaticField("TAG", &StartScene::TAG)
        .StaticField("CHK_UPDATE_CNT_KEY", &StartScene::CHK_UPDATE_CNT_KEY)
        .StaticField("LogErrorOpen", &StartScene::LogErrorOpen)
        .StaticField("LogErrorCount", &StartScene::LogErrorCount)
        .Method("GetURLInfo", &StartScene::GetURLInfo)
        .Method("ShowMaintainTip", &StartScene::ShowMaintainTip)
        .Method("OnHotUpdateFinish", &StartScene::OnHotUpdateFinish)
        .Method("showHotUpdateState", &StartScene::showHotUpdateState)
        .Method("GoStart", &StartScene::GoStart)
        .Method("CheckResFile", &StartScene::CheckResFile)
        .Method("SetLang", &StartScene::SetLang)
        .Method("SetSDKInit", &StartScene::SetSDKInit)
        .Method("SetLoadPro", &StartScene::SetLoadPro)
        .Method("StartLoad", &StartScene::StartLoad)
        .Method("GetURLDataFailed", &StartScene::GetURLDataFailed)
        .Method("OnLoadingChange", &StartScene::OnLoadingChange)
        .Method("OnLoadUIHide", &StartScene::OnLoadUIHide)
        .Method("onBtnUpdate", &StartScene::onBtnUpdate)
        .Method("onBtnLogin", &StartScene::onBtnLogin)
        .Method("onBtnWorld", &StartScene::onBtnWorld)
        .Method("onBtnCity", &StartScene::onBtnCity)
        .Method("onBtnBag", &StartScene::onBtnBag)
        .Method("onBtnHello", &StartScene::onBtnHello)
        .Method("onBtnTestCase", &StartScene::onBtnTestCase)
        .Method("onBtnTestSkeleton", &StartScene::onBtnTestSkeleton)
        .Method("TestD", &StartScene::TestD)
        .Method("LoadBackGround", &StartScene::LoadBackGround);
}

}  // namespace slg
