// Soldier sprites: frame names from the sprite lists, facings with mirroring, turns and moves on the
// sweep's 0.1 s steps, the batched sweep, and ranged-attack projectiles.
#include <gtest/gtest.h>

#include <cmath>

#include "MapUnitsFixture.h"
#include "mapunits/LongRageAtkEft.h"
#include "mapunits/UnitRandom.h"
#include "mapunits/UpdateAtkEftHelper.h"
#include "mapunits/UpdateHelper.h"
#include "mapunits/UpdateMaterial.h"
#include "mapunits/UpdateMaterial2.h"
#include "platform/assets/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::SpriteRenderer;
using platform::Vector3;

// Checks the animated soldiers and their projectiles by stepping them and reading what they show,
// where they are and what they call. Soldiers can be stepped directly with MyUpdate, or through
// UpdateHelper, which they join once Start has run and which walks its list in batches during
// UnitFrame. Projectiles work the same way with UpdateAtkEftHelper. The script functions here are
// called by name from the soldier and append to seen. Both helpers are shared instances, so tests
// that check list sizes rely on the lists starting empty.
const char* const kSoldier = R"(
    function PlayLongRageAtk() seen[#seen + 1] = 'shoot' end
    function stopFollow() seen[#seen + 1] = 'stop' end
)";

// An atlas of one-pixel sprites named name_act_dir_frame for the given actions and frame counts.
test::Bytes Atlas(const std::string& texture, const std::string& soldier,
                  const std::vector<std::pair<std::string, int>>& actions) {
    // Builds the atlas JSON as text: one entry for each action, direction 1 to 5 and frame, all
    // using the same one-pixel rect because the tests compare sprite names, not pictures. An
    // action with 4 frames gives 20 entries.
    std::string sprites;
    for (const auto& [act, frames] : actions)
        for (int dir = 1; dir <= 5; ++dir)
            for (int frame = 1; frame <= frames; ++frame) {
                // The comma goes in front of every entry but the first, so the list has no
                // trailing comma, which JSON does not allow.
                if (!sprites.empty()) sprites += ",";
                sprites += R"({"name": ")" + soldier + "_" + act + "_" + std::to_string(dir) + "_" +
                           std::to_string(frame) + R"(", "rect": [0, 0, 1, 1]})";
            }
    return test::ToBytes(R"({"texture": ")" + texture + R"(", "sprites": [)" + sprites + "]}");
}

class SoldierSpriteTest : public test::MapUnitsFixture {
  protected:
    void SetUp() override {
        MapUnitsFixture::SetUp();
        Scripts({{"Soldier.lua", kSoldier}});
        // These frame counts are what the tests pass to SetMatFrame; the test of missing frames
        // asks for more on purpose.
        const std::vector<std::pair<std::string, int>> actions{{"F1", 6}, {"F2", 3}, {"walk", 4}};
        // The shadow atlas holds the same sprite names as the body atlas, so one frame name finds
        // a picture in both.
        Packaged("hero_archer", {{"Archer.png", test::SolidPng(2, 2, 0xff0000ff)},
                                 {"Archer.atlas", Atlas("Archer.png", "Archer", actions)},
                                 {"Archer_Shadow.png", test::SolidPng(2, 2, 0x000000ff)},
                                 {"Archer_Shadow.atlas", Atlas("Archer_Shadow.png", "Archer", actions)}});
    }
    // The object is inactive while it is built, so both renderers and the script name are set
    // before it is switched on. It joins the sweep on a later frame, not here.
    UpdateMaterial* Soldier(const std::string& name = "soldier") {
        SceneObject* object = SceneObject::Create(name);
        object->SetActive(false);
        object->AddComponent<LuaBehaviour>()->luaScriptName = "Soldier";
        auto* body = Child("body", object)->AddComponent<SpriteRenderer>();
        auto* shadow = Child("shadow", object)->AddComponent<SpriteRenderer>();
        auto* soldier = object->AddComponent<UpdateMaterial>();
        soldier->meshRenderer = body;
        soldier->shadowRender = shadow;
        object->SetActive(true);
        return soldier;
    }
    // Gives an empty string while the renderer has no sprite, so a soldier that has not been
    // stepped can be asked too.
    static std::string Shown(const UpdateMaterial* s) {
        const auto& sprite = s->meshRenderer->sprite();
        return sprite ? sprite->name() : "";
    }
};

