// The script utility toolbox as the scripts call it: one scene (a canvas, a camera looking straight
// down on colliders, visuals of every kind, a map chunk) and tables of Lua calls with the results a
// script sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "luahost/LuaHelp.h"
#include "platform/audio/AudioSource.h"
#include "platform/lua/LuaState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/events/EventSystem.h"
#include "support/EngineFixture.h"
#include "support/UiBuilders.h"

namespace slg {
namespace {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// Formats what a call gives the way the rows below spell it: numbers with %g, lists in braces,
// vectors and colours by components at two decimals.
const char* const kShow = R"(
    function fmt(v)
        if type(v) == 'number' then return string.format('%g', v) end
        if type(v) == 'table' then
            local parts = {}
            for i, x in ipairs(v) do parts[i] = fmt(x) end
            return '{' .. table.concat(parts, ',') .. '}'
        end
        return tostring(v)
    end
    function v3(v)
        local text = string.format('%.2f,%.2f,%.2f', v.x, v.y, v.z)
        return (text:gsub('%-0%.00', '0.00'))  -- a tiny negative is no direction of its own
    end
    function rgba(c) return string.format('%.2f,%.2f,%.2f,%.2f', c.r, c.g, c.b, c.a) end
    function hitName(h) if IsNull(h.collider) then return 'none' end return h.collider.name end
    function hitNames(hits)
        local names = {}
        for i, h in ipairs(hits) do names[i] = hitName(h) end
        return table.concat(names, ',')
    end
    function layers(go)
        local t = go.transform
        return string.format('%d,%d,%d,%d', go.layer, t:Find('Active').gameObject.layer,
                             t:Find('Active/Grandchild').gameObject.layer, t:Find('Inactive').gameObject.layer)
    end
    function errorOf(f, ...)
        local ok, e = pcall(f, ...)
        if ok then return 'no error' end
        return string.find(tostring(e), 'missing', 1, true) and 'missing' or tostring(e)
    end
)";

// Checks LuaHelp from the script side: Lua expressions are evaluated against a small fixed scene
// and their results compared as text. SetUp builds the camera, colliders, visuals and map chunk,
// then publishes the objects as Lua globals. ExpectRows takes rows in order; for each it places
// the pointer, steps a frame, evaluates the expression through the Lua function fmt and compares
// the string. Rows of a test share one scene and one Lua state, so a later row sees what an
// earlier one changed.
struct Row {
    Vector2 pointer;
    const char* code;  // a Lua expression
    const char* expected;
};

class LuaHelpScriptTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // LuaHelp keeps static values such as sChangeScene and loadingTime that scripts can write,
        // so they are reset before and after each test.
        LuaHelp::ResetForTests();
        // The height of 600 pixels goes with the camera's orthographic size of 300. Changing one
        // without the other breaks the rule of one world unit per pixel on which the expected hits
        // rest.
        platform::Screen::SetResolution(800, 600);
        BuildCamera();
        BuildColliders();
        BuildVisuals();
        BuildChunk();
        state_ = std::make_unique<platform::LuaState>();
        // Defines the formatting helpers that Eval and the rows call, so it has to run before the
        // first expression.
        state_->DoString(kShow);
        Publish("img", image_);
        Publish("label", label_);
        Publish("mesh", mesh_);
        Publish("spr", sprite_);
        Publish("group", group_);
        Publish("chunk", chunk_);
        Publish("plain", plain_);
        Publish("audio", audio_);
    }
    void TearDown() override {
        // The Lua state holds values that refer to scene objects, so it goes before the fixture
        // takes down the scene.
        state_.reset();
        LuaHelp::ResetForTests();
        platform::Physics::ResetSettings();
        EngineFixture::TearDown();
    }

    void Publish(const char* name, platform::Object* object) {
        // The global refers to the object without keeping it alive: once the object is destroyed,
        // LuaHelp's null tests report true for it.
        state_->SetGlobal(name, platform::Value(object));
    }
    void PointAt(const Vector2& pointer) {
        platform::Input::FeedMousePosition(pointer);
        // A frame is stepped after feeding the position so that the pointer and UI state are up to
        // date when the expression runs.
        Step();
    }
    std::string Eval(const std::string& expression) {
        // A setter gives back nothing, so a row can write "Set...(x) or Get...(x)": the nil on the
        // left makes Lua go on to the getter, and the row checks the effect of the call.
        return state_->DoString("return fmt(" + expression + ")").at(0).AsString();
    }
    void ExpectRows(std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            PointAt(row.pointer);
            EXPECT_EQ(Eval(row.code), row.expected)
                << row.code << " at " << row.pointer.x << "," << row.pointer.y;
        }
    }

    // An orthographic camera 100 units up, looking straight down, one world unit per pixel: the
    // screen point (x, y) lies over the world point (x - 400, z = y - 300).
    void BuildCamera() {
        SceneObject* eye = SceneObject::Create("Main Camera");
        // The ray functions are given no camera and work with the main camera, which is found by
        // this tag.
        eye->SetTag("MainCamera");
        auto* camera = eye->AddComponent<platform::Camera>();
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height: 300 gives 600 world units across 600
        // pixels.
        camera->SetOrthographicSize(300.0f);
        eye->transform()->SetPosition({0, 100, 0});
        // A pitch of 90 degrees turns the view from +z to straight down and makes the top of the
        // screen point to +z, hence z = y - 300.
        eye->transform()->SetEulerAngles({90, 0, 0});
    }
    static void Box(const char* name, const Vector3& position, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(position);
        o->SetLayer(layer);
        // The cube reaches 10 units from its centre in every direction, so its top face lies at
        // the given y + 10. The expected distances are derived from this.
        o->AddComponent<platform::BoxCollider>()->SetSize({20, 20, 20});
    }
    static void BuildColliders() {
        Box("Near", {0, 0, 0},
            8);  // under the screen centre, top face 90 below the camera (89.7 below its near plane)
        // Its top face is at y = -40, 139.7 below the near plane: out of reach for a ray of length
        // 100, within reach for one of 1000.
        Box("Far", {0, -50, 0}, 9);    // beneath it
        Box("Side", {200, 0, 0}, 8);   // under (600, 300)
        // Spans x from 390 to 410 and so covers world x = 400, where a touch held to the right
        // edge (pixel 800) lands.
        Box("Edge", {400, 0, 0}, 10);  // under the right edge of the screen
    }
    void BuildVisuals() {
        // Finding UI under the pointer goes through the event system, so the pointer tests need
        // one in the scene.
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<platform::EventSystem>();
        platform::Canvas* canvas = test::MakeUiCanvas("UI");
        // The image and the label are small and lie away from the screen centre, so the pointer
        // test with no layers still counts 0 there.
        image_ = test::MakeUiRect("Img", canvas->transform(), {10, 10}, {-300, -200})
                     ->gameObject()
                     ->AddComponent<platform::Image>();
        label_ = test::MakeUiRect("Label", canvas->transform(), {10, 10}, {-300, 200})
                     ->gameObject()
                     ->AddComponent<platform::Text>();
        group_ = label_->gameObject()->AddComponent<platform::CanvasGroup>();
        mesh_ = SceneObject::Create("Name")->AddComponent<platform::TextMesh>();
        sprite_ = SceneObject::Create("Unit")->AddComponent<platform::SpriteRenderer>();
        plain_ = SceneObject::Create("Plain");
        audio_ = SceneObject::Create("Music")->AddComponent<platform::AudioSource>();
    }
    // A chunk with an active child (and grandchild) and an inactive child.
    void BuildChunk() {
        chunk_ = SceneObject::Create("Chunk");
        SceneObject* active = SceneObject::Create("Active");
        active->transform()->SetParent(chunk_->transform());
        SceneObject::Create("Grandchild")->transform()->SetParent(active->transform());
        SceneObject* inactive = SceneObject::Create("Inactive");
        inactive->transform()->SetParent(chunk_->transform());
        // The inactive child tells apart which children are given a new layer: it keeps layer 0 in
        // the expected results.
        inactive->SetActive(false);
    }

    std::unique_ptr<platform::LuaState> state_;
    // The scene owns these objects and the fixture merely points at them. After a test has
    // destroyed one, it may be reached only through its Lua global, not through the pointer.
    platform::Image* image_ = nullptr;
    platform::Text* label_ = nullptr;
    platform::CanvasGroup* group_ = nullptr;
    platform::TextMesh* mesh_ = nullptr;
    platform::SpriteRenderer* sprite_ = nullptr;
    SceneObject* chunk_ = nullptr;
    SceneObject* plain_ = nullptr;
    platform::AudioSource* audio_ = nullptr;
};

