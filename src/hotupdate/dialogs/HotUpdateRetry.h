// HotUpdateRetry: the version or manifest retry dialog (codes 1001 and 1002): retry runs the whole
// start-up again; the other buttons enter the game, call customer service, or quit.
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>

namespace slg::platform {
class SceneObject;
class Text;
}  // namespace slg::platform

namespace slg {

class HotUpdateRetry : public UpdateDialogBase {
public:
    platform::Ref<platform::SceneObject> goEnter;
    platform::Ref<platform::SceneObject> goRetry;
    platform::Ref<platform::Text> textEnter;
    bool bEnter = false;
    // Kept for whoever opened the dialog; dropped with it. Nothing calls it.
    std::function<void(const std::string&)> versionCallBack;

    void OnBtnOK();
    void OnBtnEnter();
    void OnBtnCancel();
    void SetVersionCallBack(std::function<void(const std::string&)> cb);

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace slg
