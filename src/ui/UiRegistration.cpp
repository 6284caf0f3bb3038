// UiRegistration: the UI widgets' registration list.
#include "ui/UiRegistration.h"

#include "luahost/LuaHostRegistration.h"
#include "net/ConnectionRegistration.h"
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
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterLuaHost();
    RegisterConnection();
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

}  // namespace slg