// The pixel that lies over the world origin, and so over both Near and Far.
constexpr Vector2 kCentre{400, 300};

TEST_F(LuaHelpScriptTest, ScreenLimitsAndTheMapCamera) {
    // In the first row 5 is lowered to the maximum 0 and then raised to the minimum 10, so the
    // minimum wins when the limits are crossed. The screen runs from 0 up to but not including 800
    // and 600, yet clamping 900 gives 800, a position that itself counts as outside. The last two
    // rows undo each other: at height 10 the camera stands 11.106125 behind its target in z, 20 -
    // 11.106125 = 8.893875, and adding it again leads back to 20.
    ExpectRows({
        {kCentre, "LuaHelp.fitMinMax(5, 10, 0)", "10"},  // the maximum first, then the minimum
        {kCentre, "LuaHelp.fitMinMax(-3, 0, 8)", "0"},
        {kCentre, "LuaHelp.fitMinMax(4, 0, 8)", "4"},
        {kCentre, "LuaHelp.IsOutSideScreen()", "false"},
        {{0, 0}, "LuaHelp.IsOutSideScreen()", "false"},
        {{799.5f, 599.5f}, "LuaHelp.IsOutSideScreen()", "false"},
        {{800, 300}, "LuaHelp.IsOutSideScreen()", "true"},  // the right and top edges are outside
        {{400, 600}, "LuaHelp.IsOutSideScreen()", "true"},
        {{-1, 300}, "LuaHelp.IsOutSideScreen()", "true"},
        {{900, -20}, "v3(LuaHelp.getFitMousePos())", "800.00,0.00,0.00"},
        {{123, 456}, "v3(LuaHelp.getFitMousePos())", "123.00,456.00,0.00"},
        {kCentre, "v3(LuaHelp.GetCameraPosByTarget(10, Vector3(5, 0, 20)))", "5.00,10.00,8.89"},
        {kCentre, "v3(LuaHelp.GetMapPosByCamera(Vector3(5, 10, 8.893875)))", "5.00,10.00,20.00"},
    });
}

