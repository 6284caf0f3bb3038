// IosHelper: login checks, the login session and tracking uploads of iOS against the platform service.
#include "startup/IosHelper.h"

#include <rapidjson/document.h>

#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hotupdate/InstalledFiles.h"
#include "luahost/LuaHelp.h"
#include "platform/base/Application.h"
#include "platform/base/JsonNesting.h"
#include "platform/base/Log.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "shell/HUD.h"
#include "startup/GUtils.h"
#include "startup/HttpEnvelope.h"
#include "startup/HttpHelper.h"
#include "startup/JsonMember.h"
#include "startup/LD.h"
#include "startup/Para.h"
#include "startup/SDKInterface.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::Application;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;

namespace {

using ResultCallback = void (*)(HttpRequest*, HttpResponse*, const std::string&);

// A JSON object from a text; none for anything else (also for text nested too deeply to read safely).
std::optional<rapidjson::Document> ParseObject(const std::string& text) {
    // Checked before parsing, so a text nested too deeply never becomes a document.
    if (!platform::JsonNesting::Within(text)) return std::nullopt;
    rapidjson::Document document;
    // The iterative flag keeps the parser from using call stack for each nesting level.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // Valid JSON such as [1] or null is turned down too, because the callers look up members,
    // which needs an object.
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    return document;
}

// Sets a text member: replaces the value of a member of that name in its place, or appends the member.
// RapidJSON's AddMember alone would write the name twice, and readers disagree on which one counts.
void SetMember(rapidjson::Document& document, const char* name, const std::string& value) {
    // Copied into the document's allocator, so the caller's string may go away. The explicit size
    // keeps text after an embedded NUL.
    rapidjson::Value text(value.c_str(), static_cast<rapidjson::SizeType>(value.size()),
                          document.GetAllocator());
    // The lookup is the const one (the library's mutable iterators compare ambiguously under C++20);
    // the member belongs to the mutable document, so writing through it is sound.
    if (const rapidjson::Value* found = JsonMember::Find(document, name)) {
        *const_cast<rapidjson::Value*>(found) = std::move(text);
        return;
    }
    // The name is copied as well. Adding a member may move the member array, so references to
    // members must not be kept across this call.
    document.AddMember(rapidjson::Value(name, document.GetAllocator()), std::move(text),
                       document.GetAllocator());
}

// Turns an absent member into empty text. Where absence must be told apart, as with "retcode",
// JsonMember::AsText is called directly.
std::string TextOf(const rapidjson::Value& object, const char* name) {
    return JsonMember::AsText(object, name).value_or(std::string());
}

// Accepts the text only if all of it is a number that fits: "12" gives 12, while "", "12a", " 1",
// "+1" and an overflowing value give none.
std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The decrypted, NUL-trimmed answer; empty when the body is no envelope (undecryptable).
std::string DecodedAnswer(const HttpResponse& response) {
    try {
        return HttpEnvelope::TrimNul(Para::ParseHttpData(response.Body()));
    } catch (const std::invalid_argument&) {
        // Only std::invalid_argument becomes an empty answer; any other exception goes on to the
        // caller.
        return std::string();
    }
}

// HttpHelper passes a null response when no request could be made, so null counts as failure.
bool Succeeded(const HttpResponse* response) {
    return response != nullptr && response->IsSuccess();
}

std::string StatusText(const HttpResponse* response) {
    return response ? std::to_string(response->StatusCode()) : std::string("none");
}

// One POST of an encrypted form text, scrambled, to `path` on a pair of servers.
void Send(const std::string& primary, const std::string& backup, const char* path,
          const std::string& envelope, const std::string& exdata, int passes, int passDelaySeconds,
          ResultCallback callback) {
    // The local pointer may end with this function, since HttpHelper's own handlers keep the
    // helper alive until its callback has run.
    auto helper = std::make_shared<HttpHelper>();
    // Must come before the setters, because it would wipe what they set.
    helper->Init();
    helper->SetRequestType(HttpType::HTTP_POST_DATA);
    // The start index is 0 after Init, so a pass tries primary, backup, primary. At Init's 30
    // seconds per attempt, one pass can take up to 90 seconds.
    helper->SetUrls({primary + path, backup + path});
    helper->SetRetryCnt(passes);
    helper->SetRetryDelay(passDelaySeconds);
    // Prepared once, so every attempt posts the same bytes. No Content-Type is set here, so
    // HttpHelper uses application/octet-stream.
    helper->SetRequestData(HttpEnvelope::Scramble(envelope));
    helper->SetRequestExdata(exdata);
    // The callback is a plain function pointer without captures, so whatever the next step needs
    // must travel in exdata.
    helper->SetResponseCallback(callback);
    helper->Send();
}

void SendToPlatformService(const char* path, const std::string& envelope, const std::string& exdata,
                           int passes, int passDelaySeconds, ResultCallback callback) {
    const StartupSettings& settings = StartupSettings::Current();
    Send(settings.platform_primary, settings.platform_backup, path, envelope, exdata, passes,
         passDelaySeconds, callback);
}

// A login step's answer as a JSON object, its decoded text logged after `decodedLog`. None, after the
// matching tip, when no answer came or it is not a JSON object (bad data, not a refusal).
std::optional<rapidjson::Document> ReadLoginAnswer(const HttpResponse* response,
                                                   const std::string& decodedLog) {
    // Separates the two failures for the user: no successful HTTP answer gives the network tip, an
    // unreadable one the data tip.
    if (!Succeeded(response)) {
        IosHelper::ShowTips("MSG_LOGIN_NETWORK_FAIL");
        return std::nullopt;
    }
    const std::string decoded = DecodedAnswer(*response);
    std::optional<rapidjson::Document> answer = ParseObject(decoded);
    if (decoded.empty() || !answer) {
        IosHelper::ShowTips("MSG_LOGIN_DATA_FAIL");
        return std::nullopt;
    }
    Log::Info(decodedLog + decoded);
    return answer;
}

// The login data the step carried along, as a JSON object; none, after the tip, when it is not one.
std::optional<rapidjson::Document> ReadLoginData(const std::string& exdata) {
    std::optional<rapidjson::Document> login = ParseObject(exdata);
    if (!login) IosHelper::ShowTips("MSG_LOGIN_DATA_FAIL");
    return login;
}

}  // namespace

