// Shortcut tweens on real scene objects: exact landing, one-axis moves, rotation paths, anchored
// positions, and safe mode when the object is destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenShortcuts.h"
#include "support/EngineFixture.h"

namespace slg::platform::testing {
namespace {

// Something with a colour, as an image or a label has.
class Tint : public Component {
  public:
    // The channels differ, so a fade that touched the colour, or a mix-up of channels, would show.
    // It is public because the tweens reach it through lambdas.
    Color color{1.0f, 0.5f, 0.25f, 1.0f};
};

// Fixture for shortcuts on real transforms. Each test gets an object at local (1, 2, 3) under a
// parent at (10, 0, 0), hence at (11, 2, 3) in the world, so that mixing up local and world space
// changes the result. Tests start shortcuts on transform(), advance time with TweenManager::Update
// or RunOut, and read the object back.
class TweenShortcutsTest : public slg::test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Starts from an empty tween library, so that counts of active tweens and safe mode
        // captures belong to the test alone.
        DOTween::Clear(true);
        parent_ = SceneObject::Create("parent");
        parent_->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        object_ = SceneObject::Create("object");
        object_->transform()->SetParent(parent_->transform(), false);
        object_->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    }
    void TearDown() override {
        // Tweens go first, while the objects they drive still exist; the engine fixture is torn
        // down after them.
        DOTween::Clear(true);
        EngineFixture::TearDown();
    }
    // Dereferences object_, so it must not be called once a test has destroyed the object and set
    // the pointer to null.
    Transform* transform() const { return object_->transform(); }
    // Runs frames of 1/30 s until nothing tweens any more (at most 10 s).
    static void RunOut() {
        // The frame limit makes a tween that fails to end show up as a failed check rather than a
        // hang. Durations need not fit the frame: one of 0.05 s ends in the second frame, at about
        // 0.067 s, so landing exactly depends on the overshoot being cut off.
        for (int i = 0; i < 300 && DOTween::TotalActiveTweens() > 0; ++i)
            TweenManager::Update(1.0f / 30.0f, 1.0f / 30.0f);
    }
    // Compares with plain equality on purpose: a tween has to end on the given value itself, not
    // close to it.
    static void ExpectExactly(const Vector3& actual, const Vector3& expected, const std::string& what) {
        EXPECT_EQ(actual.x, expected.x) << what;
        EXPECT_EQ(actual.y, expected.y) << what;
        EXPECT_EQ(actual.z, expected.z) << what;
    }

    SceneObject* parent_ = nullptr;
    SceneObject* object_ = nullptr;
};

}  // namespace

TEST_F(TweenShortcutsTest, TransformShortcutsLandExactlyOnTheirEndValues) {
    // start launches one shortcut and read fetches the property to compare, which need not be in
    // the space the shortcut works in.
    struct Case {
        const char* name;
        std::function<void(Transform*)> start;
        std::function<Vector3(Transform*)> read;
        Vector3 expected;
    };
    const Case cases[] = {
        {"DOLocalMove",
         [](Transform* t) {
             DOLocalMove(t, {0.3f, -0.7f, 5.1f}, 0.5f);
         },
         [](Transform* t) { return t->localPosition(); },
         {0.3f, -0.7f, 5.1f}},
        {"DOLocalMoveY keeps x and z",
         [](Transform* t) { DOLocalMoveY(t, 9.9f, 0.5f); },
         [](Transform* t) { return t->localPosition(); },
         {1.0f, 9.9f, 3.0f}},
        {"DOMove is in world space",
         [](Transform* t) {
             // The end is a world position, read back as a local one: 12.5 less the parent's 10
             // gives 2.5 on x.
             DOMove(t, {12.5f, 1.0f, 0.0f}, 0.5f);
         },
         [](Transform* t) { return t->localPosition(); },
         {2.5f, 1.0f, 0.0f}},
        {"DOMoveX",
         [](Transform* t) { DOMoveX(t, 20.0f, 0.4f); },
         [](Transform* t) { return t->position(); },
         {20.0f, 2.0f, 3.0f}},
        {"DOScale uniform",
         [](Transform* t) { DOScale(t, 0.85f, 0.05f); },
         [](Transform* t) { return t->localScale(); },
         {0.85f, 0.85f, 0.85f}},
        {"DOScaleX",
         [](Transform* t) { DOScaleX(t, 1.1f, 0.3f); },
         [](Transform* t) { return t->localScale(); },
         {1.1f, 1.0f, 1.0f}},
        {"DOPunchScale comes back",
         [](Transform* t) {
             // A punch swings around the start value and must end on it, so the expected scale is
             // the one set before the case, not the punch vector.
             DOPunchScale(t, {0.1f, 0.1f, 1.0f}, 0.1f, 10, 0.5f);
         },
         [](Transform* t) { return t->localScale(); },
         {1.0f, 1.0f, 1.0f}},
        {"DOPunchPosition comes back",
         [](Transform* t) {
             DOPunchPosition(t, {0.0f, 3.0f, 0.0f}, 0.6f);
         },
         [](Transform* t) { return t->localPosition(); },
         {1.0f, 2.0f, 3.0f}},
        {"DOShakePosition comes back",
         [](Transform* t) { DOShakePosition(t, 0.5f, 2.0f); },
         [](Transform* t) { return t->localPosition(); },
         {1.0f, 2.0f, 3.0f}},
        {"DOLocalJump lands",
         [](Transform* t) {
             // The hops are added on the way only; the object must land on the given point with no
             // height left over on y.
             DOLocalJump(t, {4.0f, 0.5f, -1.0f}, 2.0f, 2, 0.8f);
         },
         [](Transform* t) { return t->localPosition(); },
         {4.0f, 0.5f, -1.0f}},
    };
    for (const auto& c : cases) {
        // Every case changes the transform, so position and scale are put back before the tween
        // starts. The cases that come back to their start, and those that move one axis, rely on
        // these values.
        transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
        transform()->SetLocalScale(Vector3::one);
        c.start(transform());
        RunOut();
        ExpectExactly(c.read(transform()), c.expected, c.name);
    }
}

