// Mesh deformation: quarter turns per sub-mesh from the saved shape, colliders kept on the turned
// mesh, group shader parameters, and the ribbon along a smooth path.
#include <gtest/gtest.h>

#include "MapUnitsFixture.h"
#include "mapunits/MeshChangeMgr.h"
#include "mapunits/MeshScale.h"
#include "mapunits/MyMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::Vector3;

class MeshDeformationTest : public test::MapUnitsFixture {
  protected:
    // Two unit squares side by side: the first over x 0..1 (vertices 0-3), the second over x 3..4
    // (vertices 4-7), each its own sub-mesh; listed second-first to show ranges need not be in order.
    MeshScale* TwoPlots(const Vector3& at = Vector3()) {
        auto mesh = std::make_shared<platform::Mesh>("plots");
        mesh->SetVertices(
            {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}, {0, 0, 2}, {3, 0, 0}, {4, 0, 0}, {4, 0, 2}, {3, 0, 2}});
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles({4, 6, 5, 4, 7, 6}, 0);
        mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 1);
        SceneObject* object = SceneObject::Create("plots");
        object->transform()->SetPosition(at);
        object->AddComponent<platform::MeshFilter>()->SetSharedMesh(platform::AssetRef<platform::Mesh>(mesh));
        object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
            platform::AssetRef<platform::Material>(std::make_shared<platform::Material>("plot", "Map/Plot")));
        object->AddComponent<platform::MeshCollider>();
        auto* scale = object->AddComponent<MeshScale>();
        scale->Init();
        return scale;
    }
    static std::vector<Vector3> Vertices(MeshScale* s) { return s->meshFilter->mesh()->vertices(); }
};

TEST_F(MeshDeformationTest, QuarterTurnsStartFromTheSavedShape) {
    MeshScale* s = TwoPlots({10, 0, 10});
    const std::vector<Vector3> saved = Vertices(s);
    s->SetMeshAngle(0);
    EXPECT_EQ(Vertices(s), saved);
    s->SetMeshAngle(90);
    const std::vector<Vector3> once = Vertices(s);
    s->SetMeshAngle(90);
    EXPECT_EQ(Vertices(s), once);
    // The first plot (centre 0.5, 1) turns about its own centre: (0, 0) -> (-0.5, 1.5) from the centre.
    EXPECT_EQ(once[0], Vector3(-0.5f, 0, 1.5f));
    // The second plot turns about its own centre (3.5, 1), not the first's.
    EXPECT_EQ(once[4], Vector3(2.5f, 0, 1.5f));
    EXPECT_EQ(s->meshFilter->mesh()->bounds().size(), Vector3(5, 0, 1));  // bounds follow the turn
    s->SetMeshAngle(180);
    EXPECT_EQ(Vertices(s)[0], Vector3(1, 0, 2));
    s->SetMeshAngle(270);
    EXPECT_EQ(Vertices(s)[0], Vector3(1.5f, 0, 0.5f));
    s->SetMeshAngle(360);
    EXPECT_EQ(Vertices(s)[0], Vector3(0, 0, 0));
    EXPECT_EQ(s->meshCollider->sharedMesh().get(), s->meshFilter->mesh().get());
    EXPECT_EQ(s->meshFilter->mesh()->bounds().size(), Vector3(4, 0, 2));
}

TEST_F(MeshDeformationTest, InitAgainReplacesTheSavedShape) {
    MeshScale* s = TwoPlots();
    s->SetMeshAngle(90);
    s->Init();
    EXPECT_EQ(s->oldVertices.size(), 8u);
    EXPECT_EQ(s->changeVertices.size(), 8u);
    s->SetMeshAngle(0);
    EXPECT_EQ(Vertices(s)[0], Vector3(-0.5f, 0, 1.5f));  // the shape saved by the second Init
}