TEST_F(SoldierSpriteTest, FacingsPickFiveDrawnDirectionsWithMirroring) {
    struct Case {
        float degree;
        int dir;
        int flip;
    } cases[] = {{0, 3, 0},   {16.9f, 3, 0}, {-30, 2, 0}, {30, 2, 1},   {90, 1, 1},  {-90, 1, 0},
                 {120, 4, 1}, {-120, 4, 0},  {170, 5, 0}, {-170, 5, 0}, {163, 5, 0}, {71.9f, 2, 1}};
    // Five drawn directions serve the full circle: in these cases 1, 2 and 4 are mirrored for
    // positive degrees and left as drawn for negative ones, while 3 and 5 are never mirrored.
    // 16.9, 71.9 and 163 probe the ranges close to where the direction changes.
    for (const Case& c : cases) {
        const auto [dir, flip] = UpdateMaterial::Facing(c.degree);
        EXPECT_EQ(dir, c.dir) << c.degree;
        EXPECT_EQ(flip, c.flip) << c.degree;
    }
    UpdateMaterial* s = Soldier();
    s->SetDegree(181, false);  // wraps to -179
    EXPECT_FLOAT_EQ(s->curentDegree, -179.0f);
    EXPECT_EQ(s->_Dir, 5);
    s->SetDegree(30, false);
    EXPECT_TRUE(s->meshRenderer->flipX());
    EXPECT_TRUE(s->shadowRender->flipX());
    s->SetDegree(-30, false);
    EXPECT_FALSE(s->meshRenderer->flipX());
}

TEST_F(SoldierSpriteTest, TheSweepShowsFramesByNameAndCyclesTheAction) {
    UpdateMaterial* s = Soldier();
    s->SetMatName("Archer");
    s->SetMatFrame("walk", 4, false, 0);
    s->SetDegree(0, false);  // direction 3
    UnitFrame(0.02);         // Start registers with the sweep
    ASSERT_EQ(UpdateHelper::Instance().updateList.size(), 1u);
    std::vector<std::string> shown;
    // A sprite stays up for several rendered frames, so repeats are dropped and only changes are
    // collected. At 0.02 s a frame and 0.1 s a step, five sprites need about 25 frames, which the
    // limit of 30 allows.
    for (int frame = 0; frame < 30 && shown.size() < 5; ++frame) {
        UnitFrame(0.02);
        if (shown.empty() || shown.back() != Shown(s)) shown.push_back(Shown(s));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Archer_walk_3_1", "Archer_walk_3_2", "Archer_walk_3_3",
                                               "Archer_walk_3_4", "Archer_walk_3_1"}));
    // Body and shadow must change together, or the shadow would show another pose than the
    // soldier.
    EXPECT_EQ(s->shadowRender->sprite()->name(), Shown(s));
}

TEST_F(SoldierSpriteTest, MissingListsAndFramesAreLoggedAndTheLastFrameStays) {
    UpdateMaterial* s = Soldier();
    s->SetMatName("Nobody");
    EXPECT_TRUE(log_->Contains("Can't find spritelist ==================>Nobody"));
    s->SetMatName("Archer");
    // The action is said to have 9 frames while the atlas holds 4, so the fifth step looks for a
    // sprite that does not exist. No degree has been set, and the names show direction 1.
    s->SetMatFrame("walk", 9, false, 0);
    for (int i = 0; i < 4; ++i) s->MyUpdate();
    EXPECT_EQ(Shown(s), "Archer_walk_1_4");
    s->MyUpdate();
    EXPECT_TRUE(log_->Contains("Can't find frame image ==================>Archer_walk_1_5"));
    EXPECT_EQ(Shown(s), "Archer_walk_1_4");
    EXPECT_EQ(s->_index, 5);  // the step stops before advancing
}

