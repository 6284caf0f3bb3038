// StartScene: the start-up parameter exchange, the answer's keys, the failure cycle over the two
// endpoints, and what follows an answer: the hot update, maintenance and the hand-over to the login.
#include <cstdlib>
#include <string>

#include "assets/AB.h"
#include "assets/AssetBundleHelper.h"
#include "hotupdate/ABUpdater.h"
#include "hotupdate/PreABUpdater.h"
#include "hotupdate/dialogs/TipMaintain.h"
#include "luahost/LuaHelp.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/NoticeMsg.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/core/Singleton.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneManager.h"
#include "shell/AudioPoolManager.h"
#include "shell/HUD.h"
#include "startup/HOTDefine.h"
#include "startup/HttpEnvelope.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/StartScene.h"
#include "startup/StartupAnswer.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::Application;
using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;
using platform::RuntimePlatform;
using platform::SceneObject;

// ---------------------------------------------------------------- the request

std::shared_ptr<HttpRequest> StartScene::MakeStartupRequest(int urlIdx, std::chrono::seconds timeout) {
    auto request = HttpRequest::Create(Para::GetUpdateUrl(urlIdx), HttpMethod::Post);
    request->SetRawData(Para::GetUpdatePara());
    request->SetKeepAlive(false);
    request->SetDisableCache(true);
    request->SetAutoRetry(false);
    request->SetTimeout(timeout);
    // An answer longer than any real one is a failed request, not a memory exhaustion.
    request->SetMaxBodySize(StartupSettings::Current().max_answer_bytes);
    return request;
}

void StartScene::GetURLInfo() {
    requestUrl_ = Para::GetUpdateUrl(urlIdx);
    auto request = MakeStartupRequest(urlIdx, std::chrono::seconds(nWebOutTime));
    // The scene may be left (and this controller destroyed) before the answer arrives.
    const platform::Ref<StartScene> self(this);
    request->SetOnFinished([self](HttpRequest& finished, HttpResponse* response) {
        if (StartScene* controller = self.get()) controller->OnURLCallBack(&finished, response);
    });
    request->Send();
}

void StartScene::OnURLCallBack(HttpRequest* /*request*/, HttpResponse* response) {
    if (response == nullptr || !response->IsSuccess()) {
        GetURLDataFailed();
        return;
    }
    if (urlIdx != urlIdx_init) {
        urlIdx_init = urlIdx;
        LD::SetItem(CHK_UPDATE_CNT_KEY, urlIdx);
    }
    std::string text;
    try {
        text = HttpEnvelope::TrimNul(Para::ParseHttpData(response->Body()));
    } catch (const std::invalid_argument& error) {
        RefuseAnswer(error.what());
        return;
    }
    if (text.empty()) {
        GetURLDataFailed();
        return;
    }
    LuaHelp::Upload(HOTDefine::TP_CHECKHOT_RESP, "SUC" + requestUrl_);
    StartupAnswer answer;
    try {
        answer = StartupAnswer::Parse(text);
    } catch (const StartupAnswerError& error) {
        RefuseAnswer(error.what());
        return;
    }
    ApplyAnswer(answer);
}

void StartScene::RefuseAnswer(const std::string& reason) {
    // The answer cannot be used; treating it like a failed request lets the other endpoint answer,
    // and after that the player can always retry from the check-failure dialog.
    Log::Warning(TAG + ": start-up answer of " + requestUrl_ + " refused: " + reason);
    GetURLDataFailed();
}

// ---------------------------------------------------------------- the answer, key by key

void StartScene::ApplyAnswer(const StartupAnswer& answer) {
    cycleFailures_ = 0;
    if (answer.wcmd) {
        Para::isUpdateFirst = false;
        if (!answer.wcmd->empty()) LD::SetItem("SDK_REG_STATUS", std::string_view(*answer.wcmd));
    }
    parseHotUpdateParams(answer);
    parseLoginSerParams(answer);
    if (checkShopUpdate(answer)) return;
    parseMaintainParams(answer);
    ABUpdater::Instance().iPoptype = answer.poptype;
    setLoadingProgress();
    StartLoad();
}

void StartScene::parseHotUpdateParams(const StartupAnswer& answer) {
    answer.ApplyUpdateParams();
}

void StartScene::parseLoginSerParams(const StartupAnswer& answer) {
    if (!answer.loginServers) return;
    ABUpdater::Instance().loginServList = answer.LoginServList();
}

bool StartScene::checkShopUpdate(const StartupAnswer& answer) {
    if (!answer.OrdersWholePackageUpdate()) return false;
    if (!HUD::isMaintainRefresh) ShowDialog("TipWholeUpdate");
    return true;
}

void StartScene::parseMaintainParams(const StartupAnswer& answer) {
    maintainTime = 0;
    if (!answer.hasMaintain) return;
    maintainTime = answer.remain;
    if (answer.jumpUrl) Para::MaintainUrl = *answer.jumpUrl;
    const auto notice = answer.billboard.find(LD::GetItem("K_LanguageType"));
    if (notice != answer.billboard.end()) Para::Billboard = notice->second;
}