// UI layers under the screen centre, topmost first, and what the two pointer tests say about them.
TEST_F(LuaHelpScriptTest, PointerOverTheUiCountsAboveTheBlankMasks) {
    // The count is the number of layers above the first BlankMaskLayer, or the whole stack if
    // there is none; a BlankMaskLayer on top gives -1 instead of 0. In {Button, Dialog,
    // BlankMaskLayer, Map} two layers lie above the mask, so 2. A BlankUIMaskLayer counts like an
    // ordinary layer, which gives 3 for {Button, Dialog, BlankUIMaskLayer}. The yes/no test
    // differs: a mask with a Map beneath it is still "true".
    struct Case {
        std::vector<const char*> layers;  // topmost first
        const char* over;
        const char* count;
    } cases[] = {
        {{}, "false", "0"},
        {{"Panel"}, "true", "1"},
        {{"Panel", "Frame"}, "true", "2"},
        {{"BlankMaskLayer"}, "false", "-1"},  // a blank mask alone is not UI under the pointer
        {{"BlankMaskLayer", "Map"}, "true", "-1"},
        {{"Button", "Dialog", "BlankMaskLayer", "Map"}, "true", "2"},
        {{"Button", "Dialog", "BlankUIMaskLayer"}, "true", "3"},
        {{"Button", "BlankUIMaskLayer", "BlankMaskLayer"}, "true", "2"},
    };
    for (const Case& c : cases) {
        platform::Canvas* canvas = test::MakeUiCanvas("Stack", 10);
        // Later siblings draw on top: build from the bottom up.
        for (auto it = c.layers.rbegin(); it != c.layers.rend(); ++it)
            test::MakeUiRect(*it, canvas->transform(), {800, 600})
                ->gameObject()
                ->AddComponent<platform::Image>();
        // Comes after the layers are built, so the stepped frame already includes them.
        PointAt(kCentre);
        const std::string stack = std::to_string(c.layers.size()) + " layers, top " +
                                  (c.layers.empty() ? std::string("none") : c.layers.front());
        EXPECT_EQ(Eval("LuaHelp.IsPointerOverSceneObject()"), c.over) << stack;
        EXPECT_EQ(Eval("LuaHelp.PointerOverSceneObjectCount()"), c.count) << stack;
        // Removed at once, since layers left under the screen centre would be counted in the next
        // case.
        platform::Object::DestroyImmediate(canvas->gameObject());
    }
}

