// TweenShortcuts: each shortcut is a DOTween tween over getter/setter lambdas that reach the target
// through a Ref, with the target and its liveness set for safe mode.
#include "platform/tween/TweenShortcuts.h"

#include <stdexcept>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/tween/DOTween.h"

namespace slg::platform {

namespace {

// Resolves a weakly held target, throwing once it has been destroyed.
template <typename T>
class Target {
  public:
    // A null object is refused here, before any tween exists, so a ref_ that comes up empty later
    // can only mean the object was destroyed. The shortcut's name goes into the message, as in
    // "DOMoveX needs a target".
    explicit Target(T* object, const char* shortcut) : ref_(object) {
        if (!object) throw std::invalid_argument(std::string(shortcut) + " needs a target");
    }
    // Looks the object up afresh on each use instead of keeping the pointer, because a tween's
    // accessors run after the shortcut has returned. It is const yet hands out a mutable T, since
    // the lambdas hold their captured Target copies as const.
    T& operator*() const {
        T* object = ref_.get();
        if (!object) throw TweenTargetDestroyed("the tween's target has been destroyed");
        return *object;
    }
    // Goes through operator*, so t->position() throws TweenTargetDestroyed for a destroyed object
    // rather than following a null pointer.
    T* operator->() const { return &**this; }
    // For accessors that reach their value without going through the object, as in Guarded: only
    // the possible throw matters and the reference is dropped.
    void Check() const { (void)**this; }
    // The predicate answers instead of throwing, so a destroyed target can be noticed without
    // running an accessor. It captures a copy of the Ref and not this, because it outlives the
    // Target local to the shortcut.
    std::function<bool()> Alive() const {
        return [ref = ref_] { return static_cast<bool>(ref); };
    }

