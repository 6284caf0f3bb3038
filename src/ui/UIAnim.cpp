// UIAnim: frames from the asset facade and the frame clock.
#include "ui/UIAnim.h"

#include "assets/AB.h"
#include "platform/base/Time.h"
#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

void UIAnim::ShowUIAnim(int num, const std::string& sAb, const std::string& name, bool bLoop) {
    _bLoop = bLoop;
    _bStart = true;
    // Each start shows its own frames only; appending to the last start's list would mix animations
    // and grow the list with every call.
    _listFrame.clear();
    _fTime = 0.0f;
    for (int i = 0; i < num; ++i)
        if (auto sprite = AB::GetAsset<platform::Sprite>(sAb, name + std::to_string(i)))
            _listFrame.push_back(sprite);
    if (_listFrame.empty()) return;
    Show(0);
    _iCurIdx = 1;
}

void UIAnim::Show(int index) {
    if (!imgProp) return;
    imgProp->SetSprite(_listFrame[static_cast<size_t>(index)]);
    imgProp->SetNativeSize();
}

void UIAnim::Update() {
    if (!_bStart || _listFrame.empty()) return;
    const int count = static_cast<int>(_listFrame.size());
    if (!_bLoop && _iCurIdx >= count) {
        _bStart = false;
        return;
    }
    if (_fTime < kFrameTime) {
        _fTime += platform::Time::deltaTime();
        return;
    }
    if (_iCurIdx >= count) _iCurIdx = 0;
    Show(_iCurIdx);
    _fTime = 0.0f;
    ++_iCurIdx;
}

void RegisterUIAnim() {
    platform::Reflect::Class<UIAnim>("UIAnim")
        .Base<platform::MonoBehaviour>()
        .Field("imgProp", &UIAnim::imgProp)
        .Field("_bLoop", &UIAnim::_bLoop, false)
        .Field("_bStart", &UIAnim::_bStart, false)
        .Field("_fTime", &UIAnim::_fTime, false)
        .Field("_iCurIdx", &UIAnim::_iCurIdx, false)
        .Method("ShowUIAnim", &UIAnim::ShowUIAnim);
}

}  // namespace slg
