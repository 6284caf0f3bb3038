// Para: endpoint choice, the start-up request text, the system parameters and the envelope.
#include "startup/Para.h"
#include "platform/base/JsonNesting.h"
#include "platform/base/TextUtil.h"
#include "platform/codec/Aes128Ecb.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <rapidjson/document.h>

#include <random>
#include <vector>

#include "hotupdate/InstalledFiles.h"
#include "platform/base/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/codec/Md5.h"
#include "startup/HttpEnvelope.h"
#include "startup/JsonMember.h"
#include "startup/LD.h"
#include "startup/SDKData.h"
#include "startup/SDKInterface.h"
#include "startup/StartupSettings.h"

namespace slg {

using platform::Application;
using platform::Log;
using platform::RuntimePlatform;

namespace {

// Prepares the update check: it picks the server, puts the form text together and wraps it in the
// encrypted envelope. GetUpdatePara runs the chain, from BuildUpdateForm, which joins version,
// account and language pairs with the system parameters, to EncodeHttpData, which adds the current
// time text and the salt of the start-up settings. On mobile the system parameters come from the
// SDK bridge; without a usable answer, and on desktop, a built-in text with per-platform values
// takes their place. The device id in that text is made once and kept in the local store.
struct PlatformInserts {
    const char* usage;
    const char* channelId;
    const char* platform;
    const char* packageName;
    const char* vendorType;
};

PlatformInserts InsertsFor(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android:
            return {"_psg_wxp_wvp2_googlepay20180402_fbentry_admob_", "10000", "ANDROID",
                    "com.kestrova.tamber", "SL_AD_IntTest"};
        case RuntimePlatform::IPhonePlayer:
            return {"_appstore_", "10005", "IOS", "com.morvanplay.quillonios", "SL_IOS_APPSHOP"};
        case RuntimePlatform::Desktop:
            break;
    }
    // Reached only by platforms that did not return from the switch. The settings affect just the
    // channel id here: 10003 with LoginStable, 10000 without.
    const bool stable = SDKData::Instance().Config().LoginStable;
    return {"_win_", stable ? "10003" : "10000", "WIN", "com.slg.demo", "SL_AD_IntTest"};
}

// The "data" text of the bridge's getAppParam answer; empty when the answer has none.
std::string AppParamData(const std::string& answer) {
    rapidjson::Document document;
    // An answer that fails the nesting check is dropped before parsing, and the iterative parse
    // does not recurse into nested values. Both cases look to the caller like an answer without
    // data.
    if (!platform::JsonNesting::Within(answer)) return {};
    document.Parse<rapidjson::kParseIterativeFlag>(answer.data(), answer.size());
    if (document.HasParseError() || !document.IsObject()) return {};
    // A "data" member that is not a string, such as a nested object, counts as absent.
    return JsonMember::String(document, "data").value_or(std::string());
}

// An id that was stored as an integer also reads as an empty text and is therefore sent as "0".
std::string StoredOrZero(std::string_view key) {
    std::string value = LD::GetItem(key);
    return value.empty() ? "0" : value;
}

}  // namespace

std::string Para::GetUpdateUrl(int idx) {
    Log::InfoF("{0}, GetUpdateUrl, idx={1}", TAG, idx);
    const StartupSettings& settings = StartupSettings::Current();
    // A caller that counts idx up alternates between two servers: on channel "Google", 0 and 2
    // give production_primary and 1 gives production_backup.
    const bool even = idx % 2 == 0;
    const std::string& base = SDKData::Instance().Config().Channel == "Google"
                                  ? (even ? settings.production_primary : settings.production_backup)
                                  : (even ? settings.test_a : settings.test_b);
    return base + std::string(kCheckPath);
}

std::string Para::AppVersionPart(std::string_view version) {
    const auto parts = platform::Split(version, '.');
    if (parts.size() != 4) return "0";
    std::string joined;
    for (std::size_t i = 0; i < 3; ++i) joined.append(parts[i]);
    return joined;
}

std::string Para::BinVersionPart(std::string_view version) {
    const auto parts = platform::Split(version, '.');
    return parts.size() == 4 ? std::string(parts[3]) : "0";
}

std::string Para::BuildUpdateForm() {
    // Read once, so that appv and binv describe the same version.
    const std::string version = InstalledFiles::CurrentVersion();
    std::string form;
    AppendPara(form, "appv", AppVersionPart(version));
    AppendPara(form, "binv", BinVersionPart(version));
    AppendPara(form, "type", "0");
    AppendPara(form, "userid", StoredOrZero("SDK_UsrID"));
    AppendPara(form, "accountid", StoredOrZero("SDK_AccID"));
    if (Application::platform() == RuntimePlatform::IPhonePlayer) {
        // Everything but a local network is sent as "carrier", including no connection at all.
        const bool lan = Application::internetReachability() ==
                         platform::NetworkReachability::ReachableViaLocalAreaNetwork;
        AppendPara(form, "contype", lan ? "wifi" : "carrier");
        // Sent only while isUpdateFirst is set; reading the flag here does not clear it. The value
        // is "100" while SDK_REG_STATUS has no stored text and "101" once it has.
        if (isUpdateFirst) AppendPara(form, "wcmd", LD::GetItem("SDK_REG_STATUS").empty() ? "100" : "101");
    }
    AppendPara(form, "cslang", platform::SystemLanguageName(Application::systemLanguage()));
    // The system parameters are already a run of key=value pairs, so they are joined as they are.
    // The fallback text starts without "&", which is why one is added here.
    form.append("&").append(GetCommonSysPara());
    return form;
}