// ---------------------------------------------------------------- request bodies

void IosHelper::AppendKV(std::string& builder, std::string_view key, std::string_view value) {
    // Only the value is encoded; the key goes in as it is. The "&" is written even for the first
    // pair, so an empty builder with a and 1 becomes "&a=1".
    builder.append("&").append(key).append("=").append(GUtils::UrlEncode(value));
}

// Builds the fields shared by uploads and login requests. The text starts with "&", and callers
// add one of their own, so the seam reads "&&appv=".
std::string IosHelper::GetCmnPara() {
    // Read once, so that appv and binv describe the same version.
    const std::string version = InstalledFiles::CurrentVersion();
    // An empty stored value is sent as "0", so userid and accountid are never blank.
    auto storedOrZero = [](std::string_view key) {
        std::string value = LD::GetItem(key);
        return value.empty() ? std::string("0") : value;
    };
    std::string text;
    AppendKV(text, "appv", Para::AppVersionPart(version));
    AppendKV(text, "binv", Para::BinVersionPart(version));
    AppendKV(text, "type", "0");
    AppendKV(text, "userid", storedOrZero("SDK_UsrID"));
    AppendKV(text, "accountid", storedOrZero("SDK_AccID"));
    const bool lan =
        Application::internetReachability() == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    // Every state other than a local network, including no connection, is sent as "carrier".
    AppendKV(text, "contype", lan ? "wifi" : "carrier");
    AppendKV(text, "cslang", platform::SystemLanguageName(Application::systemLanguage()));
    text.append("&").append(Para::GetCommonSysPara());
    return text;
}