TEST_F(TweenShortcutsTest, RotationsTakeTheShortWayUnlessToldOtherwise) {
    transform()->SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
    // The short way from 10 to 350 is 20 degrees backwards through 0. The long way would be at 180
    // at half time.
    DOLocalRotate(transform(), {0.0f, 350.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(transform()->localRotation(), Quaternion::identity), 0.0f, 0.05f)
        << "halfway from 10 to -10 degrees is 0";
    RunOut();
    // Compares orientations by the angle between them, so 350 and -10 degrees count as the same.
    EXPECT_NEAR(Quaternion::Angle(transform()->localRotation(), Quaternion::Euler(0.0f, 350.0f, 0.0f)), 0.0f,
                0.05f);

    transform()->SetLocalEulerAngles(Vector3::zero);
    // FastBeyond360 takes the angles as given: half of 270 is 135. The short way would go 90
    // degrees backwards and be at -45.
    DOLocalRotate(transform(), {0.0f, 270.0f, 0.0f}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(transform()->localRotation(), Quaternion::Euler(0.0f, 135.0f, 0.0f)), 0.0f,
                0.05f);
    // Finishes this rotation before the next one starts, so that two tweens don't drive the same
    // object.
    RunOut();

    // With the parent turned by 90 degrees, a world rotation of 45 needs a local one of -45.
    // Treating the end value as local would leave the object at 135 in the world.
    parent_->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    DORotate(transform(), {0.0f, 45.0f, 0.0f}, 0.3f);
    RunOut();
    EXPECT_NEAR(Quaternion::Angle(transform()->rotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.0f,
                0.05f);
}

TEST_F(TweenShortcutsTest, RectangleShortcutsMoveTheAnchoredPosition) {
    auto* rect = object_->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({5.0f, -7.0f});
    DOAnchorPosY(rect, 120.3f, 0.3f);
    RunOut();
    // x must keep its 5, as the shortcut drives y alone.
    EXPECT_EQ(rect->anchoredPosition().x, 5.0f);
    EXPECT_EQ(rect->anchoredPosition().y, 120.3f);
    // OutBack runs past the end value and returns, so this also checks that nothing of the
    // overshoot remains. The size tween runs alongside on the same rectangle and ends earlier.
    DOAnchorPos(rect, {-1.5f, 2.5f}, 0.3f).SetEase(Ease::OutBack);
    DOSizeDelta(rect, {300.0f, 40.0f}, 0.2f);
    RunOut();
    EXPECT_EQ(rect->anchoredPosition().x, -1.5f);
    EXPECT_EQ(rect->anchoredPosition().y, 2.5f);
    EXPECT_EQ(rect->sizeDelta().x, 300.0f);
    DOAnchorPos3D(rect, {1.0f, 2.0f, 3.5f}, 0.2f);
    // The shake outlasts the move, 0.3 s against 0.2 s, on the same rectangle. The check is on z
    // alone, which must still hold the move's end value.
    DOShakeAnchorPos(rect, 0.3f, 10.0f);
    RunOut();
    EXPECT_EQ(rect->anchoredPosition3D().z, 3.5f);
}

TEST_F(TweenShortcutsTest, ColoursFadeOnTheirOwner) {
    auto* tint = object_->AddComponent<Tint>();
    // The first argument is the owner whose life the tween is tied to; the getter and setter do
    // the actual reading and writing.
    DOFade(
        tint, [tint] { return tint->color; }, [tint](Color c) { tint->color = c; }, 0.0f, 0.25f);
    RunOut();
    EXPECT_EQ(tint->color.a, 0.0f);
    EXPECT_EQ(tint->color.g, 0.5f) << "a fade leaves the colour";
    DOColor(
        tint, [tint] { return tint->color; }, [tint](Color c) { tint->color = c; },
        Color(0.1f, 0.2f, 0.3f, 0.4f), 0.25f);
    RunOut();
    EXPECT_EQ(tint->color.b, 0.3f);
    EXPECT_EQ(tint->color.a, 0.4f);
}

TEST_F(TweenShortcutsTest, DestroyingTheObjectStopsItsTweensInSafeMode) {
    int callbacks = 0;
    // One counter serves completion and kill, so a final count of 0 rules out both for the tweens
    // below.
    auto count = [&callbacks] { ++callbacks; };
    DOLocalMove(transform(), {5.0f, 5.0f, 5.0f}, 1.0f).OnComplete(count).OnKill(count);
    DOLocalJump(transform(), {0.0f, 0.0f, 9.0f}, 1.0f, 1, 1.0f).OnComplete(count).OnKill(count);
    auto* tint = object_->AddComponent<Tint>();
    // This tween belongs to the component rather than the transform, and must stop as well when
    // the object is destroyed.
    DOFade(
        tint, [tint] { return tint->color; }, [tint](Color c) { tint->color = c; }, 0.0f, 1.0f)
        .OnKill(count);
    TweenManager::Update(0.1f, 0.1f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 3);

    Object::DestroyImmediate(object_);
    object_ = nullptr;
    // The tweens notice the loss on the next update, not at the destruction itself.
    TweenManager::Update(0.1f, 0.1f);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(DOTween::SafeModeCaptures(), 3);
    // Three tweens were captured, yet the warning is logged once.
    EXPECT_EQ(log_->Messages(LogType::Warning).size(), 1u);
}

TEST_F(TweenShortcutsTest, WithoutSafeModeADestroyedTargetThrowsFromTheFrame) {
    DOTween::useSafeMode = false;
    DOLocalMove(transform(), {5.0f, 5.0f, 5.0f}, 1.0f);
    // This frame runs with the object still there, so the tween is already under way when its
    // target disappears.
    TweenManager::Update(0.1f, 0.1f);
    Object::DestroyImmediate(object_);
    object_ = nullptr;
    EXPECT_THROW(TweenManager::Update(0.1f, 0.1f), TweenTargetDestroyed);
    // A null target is refused when the tween is created, before any frame and regardless of the
    // safe mode setting made above.
    EXPECT_THROW(DOMove(nullptr, Vector3::zero, 1.0f), std::invalid_argument);
}

TEST_F(TweenShortcutsTest, DOKillStopsOnlyTheObjectsOwnTweens) {
    SceneObject* other = SceneObject::Create("other");
    DOLocalMove(transform(), {5.0f, 0.0f, 0.0f}, 1.0f);
    DOScale(transform(), 2.0f, 1.0f);
    DOLocalMove(other->transform(), {5.0f, 0.0f, 0.0f}, 1.0f);
    TweenManager::Update(0.5f, 0.5f);
    // Kill returns how many tweens it stopped: the move and the scale of this transform, but not
    // the move of the other one.
    EXPECT_EQ(DOKill(transform()), 2);
    EXPECT_EQ(DOTween::TotalActiveTweens(), 1);
    // Without the complete flag the scale stays where the half-way frame left it. With the flag,
    // used below, it jumps to its end value of 3.
    EXPECT_NE(transform()->localScale().x, 2.0f);
    DOScale(transform(), 3.0f, 1.0f);
    EXPECT_EQ(DOKill(transform(), true), 1);
    EXPECT_EQ(transform()->localScale().x, 3.0f);
    // Shortcuts register the transform as their target, so the general Kill finds the remaining
    // tween by the same pointer.
    EXPECT_EQ(DOTween::Kill(other->transform()), 1);
}

}  // namespace slg::platform::testing

namespace slg::platform::testing {

// The frame loop itself steps the tweens: no test hand-pumping, scaled and unscaled time kept apart.
TEST_F(TweenShortcutsTest, FrameLoopStepsTweensWithScaledAndUnscaledTime) {
    Time::SetTimeScale(0.5f);
    DOLocalMoveX(transform(), 5.0f, 1.0f);
    DOScale(transform(), Vector3{2.0f, 2.0f, 2.0f}, 1.0f).SetUpdate(true);
    // Step here comes from the engine fixture and runs whole frames, unlike the direct
    // TweenManager calls in the tests above. Ten frames make 1 s of real time but 0.5 s of scaled
    // time.
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_EQ(transform()->localScale().x, 2.0f);  // one real second: unscaled tween done
    EXPECT_GT(transform()->localPosition().x, 1.0f);
    EXPECT_LT(transform()->localPosition().x, 5.0f);  // half a scaled second: still moving
    // Twenty frames would bring scaled time just to 1 s; the extra one, 21 * 0.1 * 0.5 = 1.05,
    // keeps rounding from leaving the move unfinished.
    for (int i = 0; i < 11; ++i) Step(0.1);
    EXPECT_EQ(transform()->localPosition().x, 5.0f);
    // The time scale is static and would otherwise carry over into whatever runs next.
    Time::SetTimeScale(1.0f);
}

}  // namespace slg::platform::testing