std::string Para::GetUpdatePara() {
    return EncodeHttpData(BuildUpdateForm());
}

std::string Para::GetCommonSysPara() {
    if (Application::isMobilePlatform()) {
        // The answer is not cached: the bridge is asked again on each call.
        const std::string answer = SDKInterface::Call(
            std::string(kAppParamClass), std::string(kAppParamMethod), std::string(kAppParamCommand));
        std::string data = AppParamData(answer);
        // An empty text stands for a failed parse, a non-object answer and a missing member alike,
        // so each of them leads to the fallback.
        if (!data.empty()) return data;
    }
    return BuildFallbackSysPara();
}

// The fixed text is cut wherever a value goes in, so the piece before an insert must end with the
// "=" of its key; channelId, for example, becomes the value of "_vtid". Inserts are not escaped
// here, so they must already be fit for a form text.
std::string Para::BuildFallbackSysPara() {
    const PlatformInserts inserts = InsertsFor(Application::platform());
    const StartupSettings& settings = StartupSettings::Current();
    std::string text;
    text.reserve(1400);
    text.append("imsi2=&app_type=SL&rdt=793306&validSimIdx=3&usage=").append(inserts.usage);
    // On a store without a device id this call also creates and saves one, so building the text
    // can write to the preferences.
    text.append("&ckn=0&lcdh=2256&contype=wifi&versionName=V1.0.49&deviceId=").append(GetDefaultDeviceid());
    text.append(
        "&imsi1=&imei2=&sca=&_taskid=&imei1=&sm1=0&gc_init_status=0&sm2=0&model=WINPF"
        "&tel=msmnile_win_PD1924_win_qcom_PD1924_unknown_QP1A.190711.020&isImsiSimu=0&ctrlvar=&cpu=x86&"
        "regstat=1"
        "&crsh=0&ardt=20200829&ev=0&adv=29&mm_init_status=0&fb_appid=&gtype=&mm_skin=2&dsad0=0&protver=2&mid="
        "&dsad1=0&_vtid=");
    text.append(inserts.channelId);
    text.append("&imsi=000000000000000&_feeid=000080000000000&platform=").append(inserts.platform);
    text.append("&pkm=").append(settings.package_fingerprint).append("&giv=L0&aldt=20200829&packageName=");
    text.append(inserts.packageName);
    text.append("&udid=").append(settings.dummy_udid);
    text.append("&pay_prompt=0&ardd=0&os=win&core_sw_ver=v4611&crmd=").append(settings.crmd);
    text.append(
        "&lptype0=njgc&arsf=0&pay_sdk_ver=165280&_svid=01&versionCode=1060&pr1=&chipName=system&pr3=&pr2=&"
        "pr5="
        "&vendortype=");
    text.append(inserts.vendorType);
    text.append("&pr4=&pr7=&pr6=&lcdw=1080&imei=000000000000000&pkgsize=276812376&simop=46009");
    return text;
}

// A stored id wins. Otherwise a new one of 28 characters is saved before it is returned, so later
// calls and later runs give the same id for as long as the entry stays in the store.
std::string Para::GetDefaultDeviceid() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string id = LD::GetItem("DEF_DEVICEID");
    if (!id.empty()) return id;
    std::random_device seed;
    std::mt19937 generator(seed());
    // Both bounds are inclusive: 0 to 35 covers the 26 letters and 10 digits and stays clear of
    // the terminating NUL at index 36.
    std::uniform_int_distribution<int> pick(0, 35);
    id.reserve(28);
    for (int i = 0; i < 28; ++i) id.push_back(kAlphabet[pick(generator)]);
    LD::SetItem("DEF_DEVICEID", std::string_view(id));
    return id;
}

// Resets only the static values. The device id lives in the local store and outlasts this call.
void Para::ResetForTests() {
    UpdateUrl.clear();
    UpdateUrl_B.clear();
    MaintainUrl.clear();
    Billboard.clear();
    tuning = Tuning{};
    isUpdateFirst = true;
}

std::string Para::EscapeUriString(std::string_view value) {
    return platform::PercentEncodeUri(value);
}

// Only the value is escaped. The key goes in as it is, so it must hold no character with a meaning
// in a form text. The leading "&" comes with the first pair too, so a form built from empty starts
// with "&".
void Para::AppendPara(std::string& builder, std::string_view key, std::string_view value) {
    builder.append("&").append(key).append("=").append(EscapeUriString(value));
}