// An empty tag or msg leaves its key out altogether instead of sending an empty value.
std::string IosHelper::GetUploadPara(const std::string& tag, const std::string& msg) {
    std::string text;
    AppendKV(text, "wcmd", "51");
    AppendKV(text, "smsResult", "1");
    if (!tag.empty()) AppendKV(text, "smsNum", tag);
    if (!msg.empty()) AppendKV(text, "smsBody", msg);
    text.append("&").append(GetCmnPara());
    // Logged before encoding, so the log shows the readable form text.
    Log::InfoF("{0} [GetUploadPara],str={1}", TAG, text);
    return Para::EncodeHttpData(text);
}

// The whole login JSON becomes one URL-encoded field. The provider checks and the session request
// share this body format.
std::string IosHelper::GetCpLoginPara(const std::string& param) {
    std::string text;
    AppendKV(text, "logininfo", param);
    text.append("&").append(GetCmnPara());
    Log::Info("[IosHelper],str=" + text);
    return Para::EncodeHttpData(text);
}

// ---------------------------------------------------------------- tracking upload

void IosHelper::Upload(const std::string& msg) {
    Log::InfoF("{0} [Upload] msg={1}", TAG, msg);
    std::optional<rapidjson::Document> point = ParseObject(msg);
    // Thrown before the counter moves, so a bad point uses up no number.
    if (!point) throw std::invalid_argument("tracking point is no JSON object");
    // 0 means not loaded yet. After the first upload in a run the counter is no longer 0 and the
    // store is not read again.
    if (m_upload_idx == 0) m_upload_idx = LD::HasKey(kUploadIdxKey) ? LD::GetItemInt(kUploadIdxKey) : 0;
    ++m_upload_idx;
    // Stored before sending, so a failed upload leaves a gap rather than a number used twice: with
    // 41 stored, this point gets 42, and the next one 43 even after a restart.
    LD::SetItem(kUploadIdxKey, m_upload_idx);
    // Replaces any "idx" the caller put into the point.
    SetMember(*point, "idx", std::to_string(m_upload_idx));
    SendToPlatformService(kUploadPath, GetUploadPara("upislg", JsonMember::Write(*point)), std::string(),
                          kUploadPasses, kUploadPassDelaySeconds, &IosHelper::OnUploadCallBack);
}

// The result is only logged. Repeats are HttpHelper's work, so by now all passes are used up or
// one attempt has succeeded.
void IosHelper::OnUploadCallBack(HttpRequest* /*request*/, HttpResponse* response,
                                 const std::string& /*exdata*/) {
    Log::InfoF("{0} [OnUploadCallBack] param={1}", TAG, StatusText(response));
    if (!Succeeded(response)) return;
    const std::string decoded = DecodedAnswer(*response);
    if (!decoded.empty()) Log::Info("decoded data:" + decoded);
}

// ---------------------------------------------------------------- login check

void IosHelper::CpLogin(const std::string& param) {
    Log::InfoF("{0} [CpLogin] param={1}", TAG, param);
    const std::optional<rapidjson::Document> login = ParseObject(param);
    // Text that is no JSON object gives an empty cpid, which matches no branch: no request is sent
    // and no tip is shown. The comparison is case-sensitive.
    const std::string cpid = login ? TextOf(*login, "cpid") : std::string();
    if (cpid == "google") {
        CpLoginGoogle(param);
    } else if (cpid == "facebook") {
        CpLoginFb(param);
    } else if (cpid == "apple") {
        CpLoginApple(param);
    }
}

// First of the two login steps, the same for all three providers except for log name, path and
// callback.
void IosHelper::CheckLogin(const char* logName, const char* path, const std::string& param,
                           ResultCallback callback) {
    Log::InfoF("{0} [{1}] param={2}", TAG, logName, param);
    // Must precede the send: HttpHelper can report a failure before its Send returns, and the
    // callback's CloseWait would then run ahead of ShowWait.
    ShowWait();
    // param goes out twice: encoded in the body for the server, and unchanged as exdata so that
    // OnCheckResult can add to it. There is one pass, without a pause.
    SendToPlatformService(path, GetCpLoginPara(param), param, 1, 0, callback);
}

void IosHelper::CpLoginGoogle(const std::string& param) {
    CheckLogin("CpLoginGoogle", kGoogleCheckPath, param, &IosHelper::OnCpLoginGoogleCallBack);
}

