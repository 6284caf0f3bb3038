// March badges and route stripes: ellipse placement, the show animation's steps, swings the short
// way round with their reports, fading of the badge's parts, and the stripe's angle and scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MapUnitsFixture.h"
#include "mapunits/MapLine.h"
#include "mapunits/UpdateMapUintUI.h"
#include "mapunits/UpdateTeamUI.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Transform.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::SpriteRenderer;
using platform::Vector3;

// The function names are the ones the badge calls when a show or a swing finishes. Each leaves its
// own word, so a test can tell which animation reported and how often.
const char* const kBadge = R"(
    function ShowIconCbk() seen[#seen + 1] = 'shown' end
    function ChangeIconDegreeCbk() seen[#seen + 1] = 'swung' end
)";

class MarchBadgeTest : public test::MapUnitsFixture {
  protected:
    void SetUp() override {
        MapUnitsFixture::SetUp();
        Scripts({{"Badge.lua", kBadge}});
        SceneObject* unit = SceneObject::Create("unit");
        // The unit stays inactive until its behaviour, children and badge node are in place, so
        // nothing wakes half configured. The script bundle is already written by then, and the
        // line is attached only after activation.
        unit->SetActive(false);
        unit->AddComponent<LuaBehaviour>()->luaScriptName = "Badge";
        badgeNode_ = Child("badge", unit);
        iconSprite_ = Child("icon", badgeNode_)->AddComponent<SpriteRenderer>();
        SceneObject* hidden = Child("name", badgeNode_);
        name_ = hidden->AddComponent<platform::TextMesh>();
        hidden->SetActive(false);  // faded too
        line_ = Child("line", unit);
        lineSprite_ = line_->AddComponent<SpriteRenderer>();
        // In sliced mode the sprite's size sets its drawn extent without scaling the transform.
        // The badge changes the length in y, and the width of 0.1 has to survive that.
        lineSprite_->SetDrawMode(platform::SpriteDrawMode::Sliced);
        lineSprite_->SetSize({0.1f, 1.0f});
        line_->SetActive(false);
        badge_ = unit->AddComponent<UpdateTeamUI>();
        badge_->iconAndNameNode = platform::Ref<SceneObject>(badgeNode_);
        unit->SetActive(true);
        badge_->SetIconLine(line_);
    }
    Vector3 BadgeAt() const { return badgeNode_->transform()->localPosition(); }
    // Runs frames of one tick each until the running animation ends (or the limit); returns the ticks.
    int RunTicks(int limit = 1000) {
        int ticks = 0;
        while (badge_->GetIsMovingIcon() && ticks < limit) {
            // A step is at least 0.02 s, so time moves on even when dTime is zero. The limit ends
            // the loop if an animation never stops, and the tick count then exposes it.
            Step(std::max(badge_->dTime, 0.02f));
            ++ticks;
        }
        return ticks;
    }

    UpdateTeamUI* badge_ = nullptr;
    SceneObject* badgeNode_ = nullptr;
    SpriteRenderer* iconSprite_ = nullptr;
    platform::TextMesh* name_ = nullptr;
    SceneObject* line_ = nullptr;
    SpriteRenderer* lineSprite_ = nullptr;
};

TEST_F(MarchBadgeTest, TheBadgeSitsOnAnEllipseWithTheLinePointingAtIt) {
    // The horizontal half axis is 1.414 times the radius and the vertical one is the radius
    // itself. With radius 2, 90 degrees gives (0, 2) and 0 degrees gives (2.828, 0).
    badge_->iconRadius = 2;
    badge_->UpdateIconAndLinePos(90);
    EXPECT_EQ(BadgeAt(), Vector3(0, 2, 0));
    badge_->UpdateIconAndLinePos(0);
    EXPECT_EQ(BadgeAt(), Vector3(2 * 1.414f, 0, 0));
    EXPECT_TRUE(line_->activeSelf());
    // The line is as long as the badge is far from the centre, so it changes with the angle even
    // at a fixed radius.
    EXPECT_FLOAT_EQ(lineSprite_->size().y, 2 * 1.414f);
    EXPECT_FLOAT_EQ(lineSprite_->size().x, 0.1f);
    // The line hangs along -y unturned; it is turned so that -y points at the badge.
    const Vector3 pointing = line_->transform()->localRotation() * Vector3(0, -1, 0);
    EXPECT_EQ(pointing, Vector3(1, 0, 0));
    // In these cases the turn is zero or negative, clockwise from straight down: left is -90, up
    // is -180 and right is -270 rather than 90.
    struct Case {
        Vector3 at;
        float turn;
    } cases[] = {{{0, -1, 0}, 0}, {{-1, 0, 0}, -90}, {{1, 0, 0}, -270}, {{0, 1, 0}, -180}};
    for (const Case& c : cases)
        EXPECT_NEAR(MarchBadge::LineTurn(c.at), c.turn, 1e-3) << c.at.x << "," << c.at.y;
}

TEST_F(MarchBadgeTest, ShowIconGrowsAndFadesInByTicksThenReports) {
    // The show lasts 0.05 s and starts at alpha 0.3. A tick of 0.02 s advances the progress by
    // 0.02 / 0.05 = 0.4.
    badge_->ShowIcon(90, Vector3(2, 2, 2), 0.05f, 0.3f);
    EXPECT_TRUE(badge_->GetIsMovingIcon());
    EXPECT_EQ(BadgeAt(), Vector3());
    std::vector<float> ts, alphas;
    for (int i = 0; i < 3; ++i) {
        Step(0.02);
        // Dividing by the final scale of 2 turns the scale back into the progress.
        ts.push_back(badgeNode_->transform()->localScale().x / 2);
        alphas.push_back(iconSprite_->color().a);
    }
    EXPECT_NEAR(ts[0], 0.4f, 1e-5);
    EXPECT_NEAR(ts[1], 0.8f, 1e-5);
    EXPECT_NEAR(ts[2], 1.2f, 1e-5);  // the last tick overshoots
    // Alpha runs from the start value to 1 with the progress: 0.3 + 0.4 * 0.7 = 0.58 after the
    // first tick.
    EXPECT_NEAR(alphas[0], 0.3f + 0.4f * 0.7f, 1e-5);
    EXPECT_NEAR(name_->color.a, 0.3f + 1.2f * 0.7f, 1e-5);
    EXPECT_NEAR(line_->transform()->localScale().y, 1.2f, 1e-5);
    // The fourth tick sets the exact final scale and alpha, which removes the overshoot of 1.2,
    // places the badge at its angle and only then counts as finished.
    Step(0.02);
    EXPECT_EQ(BadgeAt(), Vector3(0, 1, 0));
    EXPECT_EQ(badgeNode_->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(iconSprite_->color().a, 1.0f);
    EXPECT_EQ(lineSprite_->color().a, 1.0f);
    EXPECT_FALSE(badge_->GetIsMovingIcon());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"shown"}));
}