// Takes a fresh time text for each message, while ParseHttpData passes only the message and the
// salt. Both calls must therefore see the same key_salt.
std::string Para::EncodeHttpData(std::string_view message) {
    return HttpEnvelope::Encode(message, GetDt(), StartupSettings::Current().key_salt);
}

std::string Para::ParseHttpData(std::string_view message) {
    return HttpEnvelope::Parse(message, StartupSettings::Current().key_salt);
}

// Uses the local wall clock, so a change of the device's time or time zone changes the text.
std::string Para::GetDt() {
    return HttpEnvelope::FormatDt(platform::Clock::Current().LocalWallMillis());
}

Para::Key Para::GetKey(std::string_view dt) {
    return HttpEnvelope::KeyFor(dt, StartupSettings::Current().key_salt);
}

std::string Para::AESEncrypt(std::string_view text, const Key& key) {
    return HttpEnvelope::Encrypt(text, key);
}

std::string Para::AESDecrypt(std::string_view base64, const Key& key) {
    return HttpEnvelope::Decrypt(base64, key);
}

std::string Para::GetMD5Hash(std::string_view text) {
    return platform::Md5::HexOf(text);
}

namespace {
// The scripts' view: every process-wide value and operation by class name. Keys travel as 16-byte
// texts; AppendPara gives the extended text back (Lua texts cannot be changed in place).
Para::Key KeyOf(const std::string& bytes) {
    // The reverse of the registered GetKey, so a script can pass that result on to AESEncrypt or
    // AESDecrypt unchanged.
    return platform::Aes128Ecb::KeyFromBytes(bytes);
}
}  // namespace

void RegisterPara() {
    platform::Reflect::Class<Para>("Para")
        .StaticField("TAG", &Para::TAG)
        .StaticField("UpdateUrl", &Para::UpdateUrl)
        .StaticField("UpdateUrl_B", &Para::UpdateUrl_B)
        .StaticField("MaintainUrl", &Para::MaintainUrl)
        .StaticField("Billboard", &Para::Billboard)
        .StaticField("UptTimeOut", &Para::UptTimeOut)
        .StaticField("UptForceEnter", &Para::UptForceEnter)
        .StaticField("UptForceShowObx", &Para::UptForceShowObx)
        .StaticField("UptBtnEnter", &Para::UptBtnEnter)
        .StaticField("UptFaildCount", &Para::UptFaildCount)
        .StaticField("UptRetryCount", &Para::UptRetryCount)
        .StaticField("FullLogTime", &Para::FullLogTime)
        .StaticField("UptConTimeOut", &Para::UptConTimeOut)
        .StaticField("UptDownTimeOut", &Para::UptDownTimeOut)
        .StaticField("UptFragSize", &Para::UptFragSize)
        .StaticField("UptFragTimeout", &Para::UptFragTimeout)
        .StaticField("UptTimeOut_Check", &Para::UptTimeOut_Check)
        .StaticField("FullLogTime_Check", &Para::FullLogTime_Check)
        .StaticField("isUpdateFirst", &Para::isUpdateFirst)
        .StaticMethod("GetUpdateUrl", &Para::GetUpdateUrl)
        .StaticMethod("GetUpdatePara", &Para::GetUpdatePara)
        .StaticMethod("GetCommonSysPara", &Para::GetCommonSysPara)
        .StaticMethod("GetDefaultDeviceid", &Para::GetDefaultDeviceid)
        .StaticMethod("EscapeUriString",
                      [](const std::string& value) { return Para::EscapeUriString(value); })
        .StaticMethod("AppendPara",
                      [](std::string builder, const std::string& key, const std::string& value) {
                          // Works on the lambda's own copy of the text, so the script's original
                          // stays as it was.
                          Para::AppendPara(builder, key, value);
                          return builder;
                      })
        .StaticMethod("EncodeHttpData",
                      [](const std::string& message) { return Para::EncodeHttpData(message); })
        .StaticMethod("ParseHttpData",
                      [](const std::string& message) { return Para::ParseHttpData(message); })
        .StaticMethod("GetDt", &Para::GetDt)
        .StaticMethod("GetKey",
                      [](const std::string& dt) {
                          const Para::Key key = Para::GetKey(dt);
                          // Built from the iterator range, so a zero byte inside the key does not
                          // cut the text short.
                          return std::string(key.begin(), key.end());
                      })
        .StaticMethod("AESEncrypt", [](const std::string& text,
                                       const std::string& key) { return Para::AESEncrypt(text, KeyOf(key)); })
        .StaticMethod("AESDecrypt",
                      [](const std::string& base64, const std::string& key) {
                          return Para::AESDecrypt(base64, KeyOf(key));
                      })
        .StaticMethod("GetMD5Hash", [](const std::string& text) { return Para::GetMD5Hash(text); });
}

}  // namespace slg