TEST_F(MeshDeformationTest, TheGroupTurnsInRangeAndSetsShaderParameters) {
    SceneObject* holder = SceneObject::Create("group");
    auto* group = holder->AddComponent<MeshChangeMgr>();
    MeshScale* a = TwoPlots();
    MeshScale* b = TwoPlots();
    group->AddMeshScale(a);
    group->AddMeshScale(b);
    group->AddMeshScale(nullptr);
    EXPECT_EQ(group->meshScales.size(), 2u);
    group->SetMeshAngle(90, 1, 5);  // past the end: the existing ones only
    EXPECT_EQ(Vertices(a)[0], Vector3(0, 0, 0));
    EXPECT_EQ(Vertices(b)[0], Vector3(-0.5f, 0, 1.5f));
    group->SetMeshScale(0.5f);
    EXPECT_EQ(a->GetComponent<platform::Renderer>()->sharedMaterial()->GetFloat("_MeshScale"), 0.5f);
    group->AddMats(a->gameObject());
    group->AddMats(holder);  // no renderer: nothing added
    ASSERT_EQ(group->sharedMats.size(), 1u);
    group->SetMeshScaleNew(0.25f);
    group->SetMeshAngleNew(90);
    EXPECT_EQ(group->sharedMats[0][0]->GetFloat("_ShaderScale"), 0.75f);
    EXPECT_FLOAT_EQ(group->sharedMats[0][0]->GetFloat("_ShaderAngle"), 1.5707964f);
}

TEST_F(MeshDeformationTest, SwappingMeshesKeepsTheColliderOnTheShownMesh) {
    MeshScale* s = TwoPlots();
    auto other = platform::AssetRef<platform::Mesh>(std::make_shared<platform::Mesh>("other"));
    s->SetMesh(other);
    EXPECT_TRUE(s->bInit);
    EXPECT_EQ(s->meshCollider->sharedMesh().get(), other.get());
    auto third = platform::AssetRef<platform::Mesh>(std::make_shared<platform::Mesh>("third"));
    s->SetMesh(third);
    EXPECT_EQ(s->meshFilter->sharedMesh().get(), third.get());
    EXPECT_EQ(s->meshCollider->sharedMesh().get(), third.get());
}

TEST_F(MeshDeformationTest, TheRibbonFollowsThePathWithItsWidth) {
    MyMesh* ribbon = SceneObject::Create("ribbon")->AddComponent<MyMesh>();
    // Built along the test path at creation.
    EXPECT_EQ(ribbon->vertices.size(), 22u);
    ribbon->UpdateMesh({{0, 0, 0}, {10, 0, 0}});
    ASSERT_EQ(ribbon->vertices.size(), 22u);
    EXPECT_EQ(ribbon->uvs.size(), 22u);
    EXPECT_EQ(ribbon->triangles.size(), 60u);
    EXPECT_EQ(ribbon->vertices[0], Vector3(0, 0, -0.5f));
    EXPECT_EQ(ribbon->vertices[1], Vector3(0, 0, 0.5f));
    EXPECT_EQ(ribbon->vertices[10], Vector3(5, 0, -0.5f));
    EXPECT_EQ(ribbon->uvs[21], platform::Vector2(1, 1));
    EXPECT_EQ(ribbon->uvs[20].x, 1.0f);
    EXPECT_EQ((std::vector<int>(ribbon->triangles.begin(), ribbon->triangles.begin() + 6)),
              (std::vector<int>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(ribbon->mesh->vertexCount(), 22);
    // A curved path passes through its points.
    ribbon->lineSegmentCount = 4;
    ribbon->UpdateMesh({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}});
    EXPECT_EQ((ribbon->vertices[4] + ribbon->vertices[5]) * 0.5f, Vector3(2, 0, 2));
}

TEST_F(MeshDeformationTest, PathsWithoutLengthOrSegmentsGiveAnEmptyRibbon) {
    MyMesh* ribbon = SceneObject::Create("ribbon")->AddComponent<MyMesh>();
    for (const auto& path : {std::vector<Vector3>{}, {{1, 1, 1}}, {{1, 1, 1}, {1, 1, 1}}}) {
        ribbon->UpdateMesh(path);
        EXPECT_TRUE(ribbon->vertices.empty());
        EXPECT_EQ(ribbon->mesh->vertexCount(), 0);
    }
    ribbon->lineSegmentCount = 0;
    ribbon->UpdateMesh({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(ribbon->triangles.empty());
}

}  // namespace
}  // namespace slg