void IosHelper::CpLoginFb(const std::string& param) {
    CheckLogin("CpLoginFb", kFacebookCheckPath, param, &IosHelper::OnCpLoginFbCallBack);
}

void IosHelper::CpLoginApple(const std::string& param) {
    CheckLogin("CpLoginApple", kAppleCheckPath, param, &IosHelper::OnCpLoginAppleCallBack);
}

// Each provider has its own callback because a plain function pointer cannot carry the log texts;
// all three pass them on to OnCheckResult.
void IosHelper::OnCpLoginGoogleCallBack(HttpRequest* /*request*/, HttpResponse* response,
                                        const std::string& exdata) {
    OnCheckResult("OnCpLoginGoogleCallBack", "decoded data:", response, exdata);
}

void IosHelper::OnCpLoginFbCallBack(HttpRequest* /*request*/, HttpResponse* response,
                                    const std::string& exdata) {
    OnCheckResult("OnCpLoginFbCallBack", " [OnCpLoginFbCallBack] decoded data:", response, exdata);
}

void IosHelper::OnCpLoginAppleCallBack(HttpRequest* /*request*/, HttpResponse* response,
                                       const std::string& exdata) {
    OnCheckResult("OnCpLoginAppleCallBack", "[OnCpLoginAppleCallBack] decoded data:", response, exdata);
}

// Ends the check step and, if the account was accepted, starts the session step with the login
// data extended by the server's id.
void IosHelper::OnCheckResult(const char* logName, const char* decodedLog, HttpResponse* response,
                              const std::string& exdata) {
    Log::InfoF("{0} [{1}] param={2}", TAG, logName, StatusText(response));
    // Comes before every early return, so that the wait display is closed on failure too.
    CloseWait();
    const std::optional<rapidjson::Document> answer = ReadLoginAnswer(response, decodedLog);
    if (!answer) return;
    // A missing "code" reads as empty text and therefore counts as a refusal.
    if (TextOf(*answer, "code") != "0") {
        ShowTips("MSG_LOGIN_CHECK_FAIL");
        return;
    }
    std::optional<rapidjson::Document> login = ReadLoginData(exdata);
    if (!login) return;
    // The answer's "id" travels on as "mid", overwriting one already there. If the answer has no
    // "id", "mid" is empty.
    SetMember(*login, "mid", TextOf(*answer, "id"));
    CpLoginGetSession(JsonMember::Write(*login));
}

// ---------------------------------------------------------------- login session

void IosHelper::CpLoginGetSession(const std::string& param) {
    Log::InfoF("{0} [CpLoginGetSession] param={1}", TAG, param);
    // OnCheckResult has just closed the first step's wait, so this step opens its own, again
    // before sending.
    ShowWait();
    // The session comes from the production servers, while the checks and uploads go to the
    // platform service.
    const StartupSettings& settings = StartupSettings::Current();
    Send(settings.production_primary, settings.production_backup, kSessionPath, GetCpLoginPara(param), param,
         1, 0, &IosHelper::OnCpLoginGetSessionCallBack);
}

