// TipWholeUpdate: opening the store address.
#include "hotupdate/dialogs/TipWholeUpdate.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"
#include "platform/base/Application.h"
#include "startup/Para.h"

namespace slg {

// Hands Para::UpdateUrl to the platform at the moment of the press, so the address current then is
// the one opened.
void TipWholeUpdate::OnBtnGo() { platform::Application::OpenURL(Para::UpdateUrl); }

// The base is plain MonoBehaviour, without UpdateDialogBase's help gate or closing.
void RegisterTipWholeUpdate() {
    platform::Reflect::Class<TipWholeUpdate>("TipWholeUpdate")
        .Base<platform::MonoBehaviour>()
        .Method("OnBtnGo", &TipWholeUpdate::OnBtnGo);
}

}  // namespace slg