// The ray starts at y = 99.7 and Near's top face is at y = 10, which gives the distance 89.7: too
// far for a length of 50, near enough for 100. A mask of -1 has every layer bit set, while 1 << 9
// leaves Far's layer alone. Pixel (50, 50) lies over world (-350, -250), where there is no box. A
// touch at x = 5000 is held to 800, over world x = 400, and so hits Edge.
TEST_F(LuaHelpScriptTest, RaysFromTheMainCameraAgainstColliders) {
    // The sphere casts take origin, angle, distance, radius and mask. Downward from y = 50 a
    // sphere of radius 1 touches Near after 39 units and Far after 89, both within 100. At angle 0
    // it starts at z = -100 and meets Near's side at z = -10 after 89 units; at height 5 it passes
    // well above Far, whose top is at -40.
    ExpectRows({
        // From the camera's near plane, 0.3 below it, straight down.
        {kCentre, "v3(LuaHelp.GetRay().origin) .. ' ' .. v3(LuaHelp.GetRay().direction)",
         "0.00,99.70,0.00 0.00,-1.00,0.00"},
        {kCentre, "hitName(LuaHelp.RayCast(-1, 1000))", "Near"},
        {kCentre, "string.format('%.1f', LuaHelp.RayCast(-1, 1000).distance)", "89.7"},
        {kCentre, "hitName(LuaHelp.RayCast(1 << 9, 1000))", "Far"},  // the mask skips Near
        {kCentre, "hitName(LuaHelp.RayCast(-1, 50))", "none"},       // Near lies 89.7 away
        {kCentre, "hitNames(LuaHelp.RayCastAll(-1, 1000))", "Near,Far"},
        {kCentre, "hitNames(LuaHelp.RayCastAll(-1, 100))", "Near"},
        {{600, 300}, "hitName(LuaHelp.RayCast(1 << 8, 1000))", "Side"},
        {{50, 50}, "hitName(LuaHelp.RayCast(-1, 1000))", "none"},
        {{50, 50}, "#LuaHelp.RayCastAll(-1, 1000)", "0"},
        // The touch point is held to the screen: far right lands on its edge.
        {kCentre, "hitName(LuaHelp.TryGetRaycastHit(Vector2(600, 300), -1))", "Side"},
        {kCentre, "hitName(LuaHelp.TryGetRaycastHit(Vector2(5000, 300), -1))", "Edge"},
        {kCentre, "hitName(LuaHelp.TryGetRaycastHit(Vector2(600, 300), 1 << 9))", "none"},
        // Straight down (90 degrees) from above the centre: both boxes beneath.
        {kCentre, "hitNames(LuaHelp.SphereCastAll(Vector3(0, 50, 0), 90, 100, 1, -1))", "Near,Far"},
        // Angle 0 sweeps towards +z from behind Near at its height: Near only.
        {kCentre, "hitNames(LuaHelp.SphereCastAll(Vector3(0, 5, -100), 0, 100, 1, -1))", "Near"},
        {kCentre, "hitNames(LuaHelp.SphereCastAll(Vector3(0, 5, -100), 0, 100, 1, 1 << 10))", ""},
    });
}

