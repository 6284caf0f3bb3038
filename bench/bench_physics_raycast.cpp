// The nearest of many turned and scaled boxes along a ray: Physics::Raycast over the collider registry
// against a plain loop that takes the ray into each box's space through its inverse matrix and runs a
// slab test there.
#include <cmath>
#include <limits>
#include <vector>

#include "RatioReporter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

using namespace slg::platform;

namespace {

// Times one nearest-box query two ways over the same field of boxes. Each benchmark builds its own
// field before the timed loop, sized by the benchmark argument, and destroys it on leaving.
// Placement depends on the index alone, so both variants face identical geometry and the same ray.
struct Scene {
    std::vector<SceneObject*> objects;
    explicit Scene(int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject* o = SceneObject::Create("box");
            const float f = static_cast<float>(i);
            // For i = 10 this gives about (13, 1, 10): x and y scatter around the z axis while
            // depth grows with i.
            o->transform()->SetPosition(
                {std::fmod(f * 7.3f, 40.0f) - 20.0f, std::fmod(f * 3.1f, 20.0f) - 10.0f, 5.0f + f * 0.5f});
            o->transform()->SetEulerAngles({f * 13.0f, f * 29.0f, f * 7.0f});
            o->transform()->SetLocalScale({1.0f + std::fmod(f, 3.0f), 1.0f, 0.5f + std::fmod(f, 2.0f)});
            o->AddComponent<BoxCollider>();
            objects.push_back(o);
        }
    }
    ~Scene() {
        // The vector holds plain pointers, so the objects have to be destroyed explicitly.
        for (SceneObject* o : objects) Object::DestroyImmediate(o);
    }
};

void RaycastOurs(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const Ray ray({0, 0, 0}, {0.05f, 0.02f, 1.0f});
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
}

void RaycastReference(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const Ray ray({0, 0, 0}, {0.05f, 0.02f, 1.0f});
    for (auto _ : state) {
        float nearest = std::numeric_limits<float>::infinity();
        for (SceneObject* o : scene.objects) {
            const Matrix4x4 inverse = o->transform()->worldToLocalMatrix();
            const Vector3 origin = inverse.MultiplyPoint3x4(ray.origin);
            // The direction is not normalised again after the transform, so the ray parameter
            // keeps one meaning in every box and entries stay comparable across scales.
            const Vector3 dir = inverse.MultiplyVector(ray.direction);
            float enter = -1e30f, exit = 1e30f;
            bool miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                if (std::fabs(dir[a]) < 1e-9f) {
                    // A ray parallel to this pair of faces can only hit if it already starts
                    // between them; dividing by dir[a] would be meaningless here.
                    miss = origin[a] < -0.5f || origin[a] > 0.5f;
                    continue;
                }
                float t1 = (-0.5f - origin[a]) / dir[a], t2 = (0.5f - origin[a]) / dir[a];
                if (t1 > t2) std::swap(t1, t2);
                enter = std::max(enter, t1);
                exit = std::min(exit, t2);
                // The ray is inside the box only where all slabs overlap: with spans 2..4 and
                // 5..6, enter 5 exceeds exit 4, a miss.
                miss = enter > exit;
            }
            // A negative enter means the box starts behind the origin or contains it, and such
            // boxes are not counted.
            if (!miss && enter >= 0.0f) nearest = std::min(nearest, enter);
        }
        benchmark::DoNotOptimize(nearest);
    }
}

}  // namespace

BENCHMARK(RaycastOurs)->Name("nearestBox/ours")->Arg(64)->Arg(512);
BENCHMARK(RaycastReference)->Name("nearestBox/reference")->Arg(64)->Arg(512);

SLG_BENCH_MAIN()