TEST_F(MarchBadgeTest, SwingsGoTheShortWayRound) {
    // The end is stored as start plus signed span and may leave the range 0 to 360, so that the
    // motion never jumps at the seam. From 200 to 10 is -190 the direct way, so the swing goes
    // +170 and ends at 370. From 10 to 200 it goes -170 and ends at -160. Exactly 180 keeps its
    // positive direction.
    struct Case {
        float from, to, end, direction, span;
    } cases[] = {{350, 10, 370, 1, 20}, {10, 350, -10, -1, 20}, {0, 180, 180, 1, 180},
                 {90, 30, 30, -1, 60},  {200, 10, 370, 1, 170}, {10, 200, -160, -1, 170}};
    for (const Case& c : cases) {
        badge_->ChangeIconDegree(c.from, c.to);
        EXPECT_FLOAT_EQ(badge_->endDegree, c.end) << c.from << "->" << c.to;
        // Half a turn takes 2 s and shorter swings take their share: 20 degrees take 20 / 180 * 2
        // = 0.222 s.
        EXPECT_FLOAT_EQ(badge_->_moveTime, c.span / 180 * 2) << c.from << "->" << c.to;
        EXPECT_GT(badge_->_moveStep * c.direction, 0.0f) << c.from << "->" << c.to;
    }
    badge_->ChangeIconDegree(350, 10);
    const int ticks = RunTicks();
    // 0.222 s holds 11 whole ticks of 0.02 s, so the expected count is 11 + 2 = 13: twelve ticks
    // that move and one that finishes.
    EXPECT_EQ(ticks, static_cast<int>(std::floor((20.0f / 180 * 2) / 0.02f)) + 2);
    // The twelve moves add up to the full 20 degrees, so the running angle ends at 370 without
    // rounding short of the target.
    EXPECT_FLOAT_EQ(badge_->startDegree, 350 + 20.0f * (ticks - 1) / (ticks - 1));
    // Swing angle 370 (= 10) counts clockwise from the top: the ellipse point at 80 degrees.
    EXPECT_EQ(BadgeAt(), badge_->EllipsePoint(80));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"swung"}));
}