  private:
    Ref<T> ref_;
};

// The key is the raw pointer by which DOKill, DOPause and the like find the tween; liveness is
// asked through the Ref, since a raw pointer cannot tell. Handle is a template parameter so that a
// Sequence from Jump comes back as a Sequence and a Tweener as a Tweener.
template <typename T, typename Handle>
Handle Aim(Handle tween, const Target<T>& target, const Object* key) {
    // A none handle, which a punch or shake gives for a duration <= 0, is passed back untouched.
    if (tween) tween.SetTarget(key, target.Alive());
    return tween;
}

// The field order matters: callers unpack this as auto [get, set], which binds by position and not
// by name.
template <typename Getter, typename Setter>
struct Access {
    Getter get;
    Setter set;
};

// The world or local position of a transform.
Access<std::function<Vector3()>, std::function<void(Vector3)>> Position(const Target<Transform>& t,
                                                                        bool local) {
    // Each lambda captures its own copy of t, so the accessors stay usable after the shortcut's
    // Target is gone. Getter and setter must use the same space; mixing them would displace a
    // transform whose parent is not at the origin.
    if (local) return {[t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }};
    return {[t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }};
}

Tweener Move(Transform* target, const Vector3& endValue, float duration, bool snapping, bool local,
             const char* name) {
    Target<Transform> t(target, name);
    auto [get, set] = Position(t, local);
    return Aim(DOTween::To<Vector3>(get, set, endValue, duration).SetOptions(snapping), t, target);
}

// Drives one component and leaves the other two to the transform: taking y to 5 from (1, 2, 3)
// ends at (1, 5, 3).
Tweener MoveAxis(Transform* target, float endValue, float duration, bool snapping, bool local,
                 AxisConstraint axis, const char* name) {
    Target<Transform> t(target, name);
    auto [get, set] = Position(t, local);
    // The axis is given again because this overload of SetOptions writes both axisConstraint and
    // snapping; passing None here would drive all three components.
    return Aim(DOTween::ToAxis(get, set, endValue, duration, axis).SetOptions(axis, snapping), t, target);
}

// Scale has no snapping option, so the axis handed to ToAxis is enough and no SetOptions call
// follows.
Tweener ScaleAxis(Transform* target, float endValue, float duration, AxisConstraint axis, const char* name) {
    Target<Transform> t(target, name);
    return Aim(DOTween::ToAxis([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                               endValue, duration, axis),
               t, target);
}

// Tweens the Euler angles as a Vector3 and builds a quaternion only when writing, so the steps in
// between are angles per axis and not a blend of two quaternions.
Tweener Rotate(Transform* target, const Vector3& endValue, float duration, RotateMode mode, bool local,
               const char* name) {
    Target<Transform> t(target, name);
    // Both branches are wrapped in std::function because two capturing lambdas have unrelated
    // types, which the conditional operator could not bring together.
    std::function<Vector3()> get = local ? std::function<Vector3()>([t] { return t->localEulerAngles(); })
                                         : std::function<Vector3()>([t] { return t->eulerAngles(); });
    std::function<void(Vector3)> set =
        local ? std::function<void(Vector3)>([t](Vector3 v) { t->SetLocalRotation(Quaternion::Euler(v)); })
              : std::function<void(Vector3)>([t](Vector3 v) { t->SetRotation(Quaternion::Euler(v)); });
    Tweener tween = DOTween::To<Vector3>(get, set, endValue, duration);
    tween.tweener()->isRotation = true;
    // The mode decides the path between the same two angles: from 350 to 10 degrees, Fast turns 20
    // forwards while FastBeyond360 turns 340 back.
    tween.tweener()->rotateMode = mode;
    return Aim(tween, t, target);
}

// Snapping goes into DOTween::Jump itself, because the result is a Sequence and SetOptions belongs
// to Tweener. Aim targets the sequence as a whole, so DOKill on the transform finds the jump.
Sequence Jump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
              bool snapping, bool local, const char* name) {
    Target<Transform> t(target, name);
    auto [get, set] = Position(t, local);
    return Aim(DOTween::Jump(get, set, endValue, jumpPower, numJumps, duration, snapping), t, target);
}

// Serves the full and the single-axis shortcuts: None drives both components, X or Y only the one
// named. Unlike MoveAxis it uses the plain To, so SetOptions is what brings in the constraint.
Tweener AnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping,
                  AxisConstraint axis, const char* name) {
    Target<RectTransform> t(target, name);
    return Aim(DOTween::To<Vector2>([t] { return t->anchoredPosition(); },
                                    [t](Vector2 v) { t->SetAnchoredPosition(v); }, endValue, duration)
                   .SetOptions(axis, snapping),
               t, target);
}

// The caller passes the accessors together with the Target they captured, so the liveness set by
// Aim watches the same object the accessors touch. The raw target serves only as the key.
Tweener LocalVectorShake(Transform* target, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut, std::function<Vector3()> get, std::function<void(Vector3)> set,
                         const Target<Transform>& t) {
    return Aim(DOTween::Shake(std::move(get), std::move(set), duration, strength, vibrato, randomness, false,
                              fadeOut),
               t, target);
}

}  // namespace

// The single-axis and local variants below differ only in the space flag, the axis and the name
// used when the target is null.
Tweener DOMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return Move(target, endValue, duration, snapping, false, "DOMove");
}
Tweener DOMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, false, AxisConstraint::X, "DOMoveX");
}
Tweener DOMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, false, AxisConstraint::Y, "DOMoveY");
}
Tweener DOMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, false, AxisConstraint::Z, "DOMoveZ");
}
// endValue is relative to the parent: under an unrotated, unscaled parent at (10, 0, 0), a local
// end of (2, 0, 0) is the place DOMove reaches with (12, 0, 0).
Tweener DOLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return Move(target, endValue, duration, snapping, true, "DOLocalMove");
}
Tweener DOLocalMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, true, AxisConstraint::X, "DOLocalMoveX");
}
Tweener DOLocalMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, true, AxisConstraint::Y, "DOLocalMoveY");
}
Tweener DOLocalMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return MoveAxis(target, endValue, duration, snapping, true, AxisConstraint::Z, "DOLocalMoveZ");
}

