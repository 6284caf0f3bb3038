// TweenShortcuts: ready-made tweens of transforms, rectangle transforms and colours.
// Each tween targets its transform (DOTween::Kill(transform) and DOKill find it) and holds it through a
// Ref, so in safe mode a tween whose object was destroyed stops by itself; without safe mode a step on
// a destroyed target throws TweenTargetDestroyed. A null target throws std::invalid_argument.
#pragma once

#include <functional>
#include <stdexcept>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Object.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace slg::platform {

// A tween touched an object that has been destroyed.
class TweenTargetDestroyed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// --- position ------------------------------------------------------------------------------------
Tweener DOMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
Tweener DOMoveX(Transform* target, float endValue, float duration, bool snapping = false);
Tweener DOMoveY(Transform* target, float endValue, float duration, bool snapping = false);
Tweener DOMoveZ(Transform* target, float endValue, float duration, bool snapping = false);
Tweener DOLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
Tweener DOLocalMoveX(Transform* target, float endValue, float duration, bool snapping = false);
Tweener DOLocalMoveY(Transform* target, float endValue, float duration, bool snapping = false);
Tweener DOLocalMoveZ(Transform* target, float endValue, float duration, bool snapping = false);

// --- anchored position of a rectangle ------------------------------------------------------------
Tweener DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping = false);
Tweener DOAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping = false);
Tweener DOAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping = false);
Tweener DOAnchorPos3D(RectTransform* target, const Vector3& endValue, float duration, bool snapping = false);
Tweener DOSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping = false);

// --- scale and rotation --------------------------------------------------------------------------
Tweener DOScale(Transform* target, const Vector3& endValue, float duration);
Tweener DOScale(Transform* target, float endValue, float duration);
Tweener DOScaleX(Transform* target, float endValue, float duration);
Tweener DOScaleY(Transform* target, float endValue, float duration);
Tweener DOScaleZ(Transform* target, float endValue, float duration);
// Euler angles in degrees; Fast takes the shortest way round.
Tweener DORotate(Transform* target, const Vector3& endValue, float duration,
                 RotateMode mode = RotateMode::Fast);
Tweener DOLocalRotate(Transform* target, const Vector3& endValue, float duration,
                      RotateMode mode = RotateMode::Fast);

// --- jumps, punches, shakes ----------------------------------------------------------------------
Sequence DOJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                bool snapping = false);
Sequence DOLocalJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps,
                     float duration, bool snapping = false);
// Punches and shakes work on local values and end exactly where they began. A duration <= 0 makes no
// tween (a none handle) and logs a warning.
Tweener DOPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f, bool snapping = false);
Tweener DOPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
Tweener DOPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
Tweener DOShakePosition(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                        float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tweener DOShakeScale(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                     float randomness = 90.0f, bool fadeOut = true);
Tweener DOShakeRotation(Transform* target, float duration, float strength = 90.0f, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true);
Tweener DOShakeAnchorPos(RectTransform* target, float duration, float strength = 100.0f, int vibrato = 10,
                         float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// --- colours of anything that has one ------------------------------------------------------------
// owner is the object whose life the colour shares (an image, a label, a material holder); the
// getter and setter reach the colour. The owner is the tween's target.
Tweener DOColor(Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
                const Color& endValue, float duration);
Tweener DOFade(Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
               float endAlpha, float duration);
// For plain alpha values (a canvas group's alpha).
Tweener DOFade(Object* owner, std::function<float()> getter, std::function<void(float)> setter,
               float endAlpha, float duration);

// --- controlling an object's tweens --------------------------------------------------------------
// Kills, completes, pauses or plays every tween whose target is the object; returns how many.
int DOKill(const Object* target, bool complete = false);
int DOComplete(const Object* target, bool withCallbacks = false);
int DOPause(const Object* target);
int DOPlay(const Object* target);

}  // namespace slg::platform