TEST_F(LuaHelpScriptTest, MapChunksArePlacedTurnedAndLayered) {
    // The calls change the same chunk one after another, so the state after each is stored in a
    // global for the checks below. The four numbers of layers() stand for the chunk, Active,
    // Grandchild and Inactive. In the first call the corner lies at (-15, -15) from the centre in
    // x and z; turning it 90 degrees about y gives (-15, 15), so the corner (30, 60) moves to (30,
    // 90).
    state_->DoString(R"(
        LuaHelp.SetMapChunckOne(chunk, Vector3(30, 0, 60), Vector3(0, 0, 0), Vector3(2, 2, 2), 30, 60, 90, 30, 11)
        turned = {v3(chunk.transform.position), string.format('%.0f', chunk.transform.eulerAngles.y),
                  v3(chunk.transform.localScale), layers(chunk)}
        LuaHelp.SetMapChunckOne(chunk, Vector3(1, 2, 3), Vector3(0, 30, 0), Vector3.one, 30, 60, 90, 0, 4)
        unturned = {v3(chunk.transform.position), string.format('%.0f', chunk.transform.eulerAngles.y), layers(chunk)}
        LuaHelp.ReturnMapChunckOne(chunk, Vector3(7, 8, 9), 12)
        returned = {v3(chunk.transform.localPosition), layers(chunk)}
        LuaHelp.SetScale(chunk.transform, 3)
        scaled = v3(chunk.transform.localScale)
    )");
    // A 30-unit chunk at corner (30, 60) turns 90 degrees about its centre (45, 75).
    EXPECT_EQ(Eval("turned"), "{30.00,0.00,90.00,90,2.00,2.00,2.00,11,11,11,0}");
    // Size 0: no extra turn, only the given angles.
    EXPECT_EQ(Eval("unturned"), "{1.00,2.00,3.00,30,4,4,4,0}");
    // Returning a chunk sets its local position and puts it and its active descendants on the
    // given layer. As when placing it, the inactive child is left out.
    EXPECT_EQ(Eval("returned"), "{7.00,8.00,9.00,12,12,12,0}");
    // One number sets the scale on the three axes alike, replacing the scale from the earlier
    // calls.
    EXPECT_EQ(Eval("scaled"), "3.00,3.00,3.00");
    EXPECT_EQ(Eval("errorOf(LuaHelp.SetScale, nil, 2)"), "missing");
}

TEST_F(LuaHelpScriptTest, ColoursAlphasAndTextsOfEveryVisualKind) {
    // The rows build on each other: SetImageAlpha changes nothing but the alpha, so the 0.1, 0.2
    // and 0.3 set one row earlier must still be there. Moving or removing a row therefore changes
    // what the next one should expect.
    ExpectRows({
        {kCentre, "rgba(LuaHelp.GetImageColor(img))", "1.00,1.00,1.00,1.00"},
        {kCentre, "LuaHelp.SetImageColor(img, 0.1, 0.2, 0.3, 0.4) or rgba(LuaHelp.GetImageColor(img))",
         "0.10,0.20,0.30,0.40"},
        {kCentre, "LuaHelp.SetImageAlpha(img, 0.9) or rgba(img.color)", "0.10,0.20,0.30,0.90"},
        {kCentre, "LuaHelp.SetTextColor(label, 0.5, 0.6, 0.7, 0.8) or rgba(LuaHelp.GetTextColor(label))",
         "0.50,0.60,0.70,0.80"},
        {kCentre, "LuaHelp.SetTextAlpha(label, 0.25) or rgba(label.color)", "0.50,0.60,0.70,0.25"},
        {kCentre, "LuaHelp.SetTextTxt(label, 'Gold 500') or label.text", "Gold 500"},
        {kCentre, "LuaHelp.SetTextMeshColor(mesh, 1, 0, 0, 1) or rgba(LuaHelp.GetTextMeshColor(mesh))",
         "1.00,0.00,0.00,1.00"},
        {kCentre, "LuaHelp.SetTextMeshAlpha(mesh, 0.5) or rgba(LuaHelp.GetTextMeshColor(mesh))",
         "1.00,0.00,0.00,0.50"},
        {kCentre, "LuaHelp.SetTextMeshTxt(mesh, 'Lv.3 Archer') or mesh.text", "Lv.3 Archer"},
        {kCentre,
         "LuaHelp.SetSpriteRendererColor(spr, 0, 1, 0, 1) or rgba(LuaHelp.GetSpriteRendererColor(spr))",
         "0.00,1.00,0.00,1.00"},
        {kCentre, "LuaHelp.SetSpriteRendererAlpha(spr, 0) or rgba(spr.color)", "0.00,1.00,0.00,0.00"},
        {kCentre, "LuaHelp.GetCanvasGroupAlpha(group)", "1"},
        {kCentre, "LuaHelp.SetCanvasGroupAlpha(group, 0.25) or LuaHelp.GetCanvasGroupAlpha(group)", "0.25"},
    });
    // Every getter and setter raises on a missing visual.
    const std::pair<const char*, const char*> missing[] = {
        {"GetImageColor", ""},
        {"SetImageColor", ", 1, 1, 1, 1"},
        {"SetImageAlpha", ", 1"},
        {"GetTextColor", ""},
        {"SetTextColor", ", 1, 1, 1, 1"},
        {"SetTextAlpha", ", 1"},
        {"SetTextTxt", ", 'x'"},
        {"GetTextMeshColor", ""},
        {"SetTextMeshColor", ", 1, 1, 1, 1"},
        {"SetTextMeshAlpha", ", 1"},
        {"SetTextMeshTxt", ", 'x'"},
        {"GetSpriteRendererColor", ""},
        {"SetSpriteRendererColor", ", 1, 1, 1, 1"},
        {"SetSpriteRendererAlpha", ", 1"},
        {"GetCanvasGroupAlpha", ""},
        {"SetCanvasGroupAlpha", ", 1"},
    };
    // Builds for example "errorOf(LuaHelp.SetImageAlpha, nil, 1)". The function is handed over
    // uncalled, so pcall inside errorOf catches the error and reduces a message containing
    // "missing" to that one word.
    for (const auto& [member, args] : missing)
        EXPECT_EQ(Eval(std::string("errorOf(LuaHelp.") + member + ", nil" + args + ")"), "missing") << member;
}

