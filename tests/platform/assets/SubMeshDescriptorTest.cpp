// Sub-mesh descriptors: each sub-mesh's run of the index list and the vertex range it uses, wherever
// in the vertex list that range lies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/assets/Mesh.h"

namespace slg::platform {
namespace {

TEST(SubMeshDescriptorTest, DescriptorsGiveIndexRunsAndVertexRanges) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {5, 0, 5}, {6, 0, 5}, {6, 1, 6}});
    mesh.SetSubMeshCount(3);
    mesh.SetTriangles({3, 4, 5}, 0);  // the later vertices first
    mesh.SetTriangles({0, 1, 2, 0, 2, 1}, 1);
    const SubMeshDescriptor first = mesh.GetSubMesh(0);
    EXPECT_EQ(first.indexStart, 0);
    EXPECT_EQ(first.indexCount, 3);
    EXPECT_EQ(first.firstVertex, 3);
    EXPECT_EQ(first.vertexCount, 3);
    EXPECT_EQ(first.bounds.center, Vector3(5.5f, 0.5f, 5.5f));
    const SubMeshDescriptor second = mesh.GetSubMesh(1);
    EXPECT_EQ(second.indexStart, 3);
    EXPECT_EQ(second.indexCount, 6);
    EXPECT_EQ(second.firstVertex, 0);
    EXPECT_EQ(second.vertexCount, 3);
    const SubMeshDescriptor empty = mesh.GetSubMesh(2);
    EXPECT_EQ(empty.indexStart, 9);
    EXPECT_EQ(empty.vertexCount, 0);
    EXPECT_THROW(mesh.GetSubMesh(3), std::out_of_range);
    EXPECT_THROW(mesh.GetSubMesh(-1), std::out_of_range);
}

}  // namespace
}  // namespace slg::platform