// Ends the login. Success sends one "onCsLoginCb" message to the scripts; each failure shows a tip
// and sends no such message.
void IosHelper::OnCpLoginGetSessionCallBack(HttpRequest* /*request*/, HttpResponse* response,
                                            const std::string& exdata) {
    CloseWait();
    Log::InfoF("{0} [OnCpLoginGetSessionCallBack] param={1}", TAG, StatusText(response));
    const std::optional<rapidjson::Document> answer =
        ReadLoginAnswer(response, "[OnCpLoginGetSessionCallBack] decoded data:");
    if (!answer) return;
    // A session answer without a whole-number "retcode" grants nothing: it is a refusal, not a login.
    const std::optional<std::string> retcodeText = JsonMember::AsText(*answer, "retcode");
    const std::optional<long long> retcode = retcodeText ? WholeNumber(*retcodeText) : std::nullopt;
    // "2", "abc" and a missing retcode are all refused here; "0" and "1" go on.
    if (!retcode || *retcode > 1) {
        ShowTips("MSG_LOGIN_CHECK_FAIL");
        return;
    }
    std::optional<rapidjson::Document> login = ReadLoginData(exdata);
    if (!login) return;
    // For "0" only "gec" is taken from the answer. The other branch copies the nickname and
    // renames "u" to "userid" and "p" to "token"; members absent from the answer become empty
    // text.
    if (*retcodeText == "0") {
        SetMember(*login, "gec", TextOf(*answer, "gec"));
        SetMember(*login, "cmd", "onCsLoginCb");
    } else {
        SetMember(*login, "cmd", "onCsLoginCb");
        SetMember(*login, "nickname", TextOf(*answer, "nickname"));
        SetMember(*login, "userid", TextOf(*answer, "u"));
        SetMember(*login, "token", TextOf(*answer, "p"));
    }
    // The message is the original login data plus the added members, so what the caller put in,
    // and "mid" from the check step, reach the scripts as well.
    LuaHelp::CallSDKEx(JsonMember::Write(*login));
}

// ---------------------------------------------------------------- messages to the scripts

void IosHelper::ShowWait() {
    // Nothing is counted here: each login step pairs one ShowWait with one CloseWait in its
    // callback.
    Log::InfoF("{0} ShowWait", TAG);
    HUD::Instance().SDKCall(
        SDKInterface::JsonObject({{"cmd", "onSdkCallShowWait"}, {"t1", "1"}, {"t2", "30"}}));
}

void IosHelper::CloseWait() {
    Log::InfoF("{0} CloseWait", TAG);
    HUD::Instance().SDKCall(SDKInterface::JsonObject({{"cmd", "onSdkCallCloseWait"}}));
}

void IosHelper::ShowTipsEx(const std::string& msgid, const std::string& msgbody) {
    Log::InfoF("{0} ShowTipsEx {1}", TAG, msgid);
    HUD::Instance().SDKCall(
        SDKInterface::JsonObject({{"cmd", "onSdkCallShowTips"}, {"msgid", msgid}, {"msgbody", msgbody}}));
}

// The "msgbody" key is still sent, with empty text.
void IosHelper::ShowTips(const std::string& msgid) {
    ShowTipsEx(msgid, "");
}

// Puts the counter back to its not-loaded state. The stored value remains, so the next Upload
// continues from it.
void IosHelper::ResetForTests() {
    m_upload_idx = 0;
}

void RegisterIosHelper() {
    // The On... callbacks are left out, as they take native request and response pointers.
    platform::Reflect::Class<IosHelper>("IosHelper")
        .StaticField("TAG", &IosHelper::TAG)
        .StaticField("m_upload_idx", &IosHelper::m_upload_idx)
        .StaticMethod("AppendKV",
                      [](const std::string& builder, const std::string& key, const std::string& value) {
                          // The native AppendKV changes its argument in place; scripts get the
                          // extended text as the result and their own string stays unchanged.
                          std::string text = builder;
                          IosHelper::AppendKV(text, key, value);
                          return text;
                      })
        .StaticMethod("GetCmnPara", &IosHelper::GetCmnPara)
        .StaticMethod("GetUploadPara", &IosHelper::GetUploadPara)
        .StaticMethod("Upload", &IosHelper::Upload)
        .StaticMethod("CpLogin", &IosHelper::CpLogin)
        .StaticMethod("CpLoginGoogle", &IosHelper::CpLoginGoogle)
        .StaticMethod("CpLoginFb", &IosHelper::CpLoginFb)
        .StaticMethod("CpLoginApple", &IosHelper::CpLoginApple)
        .StaticMethod("GetCpLoginPara", &IosHelper::GetCpLoginPara)
        .StaticMethod("CpLoginGetSession", &IosHelper::CpLoginGetSession)
        .StaticMethod("ShowWait", &IosHelper::ShowWait)
        .StaticMethod("CloseWait", &IosHelper::CloseWait)
        .StaticMethod("ShowTipsEx", &IosHelper::ShowTipsEx)
        .StaticMethod("ShowTips", &IosHelper::ShowTips);
}

}  // namespace slg
