// TipUpdate: the update prompt: the size to download, and accept (the progress dialog takes over) or
// cancel (towards the game, or quitting when the update is forced).
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace slg::platform {
class Text;
}

namespace slg {

class TipUpdate : public UpdateDialogBase {
public:
    platform::Ref<platform::Text> txtInfo;
    platform::Ref<platform::Text> txtFile;
    platform::Ref<platform::Text> txtBtn;
    std::string str;  // the network kind: "Cellular", "wifi" or "No Network"
    // Language keys.
    std::string language1 = "1024";
    std::string language2 = "1026";    // the prompt text; its first placeholder gets the size
    std::string btnText1 = "60003020"; // the button caption
    std::string btnText2 = "60003018"; // the button caption when cancel quits

    void SetUpdateInfo(const std::string& strVersion, int count, int64_t size);
    // Opens the prompt as a notice with no way on (both buttons hidden), showing `text`.
    static void ShowBlockingNotice(const std::string& text);
    void OnBtnOK();
    void OnBtnCancel();

protected:
    void Start() override;
};

}  // namespace slg