TEST_F(SoldierSpriteTest, RandomStartsAndAttackPicks) {
    // A fixed seed makes the random starts and picks the same on each run.
    UnitRandom::Seed(7);
    UpdateMaterial* s = Soldier();
    s->SetMatName("Archer");
    // The true argument asks for a random first frame. Over 50 draws it stays within 1 to 5, so
    // the last of the 6 frames is not used as a start.
    for (int i = 0; i < 50; ++i) {
        s->SetMatFrame("F1", 6, true, 0);
        EXPECT_GE(s->_index, 1);
        EXPECT_LE(s->_index, 5);
    }
    EXPECT_TRUE(s->_isAttacking);
    // With 3 as the last argument the soldier may switch between F1 and F2 while it runs. That
    // number matches the length of F2, and _indexMax must change together with the action, or F2
    // would run on to frames it does not have.
    s->SetMatFrame("F1", 6, false, 3);
    bool sawF2 = false, sawF1 = false;
    for (int i = 0; i < 200; ++i) {
        s->MyUpdate();
        sawF2 |= s->_Act == "F2";
        sawF1 |= s->_Act == "F1";
        EXPECT_EQ(s->_indexMax, s->_Act == "F2" ? 3 : 6);
    }
    EXPECT_TRUE(sawF1 && sawF2);
    EXPECT_TRUE(s->_isAttacking);  // an attack pick keeps the flag
}

TEST_F(SoldierSpriteTest, TheRangedAttackFrameCallsTheScript) {
    UpdateMaterial* s = Soldier();
    s->SetMatName("Archer");
    s->SetMatFrame("F1", 6, false, 0);
    s->SetLongRageAtk(true, 4);
    // 12 steps are two rounds of the 6 frames, and frame 4 comes up once in each, hence two calls.
    for (int i = 0; i < 12; ++i) s->MyUpdate();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"shoot", "shoot"}));
}

TEST_F(SoldierSpriteTest, TurnsTakeTheShortWayAndSnapAtTheEnd) {
    UpdateMaterial* s = Soldier();
    s->SetDegree(10, false);
    // 40 degrees in 0.4 s is 100 degrees a second, or 10 for each 0.1 s step.
    s->RotateDegree(50, 0, 0.4f);
    std::vector<float> degrees;
    for (int i = 0; i < 5; ++i) {
        s->MyUpdate();
        degrees.push_back(s->curentDegree);
    }
    // 0.4f - 3 x 0.1f is still above 0.1f, so a fourth step of 10 degrees comes before the snap.
    EXPECT_NEAR(degrees[0], 20, 1e-4);
    EXPECT_NEAR(degrees[2], 40, 1e-4);
    EXPECT_NEAR(degrees[3], 50, 1e-4);
    // Compared exactly, because the end of the turn assigns the target instead of adding a last
    // step, which leaves no rounding error behind.
    EXPECT_EQ(degrees[4], 50.0f);
    EXPECT_EQ(s->deltaDegree, 0.0f);

    s->SetDegree(170, false);
    s->RotateDegree(-170, 0, 0.2f);
    // deltaDegree is a rate per second: 20 degrees in 0.2 s gives 100. Without the wrap the
    // soldier would turn 340 degrees the other way.
    EXPECT_FLOAT_EQ(s->deltaDegree, 100.0f);  // -340 becomes +20
    s->MyUpdate();
    EXPECT_NEAR(s->curentDegree, 180.0f, 1e-3);
    s->MyUpdate();
    s->MyUpdate();
    // The turn passes 180 and must end at -170, not at 190, so that the stored degree stays in the
    // range the facing is picked from.
    EXPECT_FLOAT_EQ(s->curentDegree, -170.0f);
}

