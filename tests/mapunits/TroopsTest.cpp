// Troops and heroes: hero facings, the formation, a team walking a navigation path with turns at its
// corners, tapping the ground to send it, dragging over the floor, footprints, the city effect and
// the spin.
#include <gtest/gtest.h>

#include "MapUnitsFixture.h"
#include "mapunits/CircleRun.h"
#include "mapunits/CityEffect.h"
#include "mapunits/DragObject.h"
#include "mapunits/FootPrint.h"
#include "mapunits/Hero.h"
#include "mapunits/Team.h"
#include "mapunits/WalkTo.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Transform.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::SpriteRenderer;
using platform::Vector3;

// The tests build their scenes by hand and move time forward with Step, so anything that happens
// per frame shows up only after a Step has run. MakeTeam, TopCamera and Press are independent of
// each other; a tap on the ground needs all three.
class TroopsTest : public test::MapUnitsFixture {
  protected:
    // A team whose leader carries the navigation agent, on a floor from -20 to 20.
    Team* MakeTeam(bool openFloor = true) {
        // Skipped when a test lays its own floor: this 40 by 40 square would otherwise offer a
        // straight way across any bend.
        if (openFloor)
            platform::NavMesh::AddPolygon({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}});
        SceneObject* object = SceneObject::Create("team");
        // Kept inactive while the components and references are put in place, so the team's
        // start-up code first runs with all of them set.
        object->SetActive(false);
        SceneObject* leader = Child("leader", object);
        SceneObject* heroes = Child("heroes", leader);
        SceneObject* centre = Child("centre", object);
        SceneObject* hero = SceneObject::Create("hero template");
        hero->AddComponent<SpriteRenderer>();
        hero->AddComponent<Hero>();
        hero->SetActive(false);  // a template: its copies are activated
        Child("old", heroes);    // replaced by the formation
        auto* team = object->AddComponent<Team>();
        team->pFHero = platform::Ref<SceneObject>(hero);
        team->nHeroes = platform::Ref<platform::Transform>(heroes->transform());
        team->nLeader = platform::Ref<platform::Transform>(leader->transform());
        team->nCenter = platform::Ref<platform::Transform>(centre->transform());
        team->navAgent =
            platform::Ref<platform::NavMeshAgent>(leader->AddComponent<platform::NavMeshAgent>());
        object->SetActive(true);
        // One frame lets the team build its formation, so callers can read heroes straight away.
        Step(0.02);
        return team;
    }
    // A camera 10 above the origin looking straight down, tagged as the main one.
    static void TopCamera() {
        SceneObject* object = SceneObject::Create("camera");
        object->SetTag("MainCamera");
        object->transform()->SetPosition({0, 10, 0});
        // A pitch of 90 degrees turns the view from +z to straight down.
        object->transform()->SetEulerAngles({90, 0, 0});
        object->AddComponent<platform::Camera>();
    }
    // The pointer sits at the middle of the screen, so under TopCamera the ray runs down the y
    // axis and hits the ground at x 0, z 0. The button state stays as fed until the next call, and
    // components see it on the next Step.
    static void Press(bool pressed) {
        platform::Input::FeedMousePosition({static_cast<float>(platform::Screen::width()) / 2,
                                            static_cast<float>(platform::Screen::height()) / 2});
        platform::Input::FeedMouseButton(0, pressed);
    }
};

TEST_F(TroopsTest, HeroFacingsAndMirroring) {
    Hero* hero = SceneObject::Create("hero")->AddComponent<Hero>();
    hero->spr = platform::Ref<SpriteRenderer>(hero->gameObject()->AddComponent<SpriteRenderer>());
    // In these cases the size of the angle picks the index and its sign the mirroring: near 0
    // gives 6, 45 gives 0, 90 gives 8, 135 gives 2 and near 180 gives 4. So 170 and -180 share
    // index 4, but only the positive angle is flipped.
    struct Case {
        float d;
        int index;
        bool mirrored;
    } cases[] = {{-45, 0, false}, {135, 2, true}, {10, 6, true},
                 {-90, 8, false}, {170, 4, true}, {-180, 4, false}};
    for (const Case& c : cases) {
        hero->UpdateDir(c.d);
        EXPECT_EQ(hero->DirIndex, c.index) << c.d;
        EXPECT_EQ(hero->spr->flipX(), c.mirrored) << c.d;
    }
    // 200 lies outside -180 to 180 and matches no facing; the index left by the last case, 4, has
    // to survive.
    hero->UpdateDir(200);
    EXPECT_EQ(hero->DirIndex, 4);  // kept
}

