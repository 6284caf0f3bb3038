// Instantiating a small template (a pooled list cell: 8 objects, a component with references and
// values) through the registry, against building the same tree by hand with direct field copies.
#include <vector>

#include "RatioReporter.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"

using namespace slg::platform;

namespace {
// The component under test: two plain numbers, a string, and two references to transforms inside
// the cell's own tree.
class Cell : public MonoBehaviour {
public:
    int64_t index = 0;
    float height = 80.0f;
    std::string title = "cell";
    Ref<Transform> icon;
    Ref<Transform> label;
};

// Lists the fields for the registry. InstantiateReference copies the same five by hand, so a field
// added here needs a line there too, or the two variants no longer do equal work.
const slg::bench::BenchClassRegistration registerCell([] {
    Reflect::Class<Cell>("BenchCell")
        .Base<MonoBehaviour>()
        .Field("index", &Cell::index)
        .Field("height", &Cell::height)
        .Field("title", &Cell::title)
        .Field("icon", &Cell::icon)
        .Field("label", &Cell::label);
});

// Builds a root with seven children, part0 to part6, as a detached tree. The references take
// children 1 and 4, so the parts must be attached before they are set.
SceneObject* MakeCell() {
    SceneObject* root = SceneObject::CreateDetached("cell");
    Cell* cell = root->AddComponent<Cell>();
    for (int i = 0; i < 7; ++i) {
        SceneObject* part = SceneObject::CreateDetached("part" + std::to_string(i));
        part->transform()->SetParent(root->transform(), false);
        part->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
    }
    cell->icon = root->transform()->GetChild(1);
    cell->label = root->transform()->GetChild(4);
    return root;
}

void InstantiateOurs(benchmark::State& state) {
    Template cell(MakeCell(), "bench");
    for (auto _ : state) {
        SceneObject* copy = cell.Instantiate();
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is kept out of the timing, yet done in each iteration so that copies
        // do not pile up.
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}

void InstantiateReference(benchmark::State& state) {
    SceneObject* original = MakeCell();
    const Cell* source = original->GetComponent<Cell>();
    for (auto _ : state) {
        // The original's name gets a suffix, so "cell" becomes "cell(Clone)"; the string building
        // is part of the measured work.
        SceneObject* root = SceneObject::Create(original->name() + "(Clone)");
        Cell* cell = root->AddComponent<Cell>();
        for (Transform* child : original->transform()->children()) {
            SceneObject* part = SceneObject::Create(child->gameObject()->name());
            part->transform()->SetParent(root->transform(), false);
            part->transform()->SetLocalPosition(child->localPosition());
        }
        cell->index = source->index;
        cell->height = source->height;
        cell->title = source->title;
        // Looked up again by the indices MakeCell used. Copying source->icon would leave the clone
        // pointing into the original tree.
        cell->icon = root->transform()->GetChild(1);
        cell->label = root->transform()->GetChild(4);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        Object::DestroyImmediate(root);
        state.ResumeTiming();
    }
    // The original is read in every iteration through source and its children, so it is destroyed
    // after the loop.
    Object::DestroyImmediate(original);
}
}  // namespace

BENCHMARK(InstantiateOurs)->Name("instantiate/ours");
BENCHMARK(InstantiateReference)->Name("instantiate/reference");

SLG_BENCH_MAIN()