TEST_F(LuaHelpScriptTest, ObjectTestsAndDiagnostics) {
    ExpectRows({
        {kCentre, "LuaHelp.JudgeIsNull(nil)", "true"},
        {kCentre, "LuaHelp.JudgeIsNull(plain)", "false"},
        {kCentre, "LuaHelp.JudgeIsNull(img)", "false"},
        {kCentre, "LuaHelp.AudioSourceIsNull(nil)", "true"},
        {kCentre, "LuaHelp.AudioSourceIsNull(audio)", "false"},
        {kCentre, "LuaHelp.GetNodeInfo(Stopwatch())", "Stopwatch 0 ms (stopped)"},
        {kCentre, "LuaHelp.profilerStart('map') or LuaHelp.profilerEnd() or 'done'", "done"},
        {kCentre, "LuaHelp.TestSDK() or 'done'", "done"},
    });
    EXPECT_TRUE(log_->Contains("=================TestSDK ShowLog new "));
    // The globals `plain` and `audio` still hold their values afterwards. The null tests must
    // answer true for a destroyed object just as they do for nil.
    platform::Object::DestroyImmediate(plain_);
    // The audio source is destroyed along with the object that carries it.
    platform::Object::DestroyImmediate(audio_->gameObject());
    EXPECT_EQ(Eval("LuaHelp.JudgeIsNull(plain)"), "true");
    EXPECT_EQ(Eval("LuaHelp.AudioSourceIsNull(audio)"), "true");

    // Kept in a global because the watch is read by a later, separate evaluation. It follows the
    // fixture's clock, so advancing that by 1.25 s gives exactly 1250 ms without waiting.
    state_->DoString("watch = Stopwatch.StartNew()");
    clock_->Advance(1.25);
    EXPECT_EQ(Eval("LuaHelp.GetNodeInfo(watch)"), "Stopwatch 1250 ms (running)");
}