Tweener DOAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    return AnchorPos(target, endValue, duration, snapping, AxisConstraint::None, "DOAnchorPos");
}
// The 0 for y is only a filler that the X constraint masks out. From (10, 20) to x = 50 the change
// is (40, 0), and y stays 20.
Tweener DOAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping) {
    return AnchorPos(target, Vector2(endValue, 0.0f), duration, snapping, AxisConstraint::X, "DOAnchorPosX");
}
Tweener DOAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping) {
    return AnchorPos(target, Vector2(0.0f, endValue), duration, snapping, AxisConstraint::Y, "DOAnchorPosY");
}
// Does not go through AnchorPos because the value is a Vector3 here: z is driven along with x and
// y.
Tweener DOAnchorPos3D(RectTransform* target, const Vector3& endValue, float duration, bool snapping) {
    Target<RectTransform> t(target, "DOAnchorPos3D");
    return Aim(DOTween::To<Vector3>([t] { return t->anchoredPosition3D(); },
                                    [t](Vector3 v) { t->SetAnchoredPosition3D(v); }, endValue, duration)
                   .SetOptions(snapping),
               t, target);
}
Tweener DOSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    Target<RectTransform> t(target, "DOSizeDelta");
    return Aim(DOTween::To<Vector2>([t] { return t->sizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); },
                                    endValue, duration)
                   .SetOptions(snapping),
               t, target);
}

Tweener DOScale(Transform* target, const Vector3& endValue, float duration) {
    Target<Transform> t(target, "DOScale");
    return Aim(DOTween::To<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                                    endValue, duration),
               t, target);
}
// Drives all three components to the same number, so a scale of (1, 3, 1) with endValue 2 ends at
// (2, 2, 2) and loses its proportions.
Tweener DOScale(Transform* target, float endValue, float duration) {
    return DOScale(target, Vector3(endValue, endValue, endValue), duration);
}
Tweener DOScaleX(Transform* target, float endValue, float duration) {
    return ScaleAxis(target, endValue, duration, AxisConstraint::X, "DOScaleX");
}
Tweener DOScaleY(Transform* target, float endValue, float duration) {
    return ScaleAxis(target, endValue, duration, AxisConstraint::Y, "DOScaleY");
}
Tweener DOScaleZ(Transform* target, float endValue, float duration) {
    return ScaleAxis(target, endValue, duration, AxisConstraint::Z, "DOScaleZ");
}

Tweener DORotate(Transform* target, const Vector3& endValue, float duration, RotateMode mode) {
    return Rotate(target, endValue, duration, mode, false, "DORotate");
}
Tweener DOLocalRotate(Transform* target, const Vector3& endValue, float duration, RotateMode mode) {
    return Rotate(target, endValue, duration, mode, true, "DOLocalRotate");
}

Sequence DOJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                bool snapping) {
    return Jump(target, endValue, jumpPower, numJumps, duration, snapping, false, "DOJump");
}
Sequence DOLocalJump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps,
                     float duration, bool snapping) {
    return Jump(target, endValue, jumpPower, numJumps, duration, snapping, true, "DOLocalJump");
}

Tweener DOPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato,
                        float elasticity, bool snapping) {
    Target<Transform> t(target, "DOPunchPosition");
    Tweener tween =
        DOTween::Punch([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, punch,
                       duration, vibrato, elasticity);
    // A duration <= 0 leaves a none handle, which has no options to set; Aim then returns it as it
    // is.
    if (tween) tween.SetOptions(snapping);
    return Aim(tween, t, target);
}
Tweener DOPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    Target<Transform> t(target, "DOPunchScale");
    return Aim(DOTween::Punch([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch,
                              duration, vibrato, elasticity),
               t, target);
}
// The punch is in degrees per axis, added on the local Euler angles and turned into a quaternion
// only in the setter.
Tweener DOPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato,
                        float elasticity) {
    Target<Transform> t(target, "DOPunchRotation");
    return Aim(DOTween::Punch([t] { return t->localEulerAngles(); },
                              [t](Vector3 v) { t->SetLocalRotation(Quaternion::Euler(v)); }, punch, duration,
                              vibrato, elasticity),
               t, target);
}

