// Animation curves through their keys with smooth tangents, and the extent of world text.
#include <gtest/gtest.h>

#include "platform/render/AnimationCurve.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

class CurveAndTextMeshTest : public slg::test::EngineFixture {};

TEST_F(CurveAndTextMeshTest, ACurvePassesThroughItsKeysSmoothly) {
    AnimationCurve curve;
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(curve.AddKey(1.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);  // kept in time order
    EXPECT_EQ(curve.AddKey(0.5f, 2.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 9.0f), -1);  // a key at that time already
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(curve.Evaluate(t), t == 0.5f ? 2.0f : 0.0f);
    // Smooth: the middle key is a peak (its tangent the slope through its neighbours, 0 here).
    EXPECT_LT(curve.Evaluate(0.45f), 2.0f);
    EXPECT_LT(curve.Evaluate(0.55f), 2.0f);
    EXPECT_NEAR(curve.Evaluate(0.49f), curve.Evaluate(0.51f), 1e-4f);
    // Outside the keys the end values hold.
    EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    // A straight line stays straight.
    AnimationCurve line;
    line.AddKey(0, 0);
    line.AddKey(1, 10);
    line.AddKey(2, 20);
    EXPECT_NEAR(line.Evaluate(0.25f), 2.5f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 15.0f, 1e-5f);
    line.RemoveKey(1);
    EXPECT_EQ(line.length(), 2);
    EXPECT_THROW(line.RemoveKey(5), std::out_of_range);
}

TEST_F(CurveAndTextMeshTest, TextMeshBoundsFollowTheTextAndAnchor) {
    auto* text = SceneObject::Create("name")->AddComponent<TextMesh>();
    text->text = "ab\nabcd";
    text->fontSize = 10;
    text->anchor = 4;  // middle centre
    const Bounds local = text->localBounds();
    EXPECT_FLOAT_EQ(local.size().x, 4 * 1.0f * 0.5f);
    EXPECT_FLOAT_EQ(local.size().y, 2 * 1.0f);
    EXPECT_EQ(local.center, Vector3());
    text->anchor = 0;  // upper left: the text hangs right and down from the origin
    EXPECT_EQ(text->localBounds().center, Vector3(1, -1, 0));
    text->text = "日本";  // characters, not bytes
    EXPECT_FLOAT_EQ(text->localBounds().size().x, 2 * 0.5f);
}

}  // namespace
}  // namespace slg::platform
