// A march seen from above in a snapshot: the unit's square where its path has taken it, the route
// stripe under its leg, and the badge on its tether beside it.
#include <gtest/gtest.h>

#include "MapUnitsFixture.h"
#include "mapunits/MapLine.h"
#include "mapunits/UpdateTeamPos.h"
#include "mapunits/UpdateTeamUI.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Snapshot.h"

namespace slg {
namespace {

using platform::AssetRef;
using platform::Color32;
using platform::SceneObject;
using platform::SpriteRenderer;
using platform::Vector3;

// Builds a small march scene, lets it run for two seconds and checks single pixels of a captured
// picture. A camera looking straight down maps the ground plane to the screen, so a world position
// can be turned into a pixel with PixelAt and compared with a flat colour through Near. Unit,
// stripe, badge and tether have distinct colours, and their sorting orders decide which one shows
// where they overlap. The scene has to be complete and the mover stepped before the capture, since
// the picture is a still.
class MarchPictureTest : public test::MapUnitsFixture {
  protected:
    void SetUp() override {
        MapUnitsFixture::SetUp();
        platform::Screen::SetResolution(200, 200);
        SceneObject* cam = SceneObject::Create("camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({10, 30, 10});
        cam->transform()->SetEulerAngles({90, 0, 0});
        camera_ = cam->AddComponent<platform::Camera>();
        // The orthographic size is half the view height, so 200 pixels cover 20 units: 10 pixels a
        // unit, with x and z both running from 0 to 20 around the camera at (10, 10).
        camera_->SetOrthographic(true);
        camera_->SetOrthographicSize(10);
        camera_->SetBackgroundColor(platform::Color(0, 0, 0, 1));
    }
    // A single-pixel sprite that can be stretched to a square of one colour. The static lists keep
    // an owner of the texture and the sprite after the local pointers end.
    static AssetRef<platform::Sprite> Solid(Color32 colour, float pivotY = 0.5f) {
        auto texture = std::make_shared<platform::Texture2D>("px", 1, 1);
        texture->SetPixel32(0, 0, colour);
        keep_.push_back(texture);
        auto sprite = platform::Sprite::Create(texture, platform::Rect(0, 0, 1, 1), {0.5f, pivotY}, 1.0f);
        keepSprites_.push_back(sprite);
        return AssetRef<platform::Sprite>(sprite);
    }
    static SpriteRenderer* FlatSprite(SceneObject* parent, Color32 colour, float size, int order,
                                      float pivotY = 0.5f) {
        SceneObject* o = Child("sprite", parent);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(Solid(colour, pivotY));
        // In sliced mode SetSize sets the drawn size, so one pixel can become a square of the
        // wanted width.
        r->SetDrawMode(platform::SpriteDrawMode::Sliced);
        r->SetSize({size, size});
        r->SetSortingOrder(order);
        return r;
    }
    // The cast drops the fraction of the screen position. With this camera (10, 0, 12.5) falls at
    // about pixel (100, 125), as +z points up the screen.
    Color32 PixelAt(const platform::RenderTexture& picture, const Vector3& world) const {
        const Vector3 screen = camera_->WorldToScreenPoint(world);
        return picture.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // Allows a difference of up to 11 in red, green and blue; alpha is not compared.
    static bool Near(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
    }

    platform::Camera* camera_ = nullptr;
    static inline std::vector<std::shared_ptr<platform::Texture2D>> keep_;
    static inline std::vector<std::shared_ptr<platform::Sprite>> keepSprites_;
};

TEST_F(MarchPictureTest, TheUnitTheStripeAndTheBadgeAreWhereTheMarchPutThem) {
    const Color32 red(230, 40, 40, 255), gold(250, 210, 60, 255), stripe(255, 230, 120, 255);
    // The route stripe of the leg (2, 10) -> (18, 10).
    auto stripeTexture = std::make_shared<platform::Texture2D>("stripe", 1, 1);
    stripeTexture->SetPixel32(0, 0, stripe);
    keep_.push_back(stripeTexture);
    auto quad = std::make_shared<platform::Mesh>("quad");
    // The quad is 10 units wide and centred on its origin, so MapLine has to move and stretch it
    // to cover the 16 units of the leg.
    quad->SetVertices({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
    quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->SetTriangles({0, 2, 1, 0, 3, 2});
    SceneObject* leg = SceneObject::Create("leg");
    // The object stays inactive while it is put together and is switched on once mesh, material
    // and MapLine are all in place. The badge plane below is built the same way.
    leg->SetActive(false);
    leg->AddComponent<platform::MeshFilter>()->SetSharedMesh(AssetRef<platform::Mesh>(quad));
    auto material = std::make_shared<platform::Material>("route", "Map/Route");
    material->SetTexture(platform::Material::kMainTex, AssetRef<platform::Texture2D>(stripeTexture));
    leg->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(AssetRef<platform::Material>(material));
    auto* line = leg->AddComponent<MapLine>();
    leg->SetActive(true);
    line->SetLine({2, 0, 10}, {18, 0, 10});

    SceneObject* unit = SceneObject::Create("unit");
    unit->transform()->SetPosition({2, 0, 10});
    // A quarter turn about x lays the upright sprite flat on the ground, facing the camera.
    FlatSprite(unit, red, 1.5f, 3)->transform()->SetLocalEulerAngles({90, 0, 0});
    SceneObject* plane = Child("badge plane", unit);
    plane->transform()->SetLocalEulerAngles({90, 0, 0});
    plane->SetActive(false);
    SpriteRenderer* icon = FlatSprite(plane, gold, 1.2f, 5);
    // Pivot 1.0 puts the sprite's origin on its top edge instead of its centre. Order 4 draws the
    // tether over the unit (3) and under the icon (5).
    SpriteRenderer* tether = FlatSprite(plane, Color32(255, 255, 255, 255), 0.2f, 4, 1.0f);
    auto* badge = plane->AddComponent<UpdateTeamUI>();
    badge->iconAndNameNode = platform::Ref<SceneObject>(icon->gameObject());
    badge->iconRadius = 2.5f;
    plane->SetActive(true);
    badge->SetIconLine(tether->gameObject());
    badge->ShowIcon(90, Vector3(1, 1, 1), 0.1f, 0.3f);
    auto* mover = unit->AddComponent<UpdateTeamPos>();
    mover->Init(1);
    mover->DoMyPath({{2, 0, 10}, {10, 0, 10}, {10, 0, 18}}, 4, 0, "", "", false);
    for (int i = 0; i < 20; ++i) UnitFrame(0.1);  // 2 s at 4 units a second: at (10, 10)

    auto picture = platform::Snapshot::Capture();
    ASSERT_TRUE(picture);
    // The tether starts at the unit's centre; the unit's square shows below it.
    EXPECT_TRUE(Near(PixelAt(*picture, {10, 0, 9.5f}), red));
    // The unit now covers x 9.25 to 10.75, so both 5 and 15 lie clear of it on the stripe.
    EXPECT_TRUE(Near(PixelAt(*picture, {5, 0, 10}), stripe));   // the leg it walked
    EXPECT_TRUE(Near(PixelAt(*picture, {15, 0, 10}), stripe));  // and the rest of the leg
    EXPECT_FALSE(Near(PixelAt(*picture, {2, 0, 10}), red));     // it left its start
    // The badge at 90 degrees on its ellipse: 2.5 units up the plane, which lies along +z.
    EXPECT_TRUE(Near(PixelAt(*picture, {10, 0, 12.5f}), gold));
    // 11.3 lies between the top of the unit's square at 10.75 and the lower edge of the icon at
    // 12.5 - 0.6 = 11.9, so the tether alone can show here.
    EXPECT_TRUE(Near(PixelAt(*picture, {10, 0, 11.3f}), Color32(255, 255, 255, 255)));  // the tether
    EXPECT_TRUE(Near(PixelAt(*picture, {4, 0, 4}), Color32(0, 0, 0, 255)));             // nothing there
}

}  // namespace
}  // namespace slg
