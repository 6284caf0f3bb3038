// TipUpdateFailled: the download failure dialog (template "TipUpdateFailed"): retry, and a second
// button that enters the game without the update or opens customer service.
#pragma once

#include "hotupdate/dialogs/UpdateDialogBase.h"
#include "platform/core/Ref.h"

namespace slg::platform {
class SceneObject;
class Text;
}  // namespace slg::platform

namespace slg {

class TipUpdateFailled : public UpdateDialogBase {
public:
    platform::Ref<platform::SceneObject> goEnter;
    platform::Ref<platform::SceneObject> goRetry;
    platform::Ref<platform::Text> textEnter;
    bool bEnter = false;  // the second button enters the game

    // The retry button.
    void OnExitGame();
    // The second button.
    void OnCleanGame();

protected:
    void Start() override;
};

}  // namespace slg