TEST_F(MarchBadgeTest, AZeroSwingEndsOnItsFirstTickAndNotANumberDoesNothing) {
    // A swing with no distance still runs as an animation and reports, so a script waiting for the
    // callback is not left hanging.
    badge_->ChangeIconDegree(45, 45);
    EXPECT_EQ(RunTicks(), 1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"swung"}));
    // With a target that is not a number, no animation starts, and the list below still holds only
    // the earlier report.
    badge_->ChangeIconDegree(45, std::nanf(""));
    EXPECT_FALSE(badge_->GetIsMovingIcon());
    Step(0.02);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"swung"}));
}

TEST_F(MarchBadgeTest, AStartedAnimationReplacesTheRunningOneAndResetStopsIt) {
    // The one-second show is cut off after a single frame. Were its repeating call still active
    // beside the swing, "shown" would turn up in the list.
    badge_->ShowIcon(0, Vector3(1, 1, 1), 1.0f, 0);
    Step(0.02);
    badge_->ChangeIconDegree(0, 90);
    RunTicks();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"swung"}));  // the show never reported
    badge_->ChangeIconDegree(0, 90);
    Step(0.02);
    badge_->Reset();
    EXPECT_FALSE(badge_->GetIsMovingIcon());
    // A swing of 90 degrees takes 1 s, and these 100 frames cover 2 s, so one that had survived
    // Reset would have reported by now.
    for (int i = 0; i < 100; ++i) Step(0.02);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"swung"}));
}

TEST_F(MarchBadgeTest, ATickTooShortToRepeatStillAnimates) {
    badge_->dTime = 0.0f;
    badge_->ChangeIconDegree(0, 1.8f);  // 0.02 s of swing, in ticks of the shortest length
    EXPECT_TRUE(badge_->GetIsMovingIcon());
    // A repeating call fires at most once a frame.
    const int ticks = RunTicks();
    // The swing is cut into about twenty very short ticks, but each frame of 0.02 s fires only one
    // of them. It therefore takes about twenty frames rather than one. The range leaves room for
    // rounding in the tick count.
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 22);
    // A swing angle becomes an ellipse angle as 90 minus the swing angle.
    EXPECT_EQ(BadgeAt(), badge_->EllipsePoint(90 - 1.8f));
}

TEST_F(MarchBadgeTest, TheCanvasBadgeFadesItsGroupAndImagesAndReportsNothing) {
    SceneObject* unit = SceneObject::Create("canvas unit");
    auto* ui = unit->AddComponent<UpdateMapUintUI>();
    EXPECT_EQ(ui->iconRadius, 100.0f);
    SceneObject* group = Child("group", unit);
    ui->iconNameGroupTransform = platform::Ref<platform::Transform>(group->transform());
    ui->iconNameCanvasGroup =
        platform::Ref<platform::CanvasGroup>(group->AddComponent<platform::CanvasGroup>());
    ui->iconSpr = platform::Ref<platform::Image>(Child("icon", group)->AddComponent<platform::Image>());
    // A show of 0.04 s advances by half per 0.02 s tick. From alpha 0.5 the first tick gives 0.5 +
    // 0.5 * 0.5 = 0.75, for the group and for the image alike.
    ui->ShowIcon(45, Vector3(1, 1, 1), 0.04f, 0.5f);
    EXPECT_TRUE(log_->Contains("ShowIcon iconFinalDegree = 45"));
    Step(0.02);
    EXPECT_NEAR(ui->iconNameCanvasGroup->alpha(), 0.75f, 1e-5);
    EXPECT_NEAR(ui->iconSpr->color().a, 0.75f, 1e-5);
    Step(0.02);
    // The second tick reaches full progress, and it takes this third one to end the animation.
    Step(0.02);
    EXPECT_FALSE(ui->GetIsMovingIcon());
    EXPECT_EQ(ui->iconNameCanvasGroup->alpha(), 1.0f);
    ui->ChangeIconDegree(10, 20);
    EXPECT_TRUE(log_->Contains("ChangeIconDegree fromDegree = 10, toDegree = 20"));
    EXPECT_TRUE(Seen().empty());
}