TEST_F(TroopsTest, TheFormationHasFiveRowsAroundTheLeader) {
    // The arguments are row, place in the row and number of heroes in that row. A row is centred
    // on x 0 with 0.5 between neighbours, so four heroes stand at -0.75, -0.25, 0.25 and 0.75.
    EXPECT_EQ(Team::FormationPlace(0, 0, 1), Vector3(0, 0.4f, -1));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Team::FormationPlace(4, j, 4), Vector3(-0.75f + 0.5f * static_cast<float>(j), 0.4f, 1));
    Team* team = MakeTeam();
    ASSERT_EQ(team->heroes.size(), 17u);
    // Exactly 17 children also shows that the "old" placeholder is gone, since it would make 18.
    EXPECT_EQ(team->nHeroes->childCount(), 17);
    EXPECT_EQ(team->heroes[0]->initPos, Vector3(0, 0.4f, -1));
    EXPECT_EQ(team->heroes[16]->transform()->localPosition(), Vector3(0.75f, 0.4f, 1));
    EXPECT_EQ(team->nCenter->localPosition(), Vector3(0, 0, 2.3f));
    // The agent moves the leader without rotating it; the direction of travel is kept in toDegree
    // instead.
    EXPECT_FALSE(team->navAgent->updateRotation);
}