void StartScene::setLoadingProgress() {
    ShowProgress("Loading ...", 9);
}

// ---------------------------------------------------------------- failures

void StartScene::GetURLDataFailed() {
    if (HUD::isMaintainRefresh) return;
    LuaHelp::Upload(HOTDefine::TP_CHECKHOT_RESP, "FAIL," + requestUrl_);
    urlIdx = (urlIdx + 1) % 2;
    // A cycle is one request to each endpoint. When both answer with a success status but an unusable
    // body, each answer also moves the preference (urlIdx_init) to itself, so urlIdx would never come
    // back to it; counting the failures ends the cycle after its two requests all the same.
    ++cycleFailures_;
    if (urlIdx != urlIdx_init && cycleFailures_ < 2) {
        GetURLInfo();
        return;
    }
    cycleFailures_ = 0;
    nWebOutTime = 35;
    ABUpdater::Instance().strErrorUrl = "1000, " + std::to_string(urlIdx);
    ShowDialog("TipChkFail");
}

// ---------------------------------------------------------------- after the answer

namespace {

// A stored volume: its text read as a number, "50" when empty. A text that is no number (a script wrote
// something else) also counts as "50", so the start never fails on it.
float StoredVolume(const char* key) {
    std::string text = LD::GetItem(key);
    if (text.empty()) text = "50";
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') {
        Log::Warning(std::string("stored volume ") + key + " is not a number: " + text);
        return 50.0f;
    }
    return value;
}

// The stored volumes and the title music.
void StartTitleMusic() {
    const float music = StoredVolume("K_CommonBGMusic");
    const float effects = StoredVolume("K_CommonSoundEffect");
    AudioPoolManager* pool = AudioPoolManager::Instance();
    if (!pool) return;
    pool->SetBGM_Volume(music);
    pool->PlayBGM("bgm_peace_day", false);
    pool->SetEFT_Volume(effects);
}

}  // namespace

void StartScene::StartLoad() {
    if (HUD::isMaintainRefresh) {
        // The maintenance dialog asked again: its countdown restarts with the new remaining time.
        if (SceneObject* dialog = SceneObject::Find("TipMaintain(Clone)")) {
            if (auto* tip = dialog->GetComponent<TipMaintain>()) tip->SetMaintainInfo(maintainTime);
        }
        return;
    }
    if (Application::platform() == RuntimePlatform::Desktop)
        platform::Screen::SetResolution(1280, 720, false);
    ABUpdater::Instance().Init();
    PreABUpdater::Instance().Init();
    if (platform::Text* label = txtVersion.get()) label->SetText(ABUpdater::Instance().strCurVersion);
    StartTitleMusic();
    if (Para::UpdateUrl.empty()) {
        if (ShowMaintainTip()) return;
        EnterLogin();
        return;
    }
    StartHotUpdate();
}

void StartScene::StartHotUpdate() {
    // The version check may end after this controller is gone (the scene was left meanwhile).
    const platform::Ref<StartScene> self(this);
    ABUpdater::Instance().StartHotUpdate([self](bool isSuc) {
        if (StartScene* controller = self.get()) controller->showHotUpdateState(isSuc);
    });
}

void StartScene::EnterLogin() {
    LuaInitGlobal::InitLua(true);
    AB::LoadScene("LoginScene");
}

void StartScene::showHotUpdateState(bool isSuc) {
    if (isSuc) {
        ShowProgress("Loading ....", 10);
        return;
    }
    if (ShowMaintainTip()) return;
    Log::Info("没有获取到热更新信息， 登录游戏");
    EnterLogin();
}

void StartScene::OnHotUpdateFinish() {
    if (platform::Text* label = txtVersion.get()) label->SetText(ABUpdater::GetCurrentVersion());
    if (ShowMaintainTip()) return;
    auto& bundles = platform::Singleton<AssetBundleHelper>::Instance();
    if (Application::platform() != RuntimePlatform::Android || bundles.CheckLocalRes()) {
        LuaHelp::sChangeScene = "LoginScene";
        platform::SceneManager::LoadScene("CleanScene");
        return;
    }
    try {
        bundles.CleanAB(false);
        Log::Info("Hotupdate AB清理完成");
        AudioPoolManager::ReloadWhenExists();
        EnterLogin();
    } catch (const std::exception& error) {
        Log::Error(std::string("Hotupdate AB清理Error") + error.what());
    }
}

bool StartScene::ShowMaintainTip() {
    if (maintainTime <= 0) return false;
    if (SceneObject::Find("TipMaintain(Clone)") != nullptr) return true;
    Log::Info("服务器维护中");
    if (SceneObject* dialog = ShowDialog("TipMaintain")) {
        if (auto* tip = dialog->GetComponent<TipMaintain>()) tip->SetMaintainInfo(maintainTime);
    }
    return true;
}

}  // namespace slg