Tweener DOShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                        bool snapping, bool fadeOut) {
    Target<Transform> t(target, "DOShakePosition");
    Tweener tween = LocalVectorShake(
        target, duration, strength, vibrato, randomness, fadeOut, [t] { return t->localPosition(); },
        [t](Vector3 v) { t->SetLocalPosition(v); }, t);
    // LocalVectorShake takes no snapping, so it is set on the returned handle, which already has
    // its target; a none handle is left alone.
    if (tween) tween.SetOptions(snapping);
    return tween;
}
Tweener DOShakeScale(Transform* target, float duration, float strength, int vibrato, float randomness,
                     bool fadeOut) {
    Target<Transform> t(target, "DOShakeScale");
    return LocalVectorShake(
        target, duration, strength, vibrato, randomness, fadeOut, [t] { return t->localScale(); },
        [t](Vector3 v) { t->SetLocalScale(v); }, t);
}
Tweener DOShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    Target<Transform> t(target, "DOShakeRotation");
    return LocalVectorShake(
        target, duration, strength, vibrato, randomness, fadeOut, [t] { return t->localEulerAngles(); },
        [t](Vector3 v) { t->SetLocalRotation(Quaternion::Euler(v)); }, t);
}
Tweener DOShakeAnchorPos(RectTransform* target, float duration, float strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    Target<RectTransform> t(target, "DOShakeAnchorPos");
    // Shake works on Vector3, so the anchored position is widened for reading and the setter keeps
    // only x and y; a z value never reaches the rectangle.
    Tweener tween = DOTween::Shake([t] { return Vector3(t->anchoredPosition()); },
                                   [t](Vector3 v) { t->SetAnchoredPosition(Vector2(v.x, v.y)); }, duration,
                                   strength, vibrato, randomness, true, fadeOut);
    if (tween) tween.SetOptions(snapping);
    return Aim(tween, t, target);
}

namespace {

// The owner's colour accessors, refusing to run once the owner is gone.
template <typename V>
std::pair<std::function<V()>, std::function<void(V)>> Guarded(const Target<Object>& owner,
                                                              std::function<V()> getter,
                                                              std::function<void(V)> setter) {
    // An empty function is refused when the tween is made; otherwise it would throw
    // std::bad_function_call only when first invoked.
    if (!getter || !setter) throw std::invalid_argument("a colour tween needs a getter and a setter");
    // The caller's functions may reach the colour by a pointer of their own, so the owner is
    // checked before each call to them. Both lambdas take a copy of owner and outlive this call.
    return {[owner, getter = std::move(getter)] {
                owner.Check();
                return getter();
            },
            [owner, setter = std::move(setter)](V v) {
                owner.Check();
                setter(v);
            }};
}

}  // namespace

Tweener DOColor(Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
                const Color& endValue, float duration) {
    Target<Object> t(owner, "DOColor");
    auto [get, set] = Guarded(t, std::move(getter), std::move(setter));
    return Aim(DOTween::To<Color>(get, set, endValue, duration), t, owner);
}

Tweener DOFade(Object* owner, std::function<Color()> getter, std::function<void(Color)> setter,
               float endAlpha, float duration) {
    Target<Object> t(owner, "DOFade");
    auto [get, set] = Guarded(t, std::move(getter), std::move(setter));
    // The accessors carry the whole colour but only alpha is driven: fading (1, 0.5, 0, 1) to 0
    // ends at (1, 0.5, 0, 0).
    return Aim(DOTween::ToAlpha(get, set, endAlpha, duration), t, owner);
}

// The value is the alpha itself, so this is a plain float tween without a constraint; the accessor
// types select between the two DOFade overloads.
Tweener DOFade(Object* owner, std::function<float()> getter, std::function<void(float)> setter,
               float endAlpha, float duration) {
    Target<Object> t(owner, "DOFade");
    auto [get, set] = Guarded(t, std::move(getter), std::move(setter));
    return Aim(DOTween::To<float>(get, set, endAlpha, duration), t, owner);
}

// Pass the same object the shortcut was given, since that pointer is the key set by Aim; for
// DOColor and DOFade it is the owner. The same holds for the three calls below.
int DOKill(const Object* target, bool complete) {
    return DOTween::Kill(target, complete);
}
int DOComplete(const Object* target, bool withCallbacks) {
    return DOTween::Complete(target, withCallbacks);
}
int DOPause(const Object* target) {
    return DOTween::Pause(target);
}
int DOPlay(const Object* target) {
    return DOTween::Play(target);
}

}  // namespace slg::platform
