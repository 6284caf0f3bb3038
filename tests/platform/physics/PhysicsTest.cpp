// Physics queries on real scene objects: rotated and scaled shapes, layer masks, inactive objects,
// disabled colliders and triggers, mesh winding, sphere casts against a marching reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/assets/Mesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

namespace slg::platform {
namespace {

// Places colliders in a scene, fires rays, sphere casts and overlap queries at them, and compares
// the answers with values worked out another way. Rays at turned boxes are checked against a slab
// test in local space, and sphere casts against a slow march that needs nothing from the collider
// but ClosestPoint; the other expectations come from simple geometry. Query settings are changed
// through static functions and outlive a test body, so teardown resets them. Colliders stay in the
// scene for later steps of the same test, so a step that needs them out of the way must move or
// disable them.
class PhysicsTest : public test::EngineFixture {
  protected:
    // Without the reset, a test that turns trigger hits off or backface hits on would change the
    // results of whichever test runs next.
    void TearDown() override {
        Physics::ResetSettings();
        EngineFixture::TearDown();
    }

    // Adds the collider with its default size and centre, so the box's world size comes from the
    // scale alone. The collider belongs to the new scene object; callers hold a plain pointer.
    BoxCollider* Box(const Vector3& position, const Vector3& euler = {}, const Vector3& scale = Vector3::one,
                     int layer = 0) {
        SceneObject* o = SceneObject::Create("box");
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        o->transform()->SetLocalScale(scale);
        o->SetLayer(layer);
        return o->AddComponent<BoxCollider>();
    }
};

// Reference: the ray taken into the box's local space through the inverse transform, a slab test
// there with the unnormalised direction (so distances stay world distances).
bool ReferenceBoxHit(const BoxCollider& box, const Ray& ray, float& distance) {
    const Transform* t = box.transform();
    const Vector3 o = t->InverseTransformPoint(ray.origin);
    const Vector3 d = t->InverseTransformVector(ray.direction);
    const Vector3 lo = box.center() - box.size() * 0.5f;
    const Vector3 hi = box.center() + box.size() * 0.5f;
    // Start with an interval wider than any distance used here; each axis can then only narrow it.
    float enter = -1e30f, exit = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It either runs outside
        // the slab for its whole length, which is a miss, or inside it, and then this axis sets no
        // limit.
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        // Distances to the two faces of this axis. With a local origin of -10, a direction of 1
        // and faces at -0.5 and 0.5, a is 9.5 and b is 10.5.
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        // A ray running towards the negative side meets the high face first. The mirrored case
        // gets here too: its scale of -2 turns a world direction towards +x into a local one
        // towards -x.
        if (a > b) std::swap(a, b);
        // The ray is inside the box only while it is inside all three slabs, hence the latest
        // entry and the earliest exit.
        enter = std::max(enter, a);
        exit = std::min(exit, b);
    }
    // An entry after the exit means the slabs are never shared. A negative entry means the ray
    // starts inside the box or has it behind, which counts as no hit, as it does for the engine's
    // rays. On a miss, distance is left untouched.
    if (enter > exit || enter < 0.0f) return false;
    distance = enter;
    return true;
}

// One pose of the box and one ray; the box's position is not part of the case and stays at (0, 0,
// 10).
struct BoxCase {
    Vector3 euler;
    Vector3 scale;
    Vector3 origin;
    Vector3 direction;
};

// Compares hit or miss first, then distance, point and normal. The normal has no reference value,
// so it is checked by its properties: unit length, facing the ray, and leading out of the box.
TEST_F(PhysicsTest, RaysHitRotatedAndScaledBoxesWhereTheInverseTransformSays) {
    // For a unit box, the upright pair works out by hand: a length of 4 turned about z spans y -2
    // to 2, so the ray from y -5 travels 3. Moved to x 1, the ray misses, because the box is then
    // only 0.1 thick to each side.
    const BoxCase cases[] = {
        {{0, 45, 0}, {2, 1, 1}, {0, 0, 0}, {0, 0, 1}},
        {{0, 45, 0}, {2, 1, 1}, {0.9f, 0, 0}, {0, 0, 1}},
        {{0, 45, 0}, {2, 1, 1}, {1.6f, 0, 0}, {0, 0, 1}},  // passes beside the long side
        {{30, 60, 10}, {1, 3, 0.5f}, {0, 1.2f, 0}, {0, 0, 1}},
        {{30, 60, 10}, {1, 3, 0.5f}, {-4, 0, 10}, {1, 0.05f, 0}},
        {{0, 0, 90}, {4, 0.2f, 1}, {0, -5, 10}, {0, 1, 0}},  // the long axis turned upright
        {{0, 0, 90}, {4, 0.2f, 1}, {1, -5, 10}, {0, 1, 0}},
        {{0, 0, 0}, {-2, 1, 1}, {0, 0, 0}, {0.05f, 0, 1}},  // mirrored scale
        {{10, 20, 30}, {1, 1, 1}, {5, 5, 5}, {-1, -1, 0.5f}},
    };
    // One box is posed anew for each case, so a query also has to notice transform changes made
    // after the collider was added.
    BoxCollider* box = Box({0, 0, 10});
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.euler.ToString() + " " + c.scale.ToString() + " " + c.origin.ToString());
        box->transform()->SetEulerAngles(c.euler);
        box->transform()->SetLocalScale(c.scale);
        const Ray ray(c.origin, c.direction);
        float expected = 0.0f;
        const bool expectHit = ReferenceBoxHit(*box, ray, expected);
        RaycastHit hit;
        // An assert rather than an expect: the checks below read the hit and mean nothing if the
        // two sides disagree.
        ASSERT_EQ(Physics::Raycast(ray, hit), expectHit);
        if (!expectHit) {
            EXPECT_FALSE(hit.collider);
            continue;
        }
        EXPECT_NEAR(hit.distance, expected, 1e-3f);
        EXPECT_TRUE(hit.point == ray.GetPoint(hit.distance) ||
                    Vector3::Distance(hit.point, ray.GetPoint(hit.distance)) < 1e-3f);
        EXPECT_EQ(hit.collider.get(), box);
        EXPECT_EQ(hit.transform(), box->transform());
        // The normal is a unit face normal facing the ray.
        EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-4f);
        EXPECT_LT(Vector3::Dot(hit.normal, ray.direction), 0.0f);
        // Stepping a little along the normal leaves the box; a little against it is inside.
        EXPECT_GT(Vector3::Distance(box->ClosestPoint(hit.point + hit.normal * 0.01f),
                                    hit.point + hit.normal * 0.01f),
                  0.005f);
        EXPECT_LT(Vector3::Distance(box->ClosestPoint(hit.point - hit.normal * 0.01f),
                                    hit.point - hit.normal * 0.01f),
                  1e-4f);
    }
}