TEST_F(SoldierSpriteTest, DelayedTurnsAndMovesReportTheirEnd) {
    UpdateMaterial* s = Soldier();
    s->SetDegree(0, false);
    // The 0.3 s delay is counted in steps of 0.1 s: nothing turns after the first step, the turn
    // is set by the third, and since it lasts 0.1 s the fourth completes it.
    s->DelayRotateDegree(0.3f, 45, 90, 0, 0.1f);
    s->MyUpdate();
    EXPECT_EQ(s->deltaDegree, 0.0f);
    s->MyUpdate();
    s->MyUpdate();
    EXPECT_NE(s->deltaDegree, 0.0f);
    s->MyUpdate();
    EXPECT_FLOAT_EQ(s->curentDegree, 90.0f);

    s->MoveToNewPosition({1, 0, 0}, 0.0f, 0.1f);
    // Moves advance with Step alone, without MyUpdate. Ten frames make 0.2 s, twice the length of
    // the move, so its end and the stopFollow call are certain to have come.
    for (int i = 0; i < 10; ++i) Step(0.02);
    EXPECT_EQ(s->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"stop"}));
    s->MoveToNewPosition({2, 0, 0}, 0.0f, 1.0f);
    Step(0.02);
    s->StopInvoke();  // no report
    for (int i = 0; i < 10; ++i) Step(0.02);
    // One step of the one-second move brings x to about 1.02. Had it gone on at an even pace, 0.22
    // s would have brought it to about 1.22.
    EXPECT_LT(s->transform()->localPosition().x, 1.1f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"stop"}));
}

TEST_F(SoldierSpriteTest, SweepBatchSizesFollowTheFrameTime) {
    std::vector<UpdateMaterial*> soldiers;
    for (int i = 0; i < 150; ++i) soldiers.push_back(Soldier());
    Step(0.02);  // all register
    auto& sweep = UpdateHelper::Instance();
    ASSERT_EQ(sweep.updateList.size(), 150u);
    sweep.UpdateCount();
    // 150 soldiers are split into a batch of 100 and a rest of 50, so curIndex goes from 0 to 100
    // and then to 150 on the following frame.
    EXPECT_EQ(sweep.countPreFrame, 100);
    int frames = 0;
    // The sweep waits for its step time before it begins, so the loop runs until the first batch
    // has been done, with a limit in case it never starts.
    for (; frames < 10 && sweep.curIndex == 0; ++frames) UnitFrame(0.02);
    EXPECT_EQ(sweep.curIndex, 100);
    UnitFrame(0.02);
    EXPECT_EQ(sweep.curIndex, 150);
    // The expected values fit count x frame time / 0.1 + 3, with a floor of 100: 1000 x 0.02 / 0.1
    // + 3 = 203, while 150 at 0.02 s gives 33 and is raised to 100. Longer frames need larger
    // batches to get through the list within one step time.
    struct Case {
        int count;
        float frameTime;
        int expected;
    } cases[] = {{150, 0.02f, 100}, {1000, 0.02f, 203}, {1000, 0.05f, 503}, {10000, 0.001f, 103}};
    for (const Case& c : cases) {
        // UpdateCount needs just the length of the list, so empty entries will do. Step has to
        // come before it, as it sets the frame time the batch size is worked out from.
        sweep.updateList.resize(static_cast<size_t>(c.count));
        Step(c.frameTime);
        sweep.UpdateCount();
        EXPECT_EQ(sweep.countPreFrame, c.expected) << c.count << " at " << c.frameTime;
    }
}

