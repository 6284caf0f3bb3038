// Calling a method and reading a field by name through the registry, against a direct call through a
// std::function (the plain way to call something whose type is erased).
#include <functional>

#include "RatioReporter.h"
#include "platform/reflect/Reflect.h"
#include "platform/runtime/MonoBehaviour.h"

using namespace slg::platform;

namespace {
// Measures the cost of reaching a method and a field by name. The class is registered with its two
// overloads and its field, a fixture supplies a live instance, and each benchmark pair then makes
// the same access through the class info and through a std::function. Lookup of the class info and
// wrapping of the instance happen once, before timing.
class Target : public MonoBehaviour {
public:
    int64_t Add(int64_t a, int64_t b) { return a + b + bias; }
    double Add(double a, double b) { return a + b; }
    int64_t bias = 1;
};

// Both overloads share one name, so the casts are needed to tell the compiler which member pointer
// each entry takes.
const slg::bench::BenchClassRegistration registerTarget([] {
    Reflect::Class<Target>("BenchTarget")
        .Base<MonoBehaviour>()
        .Method("Add", static_cast<int64_t (Target::*)(int64_t, int64_t)>(&Target::Add))
        .Method("Add", static_cast<double (Target::*)(double, double)>(&Target::Add))
        .Field("bias", &Target::bias);
});

struct Fixture {
    SceneObject* object = SceneObject::Create("bench");
    // Must stay declared after object, because members are initialised in declaration order and
    // this one uses object.
    Target* target = object->AddComponent<Target>();
    ~Fixture() { Object::DestroyImmediate(object); }
};

void InvokeOurs(benchmark::State& state) {
    Fixture f;
    const ClassInfo* info = Reflect::ClassOf<Target>();
    Value self(f.target);
    // Built once, so the cost of making the argument list is not timed.
    std::vector<Value> args{Value(2), Value(3)};
    for (auto _ : state) benchmark::DoNotOptimize(info->Invoke(self, "Add", args).AsInt());
}

void InvokeReference(benchmark::State& state) {
    Fixture f;
    std::function<int64_t(Target&, int64_t, int64_t)> call = [](Target& t, int64_t a, int64_t b) { return t.Add(a, b); };
    int64_t a = 2, b = 3;
    for (auto _ : state) {
        // Keeps the compiler from treating the argument as a constant and folding the call; the
        // result is 2 + 3 + 1 = 6.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(call(*f.target, a, b));
    }
}

void FieldOurs(benchmark::State& state) {
    Fixture f;
    const ClassInfo* info = Reflect::ClassOf<Target>();
    Value self(f.target);
    for (auto _ : state) benchmark::DoNotOptimize(info->Get(self, "bias").AsInt());
}

void FieldReference(benchmark::State& state) {
    Fixture f;
    std::function<int64_t(const Target&)> get = [](const Target& t) { return t.bias; };
    for (auto _ : state) benchmark::DoNotOptimize(get(*f.target));
}
}  // namespace

BENCHMARK(InvokeOurs)->Name("invoke/ours");
BENCHMARK(InvokeReference)->Name("invoke/reference");
BENCHMARK(FieldOurs)->Name("field/ours");
BENCHMARK(FieldReference)->Name("field/reference");

SLG_BENCH_MAIN()