TEST_F(TroopsTest, TheTeamWalksItsPathAndTurnsAtCorners) {
    // An L-shaped floor: the way from one arm to the other bends at the corner.
    platform::NavMesh::AddPolygon({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    // Both arms share a full edge with the corner square, which is what joins the three polygons
    // into one walkable floor.
    platform::NavMesh::AddPolygon({{2, 0, 0}, {10, 0, 0}, {10, 0, 2}, {2, 0, 2}});
    platform::NavMesh::AddPolygon({{0, 0, 2}, {2, 0, 2}, {2, 0, 10}, {0, 0, 10}});
    Team* team = MakeTeam(false);
    team->nLeader->SetPosition({9, 0, 1});
    team->MoveTo({1, 0, 9});
    ASSERT_TRUE(team->goMoving);
    // At least one bend is needed for the turning checks below to mean anything.
    ASSERT_GE(team->path.corners.size(), 3u);
    float length = 0;
    for (size_t i = 1; i < team->path.corners.size(); ++i)
        length += Vector3::Distance(team->path.corners[i - 1], team->path.corners[i]);
    // Allows two seconds for each unit of path plus half a second of slack: 14 units get about 285
    // frames of 0.1 seconds. A team slower than about half a unit per second would not arrive in
    // time.
    const int frames = static_cast<int>((2 * length + 0.5f) / 0.1f);
    for (int i = 0; i < frames; ++i) Step(0.1);
    EXPECT_EQ(team->nLeader->position(), Vector3(1, 0, 9));
    EXPECT_FALSE(team->goMoving);
    // Each waypoint logs its index, so the first and the last index together show that the
    // callback ran from start to end; with three corners these are 0 and 2.
    EXPECT_TRUE(log_->Contains("Loop ========================0"));
    EXPECT_TRUE(
        log_->Contains("Loop ========================" + std::to_string(team->path.corners.size() - 1)));
    // The last leg runs along +z: a facing of 180 from (0, 0, -1).
    EXPECT_NEAR(std::fabs(team->toDegree), 180.0f, 1.0f);
    EXPECT_FALSE(team->heroes[0]->isMoving);  // stopped with the team
}

// MyCallback(i) turns the team towards corner i + 1. With two corners, index 1 has no next corner
// and index 5 is out of range, so both must leave toDegree at 12.
TEST_F(TroopsTest, AWaypointPastTheLastCornerChangesNothing) {
    Team* team = MakeTeam();
    team->path.corners = {{0, 0, 0}, {1, 0, 0}};
    team->toDegree = 12;
    team->MyCallback(1);
    team->MyCallback(5);
    EXPECT_EQ(team->toDegree, 12.0f);
    team->MyCallback(0);
    EXPECT_NEAR(team->toDegree, -90.0f, 1e-3);  // (1, 0, 0) from (0, 0, -1) about up
}

TEST_F(TroopsTest, PressingAndReleasingOnTheGroundSendsTheTeam) {
    TopCamera();
    SceneObject* floor = SceneObject::Create("floor");
    floor->SetLayer(10);
    // The box only catches the pointer's ray; the walk itself uses the navigation floor laid by
    // MakeTeam.
    floor->AddComponent<platform::BoxCollider>()->SetSize({40, 0.1f, 40});
    Team* team = MakeTeam();
    auto* walk = SceneObject::Create("walk")->AddComponent<WalkTo>();
    walk->team = platform::Ref<Team>(team);
    // Moved away from the point that will be tapped, so the team has somewhere to go.
    team->nLeader->SetPosition({5, 0, 5});
    Press(true);
    Step(0.02);
    EXPECT_TRUE(walk->isDragging);
    EXPECT_NEAR(walk->pos.x, 0.0f, 1e-3);
    // Pressing only records the point; the order to walk is given on release.
    EXPECT_FALSE(team->goMoving);
    Press(false);
    Step(0.02);
    EXPECT_FALSE(walk->isDragging);
    EXPECT_TRUE(team->goMoving);
}

TEST_F(TroopsTest, DraggingFollowsOnlyTheFloor) {
    TopCamera();
    SceneObject* floor = SceneObject::Create("floor");
    floor->SetLayer(11);
    floor->AddComponent<platform::BoxCollider>()->SetSize({40, 0.1f, 40});
    auto* drag = SceneObject::Create("dragged")->AddComponent<DragObject>();
    drag->transform()->SetPosition({5, 0, 5});
    Press(true);
    Step(0.02);
    EXPECT_FALSE(drag->isDragging);  // not tagged "Floor"
    floor->SetTag("Floor");
    // The button is still down from before, so the new tag alone makes the drag begin.
    Step(0.02);
    EXPECT_TRUE(drag->isDragging);
    // The object is held at a height of 1.3, well above the floor's top face at 0.05, while x
    // follows the pointer from 5 to 0.
    EXPECT_NEAR(drag->transform()->position().y, 1.3f, 1e-5);
    EXPECT_NEAR(drag->transform()->position().x, 0.0f, 1e-3);
    Press(false);
    Step(0.02);
    EXPECT_FALSE(drag->isDragging);
    EXPECT_TRUE(log_->Contains("create drag object ...."));
}

TEST_F(TroopsTest, FootprintsFadeForAboutTwoSecondsAndThePoolStaysBounded) {
    Packaged("pf", {{"FootPoint.prefab",
                     test::ToBytes(R"({"name": "FootPoint", "components": [{"type": "SpriteRenderer"}]})")}});
    auto* prints = SceneObject::Create("prints")->AddComponent<FootPrint>();
    SceneObject* walker = SceneObject::Create("walker");
    walker->transform()->SetLocalPosition({1, 0, 1});
    Step(0.01);
    prints->GetFootPrint(walker, 2, 90);
    ASSERT_EQ(prints->fadeFP.size(), 1u);
    SpriteRenderer* first = prints->fadeFP.front().get();
    EXPECT_EQ(first->transform()->localPosition(), Vector3(1, 0, 1) + Vector3(0, 0, -0.004f));
    int ticks = 0;
    // The limit of 100 ticks ends the loop if a footprint never fades; the expected count is 2
    // seconds / 0.04 = 50.
    while (!prints->fadeFP.empty() && ticks < 100) {
        Step(0.04);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 50, 1);
    EXPECT_EQ(prints->fpPool.size(), 1u);
    // The pointer is still good here because a faded footprint goes to fpPool instead of being
    // destroyed.
    EXPECT_EQ(first->color().a, 0.0f);
    // Two footprints every tick for ten seconds: the lists never hold more than two seconds' worth.
    size_t most = 0;
    for (int i = 0; i < 250; ++i) {
        prints->GetFootPrint(walker, 1, 0);
        prints->GetFootPrint(walker, 2, 0);
        Step(0.04);
        most = std::max(most, prints->fadeFP.size() + prints->fpPool.size());
    }
    // Two footprints for each of 50 ticks make 100, and 104 leaves two ticks of slack. If new
    // footprints were not taken from fpPool, the sum would climb to about 500.
    EXPECT_LE(most, 104u);
}

TEST_F(TroopsTest, CleaningSkipsDestroyedFootprintsAndReturnsTheRest) {
    Packaged("pf", {{"FootPoint.prefab",
                     test::ToBytes(R"({"name": "FootPoint", "components": [{"type": "SpriteRenderer"}]})")}});
    auto* prints = SceneObject::Create("prints")->AddComponent<FootPrint>();
    SceneObject* walker = SceneObject::Create("walker");
    for (int i = 0; i < 3; ++i) prints->GetFootPrint(walker, 1, 0);
    platform::Object::Destroy(prints->fadeFP.front()->gameObject());
    // Lets the destruction take effect, so that fadeFP holds a dead reference when cleaning
    // starts.
    Step(0.01);
    prints->CleanFootPrint();
    EXPECT_TRUE(prints->fadeFP.empty());
    EXPECT_EQ(prints->fpPool.size(), 2u);
    // Cleaning cuts the fade short, so the pooled footprints have to be made invisible or they
    // would stay on the ground.
    for (const auto& p : prints->fpPool) EXPECT_EQ(p->color().a, 0.0f);
}

TEST_F(TroopsTest, TheCityEffectMovesTheCityAndRemovesItself) {
    SceneObject* city = SceneObject::Create("city");
    auto* effect = SceneObject::Create("effect")->AddComponent<CityEffect>();
    // The effect's steps are called by hand here, in order: the target is given first, then the
    // city is moved, then the end of the effect removes its object.
    effect->SetNewCityPos(city, {12, 0, 34});
    effect->OnPlayAudio();  // no sound source: nothing to play
    effect->ConstructChangeCityPos();
    EXPECT_EQ(city->transform()->position(), Vector3(12, 0, 34));
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    platform::Ref<CityEffect> kept(effect);
    effect->OnPlayEnd();
    Step(0.02);
    EXPECT_FALSE(kept);
}

TEST_F(TroopsTest, CircleRunSpinsEachFrame) {
    auto* spin = SceneObject::Create("spin")->AddComponent<CircleRun>();
    for (int i = 0; i < 100; ++i) Step(0.02);
    // The tolerance leaves room for rounding that builds up over a hundred small turns.
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 30.0f, 1e-2);
}

}  // namespace
}  // namespace slg
