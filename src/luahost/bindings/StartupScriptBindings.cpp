// Script bindings of the start-up classes: GUtils, LD, LuaHelp, HOTDefine, Para and HUD.
#include <optional>
#include <string>

#include "luahost/LuaHelp.h"
#include "platform/reflect/Reflect.h"
#include "shell/HUD.h"
#include "startup/GUtils.h"
#include "startup/HOTDefine.h"
#include "startup/LD.h"
#include "startup/Para.h"

namespace slg {

using platform::Reflect;
using platform::Value;

namespace {

void RegisterGUtils() {
    // EncodeBase64 and DecodeBase64 each get two entries under one name, one taking only the text
    // and one that also takes enc. Each lambda fixes one argument list; a new variant needs a
    // lambda of its own.
    Reflect::Class<GUtils>("GUtils")
        .StaticMethod("GetDtStr", &GUtils::GetDtStr)
        .StaticMethod("GetDtStr2", &GUtils::GetDtStr2)
        .StaticMethod("GetTimeStamp", &GUtils::GetTimeStamp)
        .StaticMethod("GetMidStr", &GUtils::GetMidStr)
        .StaticMethod("EncodeBase64", [](std::string_view src) { return GUtils::EncodeBase64(src); })
        .StaticMethod("EncodeBase64", [](std::string_view src, std::string_view enc) { return GUtils::EncodeBase64(src, enc); })
        .StaticMethod("EncodeBase64Arr", &GUtils::EncodeBase64Arr)
        .StaticMethod("DecodeBase64", [](std::string_view src) { return GUtils::DecodeBase64(src); })
        .StaticMethod("DecodeBase64", [](std::string_view src, std::string_view enc) { return GUtils::DecodeBase64(src, enc); })
        .StaticMethod("DecodeBase64Arr",
                      [](std::string_view src) {
                          // The test is for presence, not length. An empty optional turns into a
                          // default Value, while a result that is present is wrapped even if it
                          // holds zero bytes, so failing to decode and decoding to nothing take
                          // different paths.
                          std::optional<std::string> bytes = GUtils::DecodeBase64Arr(src);
                          return bytes ? Value(*bytes) : Value();
                      })
        .StaticMethod("Md5Str", &GUtils::Md5Str)
        .StaticMethod("UrlEncode", &GUtils::UrlEncode)
        .StaticMethod("UrlDecode", &GUtils::UrlDecode);
}

// SetItem is entered three times, for int, text and bool. The declared type of the value parameter
// decides which LD::SetItem call gets compiled, so storing another type from scripts takes another
// lambda here, not just a change in LD.
void RegisterLD() {
    Reflect::Class<LD>("LD")
        .StaticMethod("GetItem", &LD::GetItem)
        .StaticMethod("GetItemInt", &LD::GetItemInt)
        .StaticMethod("GetItemBool", &LD::GetItemBool)
        .StaticMethod("HasKey", &LD::HasKey)
        .StaticMethod("SetItem", [](std::string_view key, int value) { LD::SetItem(key, value); })
        .StaticMethod("SetItem", [](std::string_view key, std::string_view value) { LD::SetItem(key, value); })
        .StaticMethod("SetItem", [](std::string_view key, bool value) { LD::SetItem(key, value); });
}

// Fields are handed over by address, not by value. That matters because this runs during static
// initialisation: taking the address of a static variable is valid even before its own initialiser
// has run. UrlEncode also exists under GUtils, so the class name a script uses selects which of
// the two functions runs.
void RegisterLuaHelp() {
    Reflect::Class<LuaHelp>("LuaHelp")
        .StaticField("loadingTime", &LuaHelp::loadingTime)
        .StaticField("sChangeScene", &LuaHelp::sChangeScene)
        .StaticField("appClsName", &LuaHelp::appClsName)
        .StaticField("appMethodName", &LuaHelp::appMethodName)
        .StaticMethod("GetPlatform", &LuaHelp::GetPlatform)
        .StaticMethod("GetSysLang", &LuaHelp::GetSysLang)
        .StaticMethod("CallSDK", &LuaHelp::CallSDK)
        .StaticMethod("CallSDKEx", &LuaHelp::CallSDKEx)
        .StaticMethod("Upload", &LuaHelp::Upload)
        .StaticMethod("ShowWebView", &LuaHelp::ShowWebView)
        .StaticMethod("OpenCallCenter", &LuaHelp::OpenCallCenter)
        .StaticMethod("CallCenterQuery", &LuaHelp::CallCenterQuery)
        .StaticMethod("UrlEncode", &LuaHelp::UrlEncode)
        .StaticMethod("MD5EnCode", &LuaHelp::MD5EnCode)
        .StaticMethod("RandString", &LuaHelp::RandString);
}

// Only static fields are entered here, no methods. The compiler does not compare a string with the
// pointer beside it, so a pair that names two different members still builds and gives scripts the
// wrong value. Add or rename entries with both halves together.
void RegisterHOTDefine() {
    Reflect::Class<HOTDefine>("HOTDefine")
        .StaticField("TP_LAUNCH", &HOTDefine::TP_LAUNCH)
        .StaticField("TP_OBB_CHECK", &HOTDefine::TP_OBB_CHECK)
        .StaticField("TP_CHECKHOT_REQ", &HOTDefine::TP_CHECKHOT_REQ)
        .StaticField("TP_CHECKHOT_RESP", &HOTDefine::TP_CHECKHOT_RESP)
        .StaticField("TP_HOT_CHECK", &HOTDefine::TP_HOT_CHECK)
        .StaticField("TP_CDN_VERSION_REQ", &HOTDefine::TP_CDN_VERSION_REQ)
        .StaticField("TP_CDN_VERSION_RESP", &HOTDefine::TP_CDN_VERSION_RESP)
        .StaticField("TP_HOT_VER_CHECK", &HOTDefine::TP_HOT_VER_CHECK)
        .StaticField("TP_CDN_MD5LIST_REQ", &HOTDefine::TP_CDN_MD5LIST_REQ)
        .StaticField("TP_CDN_MD5LIST_RESP", &HOTDefine::TP_CDN_MD5LIST_RESP)
        .StaticField("TP_HOT_LIST_CHECK", &HOTDefine::TP_HOT_LIST_CHECK)
        .StaticField("TP_HOT_DL", &HOTDefine::TP_HOT_DL)
        .StaticField("TP_CDN_AB", &HOTDefine::TP_CDN_AB)
        .StaticField("TP_SAVE_MD5LIST", &HOTDefine::TP_SAVE_MD5LIST)
        .StaticField("TP_HOT_FINISHED", &HOTDefine::TP_HOT_FINISHED)
        .StaticField("TP_ERROR_TIPS", &HOTDefine::TP_ERROR_TIPS)
        .StaticField("TP_PL_CHECK_START", &HOTDefine::TP_PL_CHECK_START)
        .StaticField("TP_PL_NEW_VERSION", &HOTDefine::TP_PL_NEW_VERSION)
        .StaticField("TP_PL_DL", &HOTDefine::TP_PL_DL)
        .StaticField("TP_PL_SAVEMD5", &HOTDefine::TP_PL_SAVEMD5)
        .StaticField("TP_PL_FINISHED", &HOTDefine::TP_PL_FINISHED);
}

// Several fields have near twins, such as UptTimeOut with UptTimeOut_Check and FullLogTime with
// FullLogTime_Check. They are separate variables with separate entries, so keep each string next
// to its own pointer when editing this list.
void RegisterPara() {
    Reflect::Class<Para>("Para")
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
        .StaticMethod("EscapeUriString", &Para::EscapeUriString)
        .StaticMethod("EncodeHttpData", &Para::EncodeHttpData)
        .StaticMethod("ParseHttpData", &Para::ParseHttpData)
        .StaticMethod("GetDt", &Para::GetDt)
        .StaticMethod("GetMD5Hash", &Para::GetMD5Hash);
}

// The two flags are static and need no object, but SDKCall is called on the HUD instance. The
// lambda asks for HUD::Instance() when a script makes the call, so registration itself never
// requests the instance.
void RegisterHUD() {
    Reflect::Class<HUD>("HUD")
        .StaticField("isFirstLoading", &HUD::isFirstLoading)
        .StaticField("isMaintainRefresh", &HUD::isMaintainRefresh)
        .StaticMethod("SDKCall", [](const std::string& message) { HUD::Instance().SDKCall(message); });
}

}  // namespace

// A const at namespace scope has internal linkage by default. Declaring it extern first gives the
// definition below external linkage, which ShellScriptBindings::Linked() needs in order to refer
// to it from another source file.
extern const bool kStartupScriptBindings;
// The lambda is called on the spot, so the registrations run as this constant is initialised, with
// no explicit call elsewhere. Until then the flag is zero-initialised and reads as false, so code
// running in another file's static initialiser can't count on these entries being there.
const bool kStartupScriptBindings = [] {
    // Each function fills a different class name and none uses the result of another. An exception
    // escaping from one of them during static initialisation would end the program through
    // std::terminate, before main could catch it.
    RegisterGUtils();
    RegisterLD();
    RegisterLuaHelp();
    RegisterHOTDefine();
    RegisterPara();
    RegisterHUD();
    // Reached only after the six calls have returned, so a true flag also means that the
    // registrations ran.
    return true;
}();

}  // namespace slg