TEST_F(PhysicsTest, SphereRadiusFollowsTheLargestScaleAxis) {
    SceneObject* o = SceneObject::Create("ball");
    o->transform()->SetPosition({0, 0, 20});
    o->transform()->SetLocalScale({1, 3, -2});
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    sphere->SetCenter({0, 1, 0});  // local: 3 units up in world
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 3, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 20.0f - 1.5f, 1e-4f);
    EXPECT_TRUE(hit.normal == Vector3(0, 0, -1));
    // The surface is 18.5 away, so a limit of 18 falls short of it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 3, 0}, {0, 0, 1}), hit, 18.0f));
    // At y 4.6 the ray passes 1.6 from the centre at y 3, just outside the radius of 1.5.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 4.6f, 0}, {0, 0, 1}), hit));
    // A ray starting inside a solid shape does not see it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 3, 20}, {0, 0, 1}), hit));
    const Bounds b = sphere->bounds();
    EXPECT_TRUE(b.center == Vector3(0, 3, 20));
    // The extents are equal on the three axes because the bounds follow the scaled radius, not the
    // separate scales.
    EXPECT_TRUE(b.extents == Vector3(1.5f, 1.5f, 1.5f));
}

// Three boxes stand in line along the ray, so the name of the nearest one tells which colliders a
// query skipped. Each change is undone before the next where a later step needs the box back.
TEST_F(PhysicsTest, MasksActivityEnablingAndTriggersChooseWhatCounts) {
    BoxCollider* near = Box({0, 0, 5}, {}, Vector3::one, 8);
    BoxCollider* far = Box({0, 0, 10}, {}, Vector3::one, 9);
    BoxCollider* ignored = Box({0, 0, 2}, {}, Vector3::one, 2);  // the "Ignore Raycast" layer
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // Gives the first collider hit, or null on a miss. Unless a caller passes its own trigger
    // choice, the global setting decides.
    auto nearest = [&](int32_t mask,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) -> Collider* {
        RaycastHit h;
        return Physics::Raycast(ray, h, Physics::kInfinity, mask, triggers) ? h.collider.get() : nullptr;
    };
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers), near);
    EXPECT_EQ(nearest(Physics::AllLayers), ignored);
    // A mask holds one bit per layer number, so this bit lets through layer 9 alone.
    EXPECT_EQ(nearest(1 << 9), far);
    EXPECT_EQ(nearest(0), nullptr);
    EXPECT_EQ(Physics::RaycastAll(ray, 100.0f, Physics::AllLayers).size(), 3u);

    near->SetEnabled(false);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers), far);
    // Disabling the collider and deactivating its object are separate switches. This one is turned
    // back on so that the next check tests the object's state by itself.
    near->SetEnabled(true);
    near->gameObject()->SetActive(false);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers), far);
    near->gameObject()->SetActive(true);

    // A trigger is still hit while the global setting allows it. An explicit Ignore or Collide
    // overrides that setting in either direction, as the next checks show.
    near->SetIsTrigger(true);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers), near);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore), far);
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers), far);
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide), near);

    // Content outside any scene (a loaded template) takes no part.
    SceneObject* detached = SceneObject::CreateDetached("template");
    // At z 1 this box would be the nearest of all if it took part, so getting the same answer as
    // before proves that it is skipped.
    detached->transform()->SetPosition({0, 0, 1});
    detached->AddComponent<BoxCollider>();
    EXPECT_EQ(nearest(Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide), near);

    // Collide is needed here because near is a trigger and the global setting is off by now. The
    // results come sorted from nearest to farthest.
    const auto all = Physics::RaycastAll(ray, 100.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);
    // The first box in the scene begins at z 1.5, beyond the limit of 1. The detached one would
    // begin at 0.5, so this also shows that it is left out.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 1.0f, Physics::AllLayers));
    // The detached object belongs to no scene, so the test destroys it itself, after the last
    // query that must not see it.
    Object::DestroyImmediate(detached);
}

