// UpdateDialogBase: what the start-up and update dialogs share: opening one from bundle "pf", the help
// button's two-second gate, the error code appended in green, the two ways into the game without the
// update, and the enter-or-call-us button.
#pragma once

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/MonoBehaviour.h"

#include <string>

namespace slg::platform {
class SceneObject;
class Text;
}  // namespace slg::platform

namespace slg {

class UpdateDialogBase : public platform::MonoBehaviour {
  public:
    // The help gate: open until a press closes it, open again 2 seconds later.
    bool bCanOnBtnHelp = true;

    // Instantiates template `name` of bundle "pf" through the HUD; none when there is no such template.
    static platform::SceneObject* Open(const std::string& name);
    // Open, then the dialog component of type T on the new object (none when either is missing).
    template <typename T>
    static T* OpenDialog(const std::string& name);

    // The help button: through the gate, the customer service page.
    virtual void OnBtnHelp();
    // Reopens the help gate (a timed call, 2 s after a press).
    void SetButtonInte();

    // LuaInitGlobal.InitLua(true), then the login scene through the asset facade.
    static void EnterGameWithoutUpdate();

  protected:
    // True once per 2 s: closes the gate and schedules its reopening.
    bool PassHelpGate();
    // Destroys this dialog; unless the start-up controller shows the maintenance dialog instead,
    // enters the game without the update.
    void CancelTowardsGame();
    // One frame from now: appends "(<color=#00FF00>" code "</color>)" to the child label `labelName`
    // unless it already holds ABUpdater's error code, and empties the code.
    void ShowErrorCodeOn(const std::string& labelName);
    // The second button of the retry and failure dialogs: with `enter`, into the game without the
    // update (the dialog closes); otherwise the customer service page. Tracked either way.
    void EnterOrCallCenter(bool enter);
    // Captions that button for entering the game (language text 80013506); nothing without a caption.
    static void CaptionEnterGame(platform::Text* caption);
    // A label among this dialog's children, by its object's name; none when absent.
    platform::Text* ChildLabel(const std::string& labelName) const;
    void CloseDialog();

  private:
    platform::Coroutine AppendErrorCodeNextFrame(std::string labelName);
};

}  // namespace slg

#include "platform/scene/SceneObject.h"

namespace slg {

template <typename T>
T* UpdateDialogBase::OpenDialog(const std::string& name) {
    platform::SceneObject* object = Open(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace slg