// The bridge's members and the shared values, as scripts reach them (their behaviour per platform is
// covered beside the bridge).
TEST_F(LuaHelpScriptTest, BridgeMembersAndSharedValues) {
    // None of these rows depends on the pointer. The row that reads "StartScene" must come before
    // the one that assigns "LoginScene". Assignments are wrapped in a function called on the spot,
    // because in Lua an assignment is a statement and cannot stand inside fmt(...). TestHotFix is
    // called on an instance, made by LuaHelp(), while the other members are reached through the
    // class.
    ExpectRows({
        {kCentre, "LuaHelp.GetPlatform()", "win"},
        {kCentre, "LuaHelp.UrlEncode('abc')", "616067"},
        {kCentre, "LuaHelp.MD5EnCode('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {kCentre,
         "#LuaHelp.RandString(12) .. ' ' .. tostring(LuaHelp.RandString(40):find('^[0-9a-z]+$') ~= nil)",
         "12 true"},
        {kCentre, "LuaHelp.CallSDKEx('{\"cmd\":\"getAppParam\"}')", "{}"},
        {kCentre, "LuaHelp.CallSDK(LuaHelp.appClsName, LuaHelp.appMethodName, '[]')", "{}"},
        {kCentre, "LuaHelp.appClsName .. '.' .. LuaHelp.appMethodName",
         "com.game.app.FuncFromNative.nativeCall"},
        {kCentre, "LuaHelp.sChangeScene", "StartScene"},
        {kCentre, "(function() LuaHelp.sChangeScene = 'LoginScene' return LuaHelp.sChangeScene end)()",
         "LoginScene"},
        {kCentre, "(function() LuaHelp.loadingTime = 1700000000123 return LuaHelp.loadingTime end)()",
         "1.7e+12"},
        {kCentre, "#LuaHelp._listSkelAnim", "0"},
        {kCentre,
         "LuaHelp.Upload('TP_launch', '') or LuaHelp.ShowWebView('https://a.example', '1') or 'sent'",
         "sent"},
        {kCentre, "LuaHelp():TestHotFix() or 'done'", "done"},
        {kCentre, "type(LuaHelp.GetSysLang())", "string"},
    });
    // Values written by the script must arrive in the C++ statics. The time is compared here
    // because fmt prints six significant digits, and "1.7e+12" would hide a change in the last
    // ones.
    EXPECT_EQ(LuaHelp::sChangeScene, "LoginScene");
    EXPECT_EQ(LuaHelp::loadingTime, 1700000000123);
    EXPECT_TRUE(log_->Contains("TestHotFix"));
}

TEST_F(LuaHelpScriptTest, StringsFittedWithTheBuiltInFont) {
    constexpr int kSize = 20;
    // The limits are measured instead of written as numbers, because they depend on the font.
    const auto width = [](const char* text) { return LuaHelp::MeasureWidth(text, kSize); };
    // With a font of zero width every limit below would be 0 and the rows would say nothing about
    // fitting, so the test stops here.
    ASSERT_GT(width("a"), 0) << "the built-in font measures nothing";
    state_->SetGlobal("wAbc", platform::Value(width("abc")));
    state_->SetGlobal("wEe", platform::Value(width("éé")));
    // Leaves room for three and a half dots after "ab": with a dot 6 wide that is 18 + 3 = 21, so
    // three copies fit and the rest stays empty.
    state_->SetGlobal("wPad", platform::Value(width("ab") + 3 * width(".") + width(".") / 2));
    // Padding is added only to a text that fits whole: "abcdef" cut to "abc" with one unit to
    // spare gets none, even with padding switched on. A limit of 0 gives an empty string. Padding
    // of zero width could never fill the remaining room, so the text must come back unchanged.
    ExpectRows({
        {kCentre, "LuaHelp.GetStringByLen('abcdef', wAbc, 20, false, '')", "abc"},
        {kCentre, "LuaHelp.GetStringByLen('abcdef', wAbc + 1, 20, true, '.')", "abc"},  // too long: cut
        {kCentre, "LuaHelp.GetStringByLen('abc', 10000, 20, false, '.')", "abc"},       // fits: unchanged
        {kCentre, "LuaHelp.GetStringByLen('abc', 0, 20, false, '.')", ""},
        // Whole characters: two of the three two-byte letters, never half of one.
        {kCentre, "LuaHelp.GetStringByLen('ééé', wEe, 20, false, '')", "éé"},
        {kCentre, "LuaHelp.GetStringByLen('ééé', wEe + 1, 20, false, '')", "éé"},
        // Room left and something to pad with: as many whole copies as fit.
        {kCentre, "LuaHelp.GetStringByLen('ab', wPad, 20, true, '.')", "ab..."},
        {kCentre, "LuaHelp.GetStringByLen('ab', wPad, 20, true, '')", "ab"},  // zero-width padding
    });
}

}  // namespace
}  // namespace slg
