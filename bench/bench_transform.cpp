// World position of a transform deep in a hierarchy, against a plain chain of position/rotation/scale
// structs composed by hand.
#include <vector>

#include "RatioReporter.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

using namespace slg::platform;

namespace {
// Builds a chain of nodes, each one unit along x and turned 10 degrees about y from its parent,
// and times finding the world position of the deepest one. Chain length is the benchmark argument
// and must be at least 1, since both variants use the last node.
void WorldPositionOurs(benchmark::State& state) {
    std::vector<SceneObject*> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = SceneObject::CreateDetached("n");
        o->transform()->SetLocalPosition({1, 0, 0});
        o->transform()->SetLocalRotation(Quaternion::Euler(0, 10, 0));
        if (parent) o->transform()->SetParent(parent, false);
        parent = o->transform();
        chain.push_back(o);
    }
    for (auto _ : state) benchmark::DoNotOptimize(parent->position());
    Object::DestroyImmediate(chain.front());
}

void WorldPositionReference(benchmark::State& state) {
    struct Node {
        Vector3 position{1, 0, 0};
        Quaternion rotation = Quaternion::Euler(0, 10, 0);
        Vector3 scale = Vector3::one;
        const Node* parent = nullptr;
    };
    // Sized once and never grown, so the parent pointers into it stay valid.
    std::vector<Node> nodes(state.range(0));
    for (size_t i = 1; i < nodes.size(); ++i) nodes[i].parent = &nodes[i - 1];
    const Node* leaf = &nodes.back();
    for (auto _ : state) {
        Vector3 p = leaf->position;
        // p starts in the space of the leaf's parent, and each step scales, rotates and shifts it
        // one level up. For two nodes x becomes 1 + cos 10°, about 1.985.
        for (const Node* n = leaf->parent; n; n = n->parent)
            p = n->position + n->rotation * Vector3::Scale(n->scale, p);
        benchmark::DoNotOptimize(p);
    }
}
}  // namespace

BENCHMARK(WorldPositionOurs)->Name("worldPosition/ours")->Arg(4)->Arg(16);
BENCHMARK(WorldPositionReference)->Name("worldPosition/reference")->Arg(4)->Arg(16);

SLG_BENCH_MAIN()
