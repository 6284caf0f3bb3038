// Tween: a handle to any tween, a tweener or a sequence (what lists of tweens and sequences hold).
#pragma once

#include "platform/tween/TweenHandle.h"

namespace slg::platform {

class Tweener;
class Sequence;

class Tween : public TweenHandle<Tween> {
  public:
    Tween() = default;
    Tween(const Tweener& tweener);    // NOLINT(google-explicit-constructor): every tweener is a tween
    Tween(const Sequence& sequence);  // NOLINT(google-explicit-constructor): every sequence is a tween
    explicit Tween(std::shared_ptr<TweenObject> object) : TweenHandle(std::move(object)) {}
};

}  // namespace slg::platform
