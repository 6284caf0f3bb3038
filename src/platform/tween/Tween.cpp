// Tween: widening a tweener or sequence handle to the common handle.
#include "platform/tween/Tween.h"

#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace slg::platform {

Tween::Tween(const Tweener& tweener) : TweenHandle(tweener.shared()) {}
Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.shared()) {}

}  // namespace slg::platform
