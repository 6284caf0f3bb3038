// Placement math through parents with rotation and scale, reparenting, sibling order, look-ups, and
// rectangle layout from anchors.
#include <gtest/gtest.h>

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

using namespace slg::platform;

namespace {
// Checks placement against numbers worked out by hand, from local to world and back, through
// reparenting, sibling order and anchor layout. Vectors are compared per component with a
// tolerance, because chained rotations and scales leave rounding errors. The tests build on their
// own earlier steps: moving, scaling or reordering something midway changes the values expected
// further down.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << a.ToString() << " vs " << b.ToString();
    EXPECT_NEAR(a.y, b.y, tolerance) << a.ToString() << " vs " << b.ToString();
    EXPECT_NEAR(a.z, b.z, tolerance) << a.ToString() << " vs " << b.ToString();
}

class TransformTest : public slg::test::EngineFixture {};
}  // namespace

TEST_F(TransformTest, WorldAndLocalThroughRotatedScaledParent) {
    Transform* parent = SceneObject::Create("parent")->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    Transform* child = SceneObject::Create("child")->transform();
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // Forward 1 unit, scaled by 2, turned to +x, from (10, 0, 0).
    ExpectNear(child->position(), {12, 0, 0});
    // The two 90 degree turns about y add up to 180. The tolerance is wider because the angles are
    // in degrees, which magnifies small errors in the rotation.
    ExpectNear(child->eulerAngles(), {0, 180, 0}, 1e-3f);
    ExpectNear(child->forward(), Vector3::back);
    ExpectNear(child->lossyScale(), {2, 2, 2});
    ExpectNear(parent->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated and keeps its length of 1. The vector below is scaled as well
    // and becomes 2 long. Neither takes the parent's position, which only points do.
    ExpectNear(parent->TransformDirection(Vector3::forward), Vector3::right);
    ExpectNear(parent->TransformVector(Vector3::forward), {2, 0, 0});
    ExpectNear(parent->InverseTransformVector({2, 0, 0}), Vector3::forward);

    child->SetPosition({10, 4, 0});
    // The offset from the parent is (0, 4, 0). Undoing the turn about y leaves it alone, and
    // dividing by the scale of 2 gives 2.
    ExpectNear(child->localPosition(), {0, 2, 0});
    child->SetRotation(Quaternion::identity);
    // Cancelling the parent's 90 degrees takes a local turn of -90, which is reported as 270.
    ExpectNear(child->localEulerAngles(), {0, 270, 0}, 1e-3f);
    ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero), child->position());
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Transform* parent = SceneObject::Create("parent")->transform();
    parent->SetPosition({5, 5, 5});
    parent->SetRotation(Quaternion::Euler(0, 0, 90));
    parent->SetLocalScale({2, 2, 2});  // uniform: a rotated child keeps its world scale exactly
    Transform* kept = SceneObject::Create("kept")->transform();
    kept->SetPosition({1, 2, 3});
    kept->SetRotation(Quaternion::Euler(10, 20, 30));
    kept->SetLocalScale({4, 4, 4});
    Quaternion worldRotation = kept->rotation();

    // Keeping the world placement means rewriting the local values. The offset (-4, -3, -2),
    // turned back by 90 degrees and halved, becomes the local position (-1.5, 2, -1), and the
    // local scale drops from 4 to 2.
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {1, 2, 3});
    EXPECT_TRUE(kept->rotation() == worldRotation);
    ExpectNear(kept->lossyScale(), {4, 4, 4}, 1e-3f);
    EXPECT_EQ(kept->parent(), parent);

    Transform* local = SceneObject::Create("local")->transform();
    local->SetLocalPosition({1, 0, 0});
    local->SetParent(parent, false);
    ExpectNear(local->localPosition(), {1, 0, 0});
    ExpectNear(local->position(), {5, 7, 5});  // x turned to y by the 90 degree roll, scaled by 2

    kept->SetParent(nullptr, true);
    ExpectNear(kept->position(), {1, 2, 3});
    EXPECT_EQ(kept->parent(), nullptr);
    const auto& roots = SceneManager::GetActiveScene().GetRootGameObjects();
    // A detached transform joins the end of the active scene's root list.
    EXPECT_EQ(roots.back(), kept->gameObject());

    // A cycle is refused.
    parent->SetParent(local);
    // local is already a child of parent, so the call would close a loop. It is logged and changes
    // nothing, and parent stays a root.
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(log_->Contains("own descendant"));
}

TEST_F(TransformTest, SiblingOrderAndLookups) {
    Transform* root = SceneObject::Create("root")->transform();
    std::vector<Transform*> kids;
    for (const char* name : {"a", "b", "c"}) {
        Transform* t = SceneObject::Create(name)->transform();
        t->SetParent(root);
        kids.push_back(t);
    }
    Transform* deep = SceneObject::Create("deep")->transform();
    deep->SetParent(kids[1]);
    deep->gameObject()->SetActive(false);

    EXPECT_EQ(root->childCount(), 3);
    // The order goes from a, b, c to c, a, b, which puts a at index 1.
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), kids[2]);
    EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
    kids[2]->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), kids[2]);
    // An index past the end is clamped to the last place, giving b, c, a.
    kids[0]->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), kids[0]);
    // Reading is strict where moving is lenient: with three children, index 3 throws.
    EXPECT_THROW(root->GetChild(3), std::out_of_range);

    EXPECT_EQ(root->Find("b/deep"), deep) << "Transform.Find sees inactive objects";
    EXPECT_EQ(root->Find("b"), kids[1]);
    EXPECT_EQ(root->Find("x"), nullptr);
    EXPECT_EQ(SceneObject::Find("root/b"), kids[1]->gameObject());
    EXPECT_EQ(SceneObject::Find("deep"), nullptr) << "SceneObject.Find sees active objects only";
    // A name without a slash matches below the roots too, since c is a child of root.
    EXPECT_EQ(SceneObject::Find("c"), kids[2]->gameObject());
    EXPECT_EQ(deep->GetPath(), "root/b/deep");
    EXPECT_TRUE(deep->IsChildOf(root));
    EXPECT_EQ(deep->root(), root);
}