std::shared_ptr<Mesh> Quad() {
    // A unit quad in the x-y plane, its front facing -z (clockwise seen from -z).
    auto mesh = std::make_shared<Mesh>("quad");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    // Both triangles share the diagonal from corner 0 to corner 2 and run the same way round, so
    // the whole quad faces one side.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Checks which side of a triangle counts as its front under plain, mirrored and turned transforms,
// and that the hit names the right triangle and weights.
TEST_F(PhysicsTest, MeshTrianglesAreHitFromTheirFront) {
    auto mesh = Quad();
    SceneObject* o = SceneObject::Create("quad");
    o->transform()->SetPosition({0, 0, 5});
    o->transform()->SetLocalScale({4, 4, 1});
    auto* collider = o->AddComponent<MeshCollider>();
    collider->SetSharedMesh(AssetRef<Mesh>(mesh));
    // Off centre on purpose: (1, 1.5) on the quad of width 4 is (0.25, 0.375) locally, clear of
    // the shared diagonal. In the first triangle this gives the unequal weights 0.125, 0.125 and
    // 0.75, so a mixed-up order would show.
    const Ray front({1, 1.5f, 0}, {0, 0, 1});
    const Ray back({1, 1.5f, 10}, {0, 0, -1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(front, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_TRUE(hit.normal == Vector3(0, 0, -1));
    // The barycentric weights rebuild the hit point from the hit triangle's corners.
    const auto& tri = mesh->GetTriangles(0);
    // The index counts triangles while the list holds three vertex indices for each, hence the
    // factor of 3. The corners are taken to world space because hit.point is there too.
    const Vector3 corners[3] = {
        o->transform()->TransformPoint(
            mesh->vertices()[static_cast<size_t>(tri[static_cast<size_t>(hit.triangleIndex) * 3])]),
        o->transform()->TransformPoint(
            mesh->vertices()[static_cast<size_t>(tri[static_cast<size_t>(hit.triangleIndex) * 3 + 1])]),
        o->transform()->TransformPoint(
            mesh->vertices()[static_cast<size_t>(tri[static_cast<size_t>(hit.triangleIndex) * 3 + 2])])};
    const Vector3 rebuilt = corners[0] * hit.barycentricCoordinate.x +
                            corners[1] * hit.barycentricCoordinate.y +
                            corners[2] * hit.barycentricCoordinate.z;
    EXPECT_LT(Vector3::Distance(rebuilt, hit.point), 1e-4f);

    EXPECT_FALSE(Physics::Raycast(back, hit));
    Physics::SetQueriesHitBackfaces(true);
    ASSERT_TRUE(Physics::Raycast(back, hit));
    // The normal of a backface hit is turned towards the ray, not left on the triangle's front.
    EXPECT_TRUE(hit.normal == Vector3(0, 0, 1));
    Physics::SetQueriesHitBackfaces(false);

    // A mirroring scale keeps the same side in front.
    o->transform()->SetLocalScale({-4, 4, 1});
    // A negative x scale reverses the winding in world space, so the engine has to allow for the
    // scale's sign to keep the front in place.
    ASSERT_TRUE(Physics::Raycast(front, hit));
    EXPECT_FALSE(Physics::Raycast(back, hit));
    // Turned half round, the other side faces the ray.
    o->transform()->SetLocalScale({4, 4, 1});
    o->transform()->SetEulerAngles({0, 180, 0});
    EXPECT_FALSE(Physics::Raycast(front, hit));
    EXPECT_TRUE(Physics::Raycast(back, hit));
    // Edits to the mesh count at once.
    mesh->SetVertices({{-0.5f, -0.5f, 2}, {-0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}, {0.5f, -0.5f, 2}});
    ASSERT_TRUE(Physics::Raycast(back, hit));
    // The vertices moved to local z 2, which the half turn maps to world z 3. From z 10 that is 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
}

// Reference for sphere casts: march the sphere's centre along the ray and bisect the first step at
// which the collider's closest point comes within the radius.
bool MarchedSphereCast(const Collider& collider, const Ray& ray, float radius, float maxDistance,
                       float& distance) {
    // True when the sphere, centred t along the ray, touches or overlaps the collider.
    auto touches = [&](float t) {
        const Vector3 c = ray.GetPoint(t);
        return Vector3::Distance(collider.ClosestPoint(c), c) <= radius;
    };
    // Contact at the start is no hit, the same rule the engine's sphere cast follows.
    if (touches(0.0f)) return false;
    const float step = 0.01f;
    // Runs one step past the limit so that a contact within the last partial step is still
    // bracketed. A contact shorter than a step could slip between two samples.
    for (float t = step; t <= maxDistance + step; t += step) {
        if (!touches(t)) continue;
        // Bisection keeps lo clear of the collider and hi touching it: the step before was tested
        // and found clear. Forty halvings of 0.01 go far below float precision.
        float lo = t - step, hi = t;
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            (touches(mid) ? hi : lo) = mid;
        }
        distance = hi;
        // The bracket may end beyond the limit, and then the contact does not count, although
        // distance has been written.
        return hi <= maxDistance;
    }
    return false;
}

// A ray and the radius of the sphere swept along it, used for both the box and the mesh casts.
struct CastCase {
    Vector3 origin;
    Vector3 direction;
    float radius;
};

// Compares casts with the march on a turned box, then on a sphere, where an exact formula is there
// to check the march as well.
TEST_F(PhysicsTest, SphereCastsMeetBoxesAndSpheresWhereMarchingDoes) {
    BoxCollider* box = Box({0, 0, 10}, {20, 35, 0}, {2, 1, 1.5f});
    const CastCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 0.5f},       {{1.8f, 0, 0}, {0, 0, 1}, 0.5f},     // face, then near an edge
        {{1.5f, 1.5f, 0}, {0, 0, 1}, 0.6f}, {{3.0f, 3.0f, 0}, {0, 0, 1}, 0.6f},  // corner region, then a miss
        {{-6, 0.4f, 10}, {1, 0, 0}, 0.25f}, {{0, 8, 9}, {0.1f, -1, 0.05f}, 1.0f},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.origin.ToString());
        const Ray ray(c.origin, c.direction);
        float expected = 0.0f;
        const bool expectHit = MarchedSphereCast(*box, ray, c.radius, 30.0f, expected);
        RaycastHit hit;
        ASSERT_EQ(Physics::SphereCast(ray, c.radius, hit, 30.0f), expectHit);
        if (!expectHit) continue;
        EXPECT_NEAR(hit.distance, expected, 2e-3f);
        // The reported point is on the box, one radius from the sphere's centre, along the normal.
        const Vector3 centre = ray.GetPoint(hit.distance);
        EXPECT_NEAR(Vector3::Distance(hit.point, centre), c.radius, 2e-3f);
        // The normal runs from the contact point to the sphere's centre. At an edge or corner it
        // is therefore not a face normal.
        EXPECT_LT(Vector3::Distance(hit.point + hit.normal * c.radius, centre), 2e-3f);
    }
    // Starting in contact reports nothing.
    RaycastHit hit;
    // The centre starts 0.5 from the box's middle, no more than its smallest half size, so the
    // sphere overlaps the box from the start.
    EXPECT_FALSE(Physics::SphereCast(Ray({0, 0, 9.5f}, {0, 0, 1}), 0.5f, hit));

    // The ball goes in the same place, so the box must stop counting first.
    box->SetEnabled(false);
    SceneObject* o = SceneObject::Create("ball");
    o->transform()->SetPosition({0, 0, 10});
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(2.0f);
    ASSERT_TRUE(Physics::SphereCast(Ray({1, 0, 0}, {0, 0, 1}), 1.0f, hit));
    float expected = 0.0f;
    ASSERT_TRUE(MarchedSphereCast(*sphere, Ray({1, 0, 0}, {0, 0, 1}), 1.0f, 30.0f, expected));
    EXPECT_NEAR(hit.distance, expected, 2e-3f);
    // Contact comes when the centres are 2 + 1 = 3 apart. With a sideways offset of 1, that leaves
    // sqrt(9 - 1), about 2.828, along the ray, so the distance is about 7.172.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(9.0f - 1.0f), 1e-3f);
}

