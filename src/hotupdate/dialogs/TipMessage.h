// TipMessage: a floating tip the scripts show: it slides in, waits, then jumps down and fades out, and
// goes away when the fade is over.
#pragma once

#include "platform/runtime/MonoBehaviour.h"
#include "platform/core/Ref.h"

#include <string>

namespace slg::platform {
class Text;
}

namespace slg {

class TipMessage : public platform::MonoBehaviour {
public:
    platform::Ref<platform::Text> txtText;
    bool bIsNormal = true;  // still on its normal way out (no script hurried it)
    float fDeltaY = 0.0f;

    // Slides the tip down by 65 over half a second.
    void Show();
    void InitText(const std::string& text);
    // The normal way out, 2 seconds from now (the arguments are not used).
    void RemoveTip(const std::string& tips, float duration);
    void NormalMove();
    // Jumps down by fDeltaY (height 1, one jump).
    void MoveTips(float dur);
    // Background and label fade to transparent white over half a second; then the tip goes.
    void FadeTips();
    void FadeTipsIn(float dur);
    void RemoveTipIns();
    void MoveDestroy(float dur);

private:
    void Fade(float duration);
};

}  // namespace slg
