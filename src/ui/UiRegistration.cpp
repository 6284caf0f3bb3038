// UiRegistration: the UI widgets' registration list.
#include "ui/UiRegistration.h"

#include "platform/reflect/Reflect.h"
#include "ui/ClickRichText.h"
#include "ui/CutPicture.h"
#include "ui/EmojiInfo.h"
#include "ui/EmojiText.h"
#include "ui/FirstCharacter.h"
#include "ui/GradientExtro.h"
#include "ui/LinkText.h"
#include "ui/ShrinkText.h"
#include "ui/TextWidth.h"
#include "ui/UIAnim.h"
#include "ui/UIBgFit.h"
#include "ui/UIBgFit2.h"
#include "ui/UIFade.h"
#include "ui/UnderLineText.h"
#include "ui/UnderlineProperty.h"

namespace slg {

void RegisterUiWidgets() {
    RegisterUnderlineProperty();
    RegisterLinkText();
    RegisterClickRichText();
    RegisterUnderLineText();
    RegisterEmojiInfo();
    RegisterEmojiText();
    RegisterTextWidth();
    RegisterShrinkText();
    RegisterGradientExtro();
    RegisterFirstCharacter();
    RegisterCutPicture();
    RegisterUIFade();
    RegisterUIAnim();
    RegisterUIBgFit();
    RegisterUIBgFit2();
}

namespace {
// Until the explicit registration list lands.
const platform::Reflect::Registrar registerUiWidgets(&RegisterUiWidgets);
}  // namespace

}  // namespace slg