class MapLineTest : public test::MapUnitsFixture {
  protected:
    MapLine* Stripe() {
        SceneObject* object = SceneObject::Create("stripe");
        // The object wakes only once its renderer has a material and the MapLine has been added.
        // Each stripe gets a material of its own, so scaling and scrolling do not carry over
        // between tests.
        object->SetActive(false);
        auto* renderer = object->AddComponent<platform::MeshRenderer>();
        renderer->SetSharedMaterial(
            platform::AssetRef<platform::Material>(std::make_shared<platform::Material>("stripe", "Route")));
        auto* line = object->AddComponent<MapLine>();
        object->SetActive(true);
        return line;
    }
};

TEST_F(MapLineTest, TheAngleFollowsTheSegmentsDirection) {
    MapLine* line = Stripe();
    // The angle is measured in the ground plane from +z towards +x. Behind the start it is
    // continued from 180 instead of wrapping: (-3, 0, -3) gives 225, not -135, while (-3, 0, 3)
    // gives -45.
    struct Case {
        Vector3 end;
        float angle;
    } cases[] = {
        {{0, 0, 5}, 0},    {{5, 0, 0}, 90},    {{-5, 0, 0}, -90}, {{0, 0, -5}, 180}, {{3, 0, 3}, 45},
        {{-3, 0, 3}, -45}, {{-3, 0, -3}, 225}, {{3, 0, -3}, 135}, {{0, 7, 0}, 0}};  // no length in the ground
                                                                                    // plane: no angle
    for (const Case& c : cases) {
        line->startPos = Vector3();
        line->endPos = c.end;
        EXPECT_NEAR(line->CalLineAngle(), c.angle, 1e-3) << c.end.x << "," << c.end.z;
    }
}

TEST_F(MapLineTest, SetLineCoversTheSegmentAndTheStripeScrollsWithinBounds) {
    MapLine* line = Stripe();
    // The segment is 4 long. That gives 8 texture repeats, a z scale of 0.4, and a centre at z = 1
    // + 2 = 3, since the stripe extends both ways from its position.
    line->SetLine({1, 0, 1}, {1, 0, 5});
    platform::Transform* t = line->transform();
    EXPECT_FLOAT_EQ(t->localScale().z, 0.05f * 8);
    EXPECT_NEAR(t->eulerAngles().y, 0.0f, 1e-3);
    EXPECT_EQ(t->position(), Vector3(1, 0, 3));  // moved half the length along its forward axis
    EXPECT_EQ(line->material->mainTextureScale(), platform::Vector2(1, 8));
    EXPECT_TRUE(line->isMove);
    Step(0.02);
    // One frame of 0.02 s scrolls by 0.01, which is 0.5 per second.
    EXPECT_NEAR(line->material->mainTextureOffset().y, 0.01f, 1e-6);
    // Far more frames than it takes to reach the reset offset: the offset starts over.
    line->resetOffset = platform::Vector2(0, 0.5f);
    float highest = 0;
    // At 0.01 a frame the offset reaches 0.5 in about 50 frames, so 300 frames pass the reset
    // several times. The two bounds check that it starts over no more than about a step late and
    // does not reset early.
    for (int i = 0; i < 300; ++i) {
        Step(0.02);
        highest = std::max(highest, line->material->mainTextureOffset().y);
    }
    EXPECT_LT(highest, 0.52f);
    EXPECT_GT(highest, 0.49f);
}

}  // namespace
}  // namespace slg
