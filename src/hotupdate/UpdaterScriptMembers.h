// UpdaterScriptMembers: the scripts' view of an updater. Both updaters are single instances the scripts
// reach by class name (ABUpdater.strCurVersion, PreABUpdater.PreloadCheckVersion(url)), so each member
// is registered as a static member that acts on U::Instance().
#pragma once

#include "hotupdate/ABUpdaterBase.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

#include <string>

namespace slg::hotupdate_detail {

// Exposes one data member of the updater base under a script name. The two lambdas keep only the
// pointer to member and ask for U::Instance() at each read or write, so registering touches no
// updater. U must derive from ABUpdaterBase, since the pointer is applied to its instance.
template <typename U, typename M>
void InstanceField(platform::ClassBuilder<U>& builder, const std::string& name, M ABUpdaterBase::*member) {
    // The getter returns M by value: a script that changes what it read must assign it back
    // through the setter to reach the updater.
    builder.StaticProperty(
        name, [member]() -> M { return U::Instance().*member; },
        [member](M value) { U::Instance().*member = value; });
}

// Same lookup as InstanceField, but no setter is passed, so this name offers scripts no way to
// write the member.
template <typename U, typename M>
void InstanceReadOnly(platform::ClassBuilder<U>& builder, const std::string& name, M ABUpdaterBase::*member) {
    builder.StaticProperty(name, [member]() -> M { return U::Instance().*member; });
}

// Takes just non-const methods with no argument and no result; anything else has to be registered
// with a lambda of its own, as LogFull is below. If the method is virtual, the call through the
// pointer runs U's override, not the base version.
template <typename U>
void InstanceMethod(platform::ClassBuilder<U>& builder, const std::string& name,
                    void (ABUpdaterBase::*method)()) {
    builder.StaticMethod(name, [method] { (U::Instance().*method)(); });
}

// Everything of the engine base that the scripts can read, write and call.
template <typename U>
void RegisterBaseMembers(platform::ClassBuilder<U>& c) {
    // A braced list needs one element type, so these loops are split by member type: a field of
    // another type added here does not compile and belongs in the loop of its type. std::pair
    // deduces const char* for the literals, which lets names of different lengths share a list.
    for (auto [name, member] :
         {std::pair{"strCurVersion", &ABUpdaterBase::strCurVersion},
          std::pair{"strNewVersion", &ABUpdaterBase::strNewVersion},
          std::pair{"curTemp", &ABUpdaterBase::curTemp},
          std::pair{"strUpdteUrl", &ABUpdaterBase::strUpdteUrl},
          std::pair{"strServerUrl", &ABUpdaterBase::strServerUrl},
          std::pair{"strVersionUrl", &ABUpdaterBase::strVersionUrl},
          std::pair{"strMd5Url", &ABUpdaterBase::strMd5Url}, std::pair{"PreUrlA", &ABUpdaterBase::PreUrlA},
          std::pair{"strInfo", &ABUpdaterBase::strInfo},
          std::pair{"strErrorUrl", &ABUpdaterBase::strErrorUrl}}) {
        InstanceField(c, name, member);
    }
    // A second name for strErrorUrl, which the loop above also registers as writable: a script
    // that sets strErrorUrl sees the new value in ErrorUrl.
    InstanceReadOnly(c, "ErrorUrl", &ABUpdaterBase::strErrorUrl);
    for (auto [name, member] :
         {std::pair{"totalSize", &ABUpdaterBase::totalSize}, std::pair{"subSize", &ABUpdaterBase::subSize},
          std::pair{"PreTotalSize", &ABUpdaterBase::PreTotalSize},
          std::pair{"downSize", &ABUpdaterBase::downSize}, std::pair{"timeStart", &ABUpdaterBase::timeStart},
          std::pair{"timeNow", &ABUpdaterBase::timeNow},
          std::pair{"httpCheckTime", &ABUpdaterBase::httpCheckTime},
          std::pair{"downFileSize", &ABUpdaterBase::downFileSize}}) {
        InstanceField(c, name, member);
    }
    // A separate list because these members differ in type from the ones above; InstanceField
    // deduces M anew for each loop.
    for (auto [name, member] :
         {std::pair{"UpdateUrlIdx", &ABUpdaterBase::UpdateUrlIdx},
          std::pair{"iIndex", &ABUpdaterBase::iIndex}, std::pair{"iRetryCount", &ABUpdaterBase::iRetryCount},
          std::pair{"FailedFiles", &ABUpdaterBase::FailedFiles}}) {
        InstanceField(c, name, member);
    }
    for (auto [name, member] : {std::pair{"isFirstFile", &ABUpdaterBase::isFirstFile},
                                std::pair{"isDownloading", &ABUpdaterBase::isDownloading},
                                std::pair{"goNext", &ABUpdaterBase::goNext}}) {
        InstanceField(c, name, member);
    }
    // The lambda's deduced return type is a plain value, so each read hands out a copy of
    // toUpdateKeys as it stands then, and changing that copy leaves the updater's own keys alone.
    c.StaticProperty("toUpdateKeys", [] { return U::Instance().toUpdateKeys; });
    // These entries name members of ABUpdaterBase directly, without U::Instance(), so both updater
    // classes expose the same counters and a write through one shows in the other. The last three
    // methods do need the instance, and their lambdas reach it at call time while passing on the
    // script's argument.
    c.StaticField("iGetVersionRetry", &ABUpdaterBase::iGetVersionRetry)
        .StaticField("iGetVersion404", &ABUpdaterBase::iGetVersion404)
        .StaticField("iGetMd5Retry", &ABUpdaterBase::iGetMd5Retry)
        .StaticProperty("GetVersionRetryTimes", &ABUpdaterBase::GetVersionRetryTimes)
        .StaticProperty("GetVersion404Times", &ABUpdaterBase::GetVersion404Times)
        .StaticMethod("GetFileInfo", &ABUpdaterBase::GetFileInfo)
        .StaticMethod("GetFileInfoStream", &ABUpdaterBase::GetFileInfoStream)
        .StaticMethod("GetCurrentVersion", &ABUpdaterBase::GetCurrentVersion)
        .StaticMethod("VerionNumber", [](const std::string& v) { return ABUpdaterBase::VerionNumber(v); })
        .StaticMethod("isNewVersion",
                      [](const std::string& oldV, const std::string& newV) {
                          return ABUpdaterBase::isNewVersion(oldV, newV);
                      })
        .StaticMethod("GetSizeString", &ABUpdaterBase::GetSizeString)
        .StaticMethod("GetFileHash", &ABUpdaterBase::GetFileHash)
        .StaticMethod("CheckIsMissObb", &ABUpdaterBase::CheckIsMissObb)
        .StaticMethod("LoadServerMd5List",
                      [](const std::string& text) { U::Instance().LoadServerMd5List(text); })
        .StaticMethod("AppendDownloadedList",
                      [](const std::string& name) { U::Instance().AppendDownloadedList(name); })
        .StaticMethod("LogFull", [](int64_t time) { U::Instance().LogFull(time); });
    // Each entry must have the exact type void (ABUpdaterBase::*)(). Giving one of these methods a
    // parameter, a result, const or an overload breaks the deduction of the list; such a method
    // moves to the chain above with its own lambda.
    for (auto [name, method] :
         {std::pair{"CreateDownloadedList", &ABUpdaterBase::CreateDownloadedList},
          std::pair{"LoadDownloadedList", &ABUpdaterBase::LoadDownloadedList},
          std::pair{"RefreshDownloadList", &ABUpdaterBase::RefreshDownloadList},
          std::pair{"dealHotResInfo", &ABUpdaterBase::dealHotResInfo},
          std::pair{"CleanRreDownloadFiles", &ABUpdaterBase::CleanRreDownloadFiles},
          std::pair{"DownloadMd5", &ABUpdaterBase::DownloadMd5},
          std::pair{"CheckDownLoad", &ABUpdaterBase::CheckDownLoad},
          std::pair{"GoDownLoad", &ABUpdaterBase::GoDownLoad},
          std::pair{"UpdateDownLoad", &ABUpdaterBase::UpdateDownLoad},
          std::pair{"UpdateInfo", &ABUpdaterBase::UpdateInfo},
          std::pair{"UpdateFinish", &ABUpdaterBase::UpdateFinish},
          std::pair{"CopyToUpdate", &ABUpdaterBase::CopyToUpdate},
          std::pair{"UpdateFailed", &ABUpdaterBase::UpdateFailed},
          std::pair{"StopDownload", &ABUpdaterBase::StopDownload},
          std::pair{"UpdateProgress", &ABUpdaterBase::UpdateProgress},
          std::pair{"CheckAndApplyPreDownload", &ABUpdaterBase::CheckAndApplyPreDownload},
          std::pair{"CopyToTemp", &ABUpdaterBase::CopyToTemp},
          std::pair{"SwithUpdateUrl", &ABUpdaterBase::SwithUpdateUrl},
          std::pair{"showHotUpdateRetry", &ABUpdaterBase::showHotUpdateRetry},
          std::pair{"GetUpdateInfo", &ABUpdaterBase::GetUpdateInfo}}) {
        InstanceMethod(c, name, method);
    }
}

}  // namespace slg::hotupdate_detail