TEST_F(SoldierSpriteTest, StoppedSoldiersLeaveTheSweepAndResumeOnce) {
    UpdateMaterial* a = Soldier("a");
    UpdateMaterial* b = Soldier("b");
    UpdateMaterial* c = Soldier("c");
    Step(0.02);
    auto& sweep = UpdateHelper::Instance();
    a->StopUpdate();
    platform::Object::Destroy(b->gameObject());
    // 0.16 s is longer than one step time. Neither StopUpdate nor Destroy is expected to shorten
    // the list at once; the entries go when the sweep has run.
    for (int i = 0; i < 8; ++i) UnitFrame(0.02);
    ASSERT_EQ(sweep.updateList.size(), 1u);
    EXPECT_EQ(sweep.updateList[0].get(), c);
    EXPECT_FALSE(a->isRegist);
    // Resumed twice while registered: still one entry, stepped once per sweep.
    a->ResumeUpdate();
    a->ResumeUpdate();
    // c never left the list, so resuming it must not add a second entry; the two entries are c and
    // a.
    c->ResumeUpdate();
    EXPECT_EQ(sweep.updateList.size(), 2u);
}

TEST_F(SoldierSpriteTest, TheGpuVariantWritesShaderParameters) {
    SceneObject* object = SceneObject::Create("gpu");
    auto* body = Child("body", object)->AddComponent<platform::MeshRenderer>();
    auto* shadow = Child("shadow", object)->AddComponent<platform::MeshRenderer>();
    auto bodyMaterial = std::make_shared<platform::Material>("body", "Soldier");
    auto shadowMaterial = std::make_shared<platform::Material>("shadow", "Soldier");
    body->SetSharedMaterial(platform::AssetRef<platform::Material>(bodyMaterial));
    shadow->SetSharedMaterial(platform::AssetRef<platform::Material>(shadowMaterial));
    auto* soldier = object->AddComponent<UpdateMaterial2>();
    soldier->meshRenderer = body;
    soldier->shadowRender = shadow;
    // From 123 the material gets a start index of 23 and an end index 12 above it, 35.
    soldier->SetMat(123);
    EXPECT_EQ(bodyMaterial->GetFloat("_StartIndex"), 23.0f);
    EXPECT_EQ(bodyMaterial->GetFloat("_EndIndex"), 35.0f);
    soldier->SetMatFrame(4, 8, 3, 1, false, 2);
    // Body and shadow must get the same values. Direction 3 is written as 2, so the shader counts
    // directions from zero.
    for (auto* m : {bodyMaterial.get(), shadowMaterial.get()}) {
        EXPECT_EQ(m->GetFloat("_Count"), 8.0f);
        EXPECT_EQ(m->GetFloat("_Dir"), 2.0f);
        EXPECT_EQ(m->GetFloat("_Flip"), 1.0f);
        EXPECT_EQ(m->GetFloat("_StartIndex2"), 2.0f);
        EXPECT_GE(m->GetFloat("_Rand"), 10000.0f);
        EXPECT_LT(m->GetFloat("_Rand"), 90000.0f);
    }
    // One random number is drawn for both materials; with separate ones the shadow would run out
    // of step with its soldier.
    EXPECT_EQ(bodyMaterial->GetFloat("_Rand"), shadowMaterial->GetFloat("_Rand"));
    soldier->SetMatColor(platform::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(bodyMaterial->GetColor("_SpriteColor"), platform::Color(1, 0, 0, 0.5f));
    // The shadow takes over the alpha but stays white in red, green and blue, so a tint on the
    // soldier does not colour its shadow.
    EXPECT_EQ(shadowMaterial->GetColor("_SpriteColor"), platform::Color(1, 1, 1, 0.5f));
}

class ProjectileTest : public test::MapUnitsFixture {
  protected:
    // The projectile is the child node, moved in local space, so positions in these tests are
    // relative to the shooter.
    LongRageAtkEft* Shooter(float stayTime) {
        SceneObject* object = SceneObject::Create("shooter");
        auto* node = Child("arrow", object);
        auto* shooter = object->AddComponent<LongRageAtkEft>();
        shooter->AtkNodeTransform = node->transform();
        shooter->StayTime = stayTime;
        return shooter;
    }
    // Frames until the projectile has landed (or the limit).
    static int FramesToLand(LongRageAtkEft* p, float frameTime, int limit = 2000) {
        // Calls MyUpdate directly, without the helper, so the count depends on the frame time
        // alone. The limit ends the loop for a shot that never lands.
        int frames = 0;
        while (!p->HasLanded() && frames < limit) {
            p->MyUpdate(frameTime);
            ++frames;
        }
        return frames;
    }
};

TEST_F(ProjectileTest, AnArcLandsPastTheShooterThenLiesForItsStayTime) {
    LongRageAtkEft* p = Shooter(0.5f);
    p->PlayLongRageAtkEft(45, 5);
    EXPECT_TRUE(p->AtkNodeTransform->gameObject()->activeSelf());
    const int frames = FramesToLand(p, 0.02f);
    const Vector3 landed = p->AtkNodeTransform->localPosition();
    EXPECT_GT(landed.x, 0.4f);
    EXPECT_LT(landed.y, 0.1f);
    // Taking gravity as 9.8, the upward speed is 5 x sin 45 = 3.54, and the fall back to a height
    // of 0.1 comes after (3.54 + 3.25) / 9.8, about 0.69 s.
    EXPECT_NEAR(frames * 0.02f, 0.7f, 0.05f);  // the time an arc of 5 at 45 degrees stays above 0.1
    EXPECT_LT(p->currentAngle.z, 0.0f);        // coming down
    p->PlayLongRageAtkEft(10, 1);              // ignored while in flight or lying
    EXPECT_EQ(p->Angle, 45.0f);
    // 25 frames of 0.02 s make up the 0.5 s stay, and the projectile must still be lying there.
    // The two frames after that end the stay, hide the node and put it back at the shooter.
    for (int i = 0; i < 25; ++i) p->MyUpdate(0.02f);
    EXPECT_TRUE(p->IsMoving);
    p->MyUpdate(0.02f);
    p->MyUpdate(0.02f);
    EXPECT_FALSE(p->IsMoving);
    EXPECT_FALSE(p->AtkNodeTransform->gameObject()->activeSelf());
    EXPECT_EQ(p->AtkNodeTransform->localPosition(), Vector3());
}

TEST_F(ProjectileTest, ShotsThatCannotReachTheGroundAheadStillLand) {
    // Straight up, backwards, without power and with negative power: none of these carries the
    // projectile ahead of the shooter, so landing cannot depend on forward distance alone. 200
    // frames are 4 s of flight.
    for (auto [angle, power] : {std::pair{90.0f, 5.0f}, {120.0f, 5.0f}, {45.0f, 0.0f}, {45.0f, -3.0f}}) {
        LongRageAtkEft* p = Shooter(0.0f);
        p->PlayLongRageAtkEft(angle, power);
        EXPECT_LT(FramesToLand(p, 0.02f), 200) << angle << " " << power;
        // With no speed there is no direction to take an angle from, so the angle must not turn
        // into NaN.
        EXPECT_FALSE(std::isnan(p->currentAngle.z));
        // With a stay time of 0 a single step after landing is enough to free the shooter.
        p->MyUpdate(0.02f);
        EXPECT_FALSE(p->IsMoving);  // free to fire again
    }
}

TEST_F(ProjectileTest, TheHelperStepsRegisteredProjectilesAndDropsDestroyedOnes) {
    LongRageAtkEft* a = Shooter(0.0f);
    LongRageAtkEft* b = Shooter(0.0f);
    Step(0.02);
    Step(0.02);  // Start registers each once
    auto& helper = UpdateAtkEftHelper::Instance();
    EXPECT_EQ(helper.updateList.size(), 2u);
    a->PlayLongRageAtkEft(45, 5);
    UnitFrame(0.02);
    // Nothing calls MyUpdate on the shooter here, so the movement shows that the helper stepped
    // it.
    EXPECT_GT(a->AtkNodeTransform->localPosition().x, 0.0f);
    platform::Object::Destroy(b->gameObject());
    UnitFrame(0.02);
    UnitFrame(0.02);
    EXPECT_EQ(helper.updateList.size(), 1u);
}

}  // namespace
}  // namespace slg
