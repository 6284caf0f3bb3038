// PreABUpdater: the background updater the Lua scripts drive while the game runs: it checks a newer
// version on servers the scripts name, reports the size to the scripts, downloads into "/temp2/" when
// told to, and leaves the result there for the next foreground update to take over.
#pragma once

#include "hotupdate/ABUpdaterBase.h"

#include <optional>
#include <string>

namespace slg {

class PreABUpdater : public ABUpdaterBase {
  public:
    // The single instance, made on first use; it lives for the whole process.
    static PreABUpdater& Instance();

    PreABUpdater();
    ~PreABUpdater() override;

    bool isPreDownLoad = true;  // for the scripts

    // Index 0, staging "/temp2/", no download-info hook, a server switch, and the installed version
    // (the start-up controller runs it).
    void Init();
    // The backup base URL of the next check; the scripts set it before PreloadCheckVersion.
    void PreloadAddUrlB(const std::string& strUrl);
    // Starts a background version check on base URL strUrl.
    void PreloadCheckVersion(const std::string& strUrl);
    void OnHttpGetPreVerBack(const std::optional<std::string>& strValue);
    // Runs "VersionCheckCBK(false)" in the Lua environment.
    void SendVerionCheck();
    // Reports the plan: "VersionCheckCBK(true)" when it is empty, otherwise
    // "VersionCheckOKCBK('<current>|<new>|<size text>|<bundle count>')".
    void SendDownloadInfo();
    // Starts the background download with the scripts' callbacks.
    void StartPreDownload();

    // Index 0 ↔ 1; 1 is PreUrlA, 0 PreUrlB.
    void SwithUpdateUrl() override;
    // Fetches the manifest (no take-over step in the background).
    void GetUpdateInfo() override;
    void showHotUpdateRetry() override;
    // The final manifest: stored in "/temp2/" and recorded, without limit on the attempts; nothing is
    // moved, the pre-download waits in "/temp2/" for the next foreground update.
    void DownLoadMd5AndSave(const std::string& strUrl, const std::string& strName) override;

    // The text between the quotes of VersionCheckOKCBK('...'): backslashes, quotes and control
    // characters escaped, so a server's version text can never end the literal and become code.
    static std::string QuoteForLua(const std::string& text);

  private:
    // Drops from the plan every name the progress list already holds (walking from the end).
    void checkToUpdateList();
    // A chunk of the scripts' entry points, run in the current Lua environment.
    void RunScriptChunk(const std::string& chunk);
    // onprogressBack, onfinish and actDownLoadFailed become the Lua environment's script functions.
    void TakeScriptCallbacks();
    // The callbacks made from script functions, dropped when the Lua environment clears its references.
    void DropScriptCallbacks();
    void SaveFinalManifest(const std::string& strName, const std::string& body);

    int clearHook_ = 0;
};

}  // namespace slg
