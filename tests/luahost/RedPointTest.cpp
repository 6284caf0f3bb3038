// The red point tree: counts add up to the root as far as they move, badges redraw once a frame for the
// nodes that changed (and keep accumulating while hidden), the count texts, the Lua drawing hook and
// what a rebuild of the tree or the Lua environment's clean-up leave behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "luahost/LuaBehaviour.h"
#include "luahost/LuaHostFixture.h"
#include "luahost/LuaInitGlobal.h"
#include "luahost/RedPoint.h"
#include "luahost/RedPointMgr.h"
#include "platform/lua/LuaState.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/PersistentLayer.h"

namespace slg {
namespace {

using platform::SceneObject;
using Mgr = RedPointMgr;

class RedPointTest : public test::LuaHostFixture {
  protected:
    void SetUp() override {
        LuaHostFixture::SetUp();
        Mgr::ResetForTests();
        Mgr::InitRedPointMgr({0, 1, 0x101, 0x102, 2});
    }
    void TearDown() override {
        LuaHostFixture::TearDown();
        Mgr::ResetForTests();
    }

    // A badge "badge" with a count background holding the label, and a dot beside it.
    RedPoint* Badge(std::int64_t rpe, bool bind = true) {
        SceneObject* holder = SceneObject::Create("holder");
        SceneObject* object = SceneObject::Create("badge");
        object->transform()->SetParent(holder->transform());
        object->SetActive(false);
        auto* badge = object->AddComponent<RedPoint>();
        SceneObject* background = SceneObject::Create("numBg");
        background->transform()->SetParent(object->transform());
        SceneObject* label = SceneObject::Create("num");
        label->transform()->SetParent(background->transform());
        SceneObject* dot = SceneObject::Create("dot");
        dot->transform()->SetParent(object->transform());
        badge->txt = label->AddComponent<platform::Text>();
        badge->img = dot->AddComponent<platform::Image>();
        badge->rpe = rpe;
        badge->autoRegist = bind;
        object->SetActive(true);
        return badge;
    }
    static std::string Shown(RedPoint* badge) {
        if (!badge->gameObject()->activeSelf()) return "hidden";
        if (badge->img->gameObject()->activeSelf()) return "dot";
        return badge->txt->text();
    }
    int Redraws(std::int64_t rpe) const {
        int n = 0;
        for (const auto& e : log_->entries())
            n += e.message.find("event: " + std::to_string(rpe) + " num:") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(RedPointTest, CountsAddUpTheTreeAsFarAsTheyMove) {
    struct Step {
        std::int64_t rpe;
        int count;
        bool relatively;
        int node1, root;
    };
    for (const Step& s :
         {Step{0x101, 3, false, 3, 3}, Step{0x102, 2, false, 5, 5}, Step{0x101, 0, false, 2, 2},
          Step{0x102, 4, true, 6, 6}, Step{2, 7, false, 6, 13}, Step{0x102, -6, true, 0, 7}}) {
        if (s.relatively)
            Mgr::UpdateRedPointDataRelatively(s.rpe, s.count);
        else
            Mgr::UpdateRedPointData(s.rpe, s.count);
        EXPECT_EQ(Mgr::GetRedPointData(1), s.node1) << s.rpe << " " << s.count;
        EXPECT_EQ(Mgr::GetRedPointData(0), s.root) << s.rpe << " " << s.count;
    }
    EXPECT_EQ(Mgr::GetRedPointData(0x999), 0);
    Mgr::UpdateRedPointData(0x999, 5);  // an absent node: nothing happens
    EXPECT_EQ(Mgr::GetRedPointData(0), 7);

    // Setting the current count marks nothing.
    Mgr::Instance().dicDirtyRedPoints.clear();
    Mgr::UpdateRedPointData(2, 7);
    EXPECT_TRUE(Mgr::Instance().dicDirtyRedPoints.empty());
    // A forced change of a parent goes through with a warning; the array setters take a script table.
    Mgr::UpdateRedPointData(1, 10);
    EXPECT_TRUE(log_->Contains("force ChangeCount:1"));
    EXPECT_EQ(Mgr::GetRedPointData(0), 17);
    EXPECT_FALSE(Mgr::GetRoot()->ChangeCount(1, false, false));  // unforced change of a parent: refused
}

TEST_F(RedPointTest, EveryIdButTheRootHangsUnderItsParentOrTheRoot) {
    // 0x305's parent 3 is not in the list; 0x80000001 has the top bit of its low 32 bits set.
    Mgr::InitRedPointMgr({0, 1, 0x305, 0x80000001LL, 0x100000000LL, -7});
    for (const std::int64_t id : {0x305LL, 0x80000001LL, 0x100000000LL}) {
        Mgr::UpdateRedPointData(id, 2);
        EXPECT_EQ(Mgr::GetRedPointData(0), 2) << id;
        Mgr::UpdateRedPointData(id, 0);
    }
    EXPECT_EQ(Mgr::Instance().dicRedPoints.count(-7), 0u);

    // A repeated id or a list without the root fails and keeps the tree that was there.
    Mgr::UpdateRedPointData(1, 4);
    EXPECT_THROW(Mgr::InitRedPointMgr({0, 1, 1}), std::invalid_argument);
    EXPECT_THROW(Mgr::InitRedPointMgr({1, 2}), std::invalid_argument);
    EXPECT_EQ(Mgr::GetRedPointData(0), 4);
}

TEST_F(RedPointTest, BadgesRedrawOncePerFrameAndAccumulateWhileHidden) {
    PersistentLayer::Instance();  // its after-update step flushes the tree
    RedPoint* leaf = Badge(0x101);
    RedPoint* parent = Badge(1);
    Step();
    EXPECT_EQ(Shown(leaf), "hidden");  // bound to a count of 0
    log_->Clear();

    Mgr::UpdateRedPointData(0x101, 3);
    Mgr::UpdateRedPointData(0x101, 4);
    Mgr::UpdateRedPointDataRelatively(0x101, 1);
    EXPECT_EQ(Shown(leaf), "hidden");  // nothing is drawn until the frame's flush
    Step();
    EXPECT_EQ(Shown(leaf), "5");
    EXPECT_EQ(Shown(parent), "5");
    EXPECT_EQ(Redraws(0x101), 1);
    EXPECT_EQ(Redraws(1), 1);
    Step();
    EXPECT_EQ(Redraws(0x101), 1);  // nothing changed, nothing drawn

    Mgr::ActiveUI(false);
    Mgr::UpdateRedPointData(0x102, 2);
    Mgr::UpdateRedPointData(0x101, 0);
    Step();
    Step();
    EXPECT_EQ(Shown(parent), "5");
    EXPECT_EQ(Mgr::GetRedPointData(1), 2);
    RedPoint* late = Badge(0x102);  // bound while hidden: shows 0
    Step();
    EXPECT_EQ(Shown(late), "hidden");
    Mgr::ActiveUI(true);  // redraws at once every node changed meanwhile
    EXPECT_EQ(Shown(parent), "2");
    EXPECT_EQ(Shown(leaf), "hidden");
    EXPECT_EQ(Shown(late), "2");

    // A destroyed badge is unbound; its node redraws without it.
    platform::Object::Destroy(late->gameObject());
    Step();
    Mgr::UpdateRedPointData(0x102, 9);
    Step();
    EXPECT_EQ(Shown(parent), "9");
}

TEST_F(RedPointTest, CountTextsFollowTheCapAndDotBadgesShowNoNumber) {
    RedPoint* badge = Badge(2);
    Step();
    struct Case {
        MaxNumType type;
        int count;
        const char* text;
    };
    for (const Case& c : {Case{MaxNumType::Plus, 120, "99+"}, Case{MaxNumType::MaxNum, 120, "99"},
                          Case{MaxNumType::Dot, 120, "..."}, Case{MaxNumType::NoLimit, 120, "120"},
                          Case{MaxNumType::Customize2, 120, "120"}, Case{MaxNumType::Plus, 99, "99"}}) {
        badge->maxNumType = c.type;
        badge->ShowUI(c.count);
        EXPECT_EQ(Shown(badge), c.text) << static_cast<int>(c.type);
        EXPECT_TRUE(badge->txt->transform()->parent()->gameObject()->activeSelf());
    }
    badge->bUseNum = false;
    badge->ShowUI(4);
    EXPECT_EQ(Shown(badge), "dot");
    EXPECT_FALSE(badge->txt->transform()->parent()->gameObject()->activeSelf());
    badge->ShowUI(0);
    EXPECT_EQ(Shown(badge), "hidden");
    EXPECT_TRUE(log_->Contains("redpoint show, parent: holder event: 2 num:0 UseLua:False bUseNum:False"));

    // A badge bound at run time shows its node's count at once.
    Mgr::UpdateRedPointData(0x102, 6);
    RedPoint* later = Badge(-1, false);
    Step();
    later->InitRedPoint(0x102);
    EXPECT_EQ(Shown(later), "6");
}

TEST_F(RedPointTest, TheLuaHookDrawsAndIsDroppedBeforeTheStateGoes) {
    Updated("script", Scripts({{"Badge.lua", R"(
        function luaShowUI(text)
            drawn[#drawn + 1] = text
            -- Drawing may change other counts: they are drawn at the next flush, not during this one.
            RedPointMgr.UpdateRedPointData(2, #drawn)
        end
    )"}}));
    auto state = LuaBehaviour::luaEnv();
    state->DoString("drawn = {}");
    SceneObject* object = SceneObject::Create("luaBadge");
    object->SetActive(false);
    object->AddComponent<LuaBehaviour>()->luaScriptName = "Badge";
    auto* badge = object->AddComponent<RedPoint>();
    badge->rpe = 0x101;
    badge->UseLua = true;
    object->SetActive(true);
    PersistentLayer::Instance();
    Step();
    Mgr::UpdateRedPointData(0x101, 5);
    Step();
    const platform::Value drawn = state->GetGlobal("drawn");
    ASSERT_EQ(drawn.AsList().size(), 2u);
    EXPECT_EQ(drawn.AsList()[0].AsString(), "0;99;2;1");  // bound with 0
    EXPECT_EQ(drawn.AsList()[1].AsString(), "5;99;2;1");
    EXPECT_EQ(Mgr::GetRedPointData(2), 2);
    EXPECT_EQ(Mgr::Instance().dicDirtyRedPoints.count(2), 1u);  // waiting for the next frame

    ASSERT_TRUE(badge->luaShowUI);
    LuaInitGlobal::ClearNativeRef();
    EXPECT_FALSE(badge->luaShowUI);
    state.reset();
}

TEST_F(RedPointTest, ARebuiltTreeDropsPendingChangesAndKeepsItsBadges) {
    PersistentLayer::Instance();
    RedPoint* badge = Badge(0x102);
    Step();
    Mgr::UpdateRedPointData(0x102, 3);
    Step();
    EXPECT_EQ(Shown(badge), "3");
    Mgr::UpdateRedPointData(0x102, 5);  // pending when the tree is rebuilt
    Mgr::InitRedPointMgr({0, 1, 0x102});
    EXPECT_TRUE(Mgr::Instance().dicDirtyRedPoints.empty());
    EXPECT_EQ(Shown(badge), "hidden");  // the new node's count, 0
    Mgr::UpdateRedPointData(0x102, 8);
    Step();
    EXPECT_EQ(Shown(badge), "8");
    EXPECT_EQ(Mgr::GetRedPointData(0), 8);
}

}  // namespace
}  // namespace slg