TEST_F(PhysicsTest, SphereCastsMeetMeshFacesAndEdges) {
    SceneObject* o = SceneObject::Create("quad");
    o->transform()->SetPosition({0, 0, 5});
    o->transform()->SetEulerAngles({0, 30, 0});
    o->transform()->SetLocalScale({4, 4, 1});
    auto* collider = o->AddComponent<MeshCollider>();
    collider->SetSharedMesh(AssetRef<Mesh>(Quad()));
    // The top edge is at y 2. A sphere at y 2.3 is 0.3 above it and touches with its radius of
    // 0.5; at y 2.6 the gap of 0.6 is too wide.
    const CastCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 0.5f},
        {{0, 2.3f, 0}, {0, 0, 1}, 0.5f},  // passes over the top edge, grazing it
        {{0, 2.6f, 0}, {0, 0, 1}, 0.5f},  // clears it
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.origin.ToString());
        const Ray ray(c.origin, c.direction);
        float expected = 0.0f;
        const bool expectHit = MarchedSphereCast(*collider, ray, c.radius, 30.0f, expected);
        RaycastHit hit;
        ASSERT_EQ(Physics::SphereCast(ray, c.radius, hit, 30.0f), expectHit);
        if (expectHit) {
            EXPECT_NEAR(hit.distance, expected, 2e-3f);
        }
    }
}