TEST_F(TransformTest, RectFromAnchorsPivotAndSizeDelta) {
    SceneObject* canvas = SceneObject::Create("canvas");
    RectTransform* parent = canvas->AddComponent<RectTransform>();
    parent->SetSizeDelta({800, 600});  // no rect above: the size is the size delta
    // The rectangle is measured from the pivot. With the pivot in the middle, its corner lies half
    // the size away, at (-400, -300).
    EXPECT_EQ(parent->rect(), Rect(-400, -300, 800, 600));

    RectTransform* rect = SceneObject::Create("panel")->AddComponent<RectTransform>();
    rect->SetParent(parent, false);
    // For each axis, the size is the parent's size times the anchor span, plus the size delta. The
    // rectangle's corner is minus the pivot times that size. The local position is the anchor
    // point, measured from the parent's pivot, plus the anchored position.
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expectedRect;
        Vector3 expectedLocal;
    };
    // In the last row the anchors span the full width at the top: the width is 800 + 0 and the
    // height 0 + 60. The pivot (0.5, 1) puts the corner at (-400, -60), and the top edge at 300
    // minus 10 gives y = 290.
    const Case cases[] = {
        // Centre anchors: fixed size around the parent centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20, 0}},
        // Stretch all: parent size plus size delta, placed at the centre.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-390, -280, 780, 560}, {0, 0, 0}},
        // Bottom-left corner with a bottom-left pivot.
        {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {5, 5}, {0, 0, 100, 100}, {-395, -295, 0}},
        // Stretch horizontally along the top edge, pivot at the top.
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -10}, {-400, -60, 800, 60}, {0, 290, 0}},
    };
    // One panel is reused for all rows, so each row sets all five values; a skipped one would
    // carry over from the row before.
    for (const auto& c : cases) {
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rect->rect(), c.expectedRect) << rect->rect().ToString();
        ExpectNear(rect->localPosition(), c.expectedLocal);
    }

    // Stretch-all offsets: insets from the parent's edges.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    // The insets cut 10 + 30 from the width of 800 and 20 + 40 from the height of 600, leaving 760
    // by 540. Setting the second offset must not disturb the first, which the two reads below
    // confirm.
    EXPECT_EQ(rect->rect(), Rect(-380, -270, 760, 540));
    EXPECT_TRUE(rect->offsetMin() == Vector2(10, 20));
    EXPECT_TRUE(rect->offsetMax() == Vector2(-30, -40));

    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200);
    EXPECT_FLOAT_EQ(rect->rect().width, 200);
    // The anchors still span the parent's 800, so a width of 200 needs a size delta of 200 - 800 =
    // -600.
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, -600);

    // World corners follow the parent's placement.
    canvas->transform()->SetPosition({1000, 0, 0});
    canvas->transform()->SetLocalScale({0.5f, 0.5f, 1});
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, 100);
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 0, 50);
    auto corners = rect->GetWorldCorners();
    // The parent's lower left corner (-400, -300) is halved by the scale and moved by 1000. The
    // panel of 100 by 50 shrinks to 50 by 25, which puts the opposite corner at (850, -125).
    ExpectNear(corners[0], {1000 - 200, -150, 0});
    ExpectNear(corners[2], {1000 - 150, -125, 0});

    // Resizing the parent moves a stretched child's rect with it, without touching the child.
    parent->SetSizeDelta({1000, 600});
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    // With full stretch and no size delta, the width is the parent's 1000. The canvas scale of 0.5
    // does not enter, because a rect is in local units.
    EXPECT_FLOAT_EQ(rect->rect().width, 1000);
}

TEST_F(TransformTest, AddingRectTransformKeepsHierarchyAndPlacement) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* object = SceneObject::Create("object");
    SceneObject* child = SceneObject::Create("child");
    object->transform()->SetParent(parent->transform());
    child->transform()->SetParent(object->transform());
    object->transform()->SetLocalPosition({3, 4, 5});
    Ref<Transform> old(object->transform());

    // The new component takes the place of the object's transform. The parent's child entry and
    // the child's parent link must both be moved over to it, or they would point at a destroyed
    // transform.
    RectTransform* rect = object->AddComponent<RectTransform>();
    EXPECT_FALSE(old) << "the plain transform is gone";
    EXPECT_EQ(object->transform(), rect);
    EXPECT_EQ(rect->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), rect);
    EXPECT_EQ(child->transform()->parent(), rect);
    ExpectNear(rect->localPosition(), {3, 4, 5});
    // The parent has no rectangle, so the anchored position is simply the local x and y. The z of
    // 5 survives in the local position alone.
    EXPECT_TRUE(rect->anchoredPosition() == Vector2(3, 4));
    // An object has one transform, so adding the type again returns the existing one.
    EXPECT_EQ(object->AddComponent<RectTransform>(), rect);
}
