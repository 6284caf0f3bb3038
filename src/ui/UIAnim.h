// UIAnim: a frame-by-frame animation on an image, from sprites named name0, name1, ... of a bundle,
// about 0.05 s per frame, looping or stopping on the last frame.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Ref.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/ui/Image.h"

namespace slg {

class UIAnim : public platform::MonoBehaviour {
  public:
    static constexpr float kFrameTime = 0.05f;

    platform::Ref<platform::Image> imgProp;
    std::vector<platform::AssetRef<platform::Sprite>> _listFrame;
    bool _bLoop = false;
    bool _bStart = false;
    float _fTime = 0.0f;
    int _iCurIdx = 0;

    // Starts the animation of frames name0 .. name(num - 1) of bundle sAb, replacing any frames of an
    // earlier start.
    void ShowUIAnim(int num, const std::string& sAb, const std::string& name, bool bLoop);

  protected:
    void Update() override;

  private:
    void Show(int index);
};

void RegisterUIAnim();

}  // namespace slg