TEST_F(PhysicsTest, OverlapSphereFindsShapesWithinReach) {
    BoxCollider* box = Box({0, 0, 0}, {0, 45, 0}, Vector3::one);
    SceneObject* o = SceneObject::Create("ball");
    o->transform()->SetPosition({5, 0, 0});
    o->SetLayer(9);
    auto* sphere = o->AddComponent<SphereCollider>();
    // The turned box's corner reaches sqrt(0.5) along x.
    const float corner = std::sqrt(0.5f);
    // The gap to the corner is 0.49 here and 0.51 on the next line, either side of the radius of
    // 0.5.
    EXPECT_EQ(Physics::OverlapSphere({corner + 0.49f, 0, 0}, 0.5f), std::vector<Collider*>{box});
    EXPECT_TRUE(Physics::OverlapSphere({corner + 0.51f, 0, 0}, 0.5f).empty());
    // The sphere spans x 0 to 5 and reaches both shapes. Comparing vectors also fixes the order,
    // box before ball.
    EXPECT_EQ(Physics::OverlapSphere({2.5f, 0, 0}, 2.5f), (std::vector<Collider*>{box, sphere}));
    EXPECT_EQ(Physics::OverlapSphere({2.5f, 0, 0}, 2.5f, 1 << 9), std::vector<Collider*>{sphere});
    // The ball's radius is 0.5, so contact ends at a centre distance of 1.25, between 1.2 and 1.3.
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 1.2f}, 0.75f));
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 1.3f}, 0.75f));
}

}  // namespace
}  // namespace slg::platform
