// Asset decoders: each type read from real bytes, and the malformed inputs each one refuses.
#include <gtest/gtest.h>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/AudioMixer.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/SkeletonData.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture2D.h"
#include "support/AssetFiles.h"

namespace slg::platform {
namespace {

using test::Bytes;
using test::ToBytes;

// Feeds each decoder a small input made in memory or read from a font file, then checks the
// decoded values against numbers worked out by hand. Most tests end with malformed input, which
// Decode must answer with AssetError and not with a half-filled object. The tests share no state,
// and the assets are built directly, without a bundle. Where a decoder needs other assets, as
// Material does, the test passes in its own lookup.
TEST(Texture2D, DecodesWithTheBottomRowFirstAndEncodesBack) {
    // Top row red, the rest blue; the engine addresses (0, 0) at the lower left.
    const Bytes png =
        test::MakePng(3, 2, [](int, int y) -> uint32_t { return y == 0 ? 0xFF0000FFu : 0x0000FF80u; });
    auto texture = Texture2D::Decode("t", png);
    ASSERT_EQ(texture->width(), 3);
    ASSERT_EQ(texture->height(), 2);
    // Row 0 of the texture is the last row of the PNG, so the blue 0x0000FF80 appears here as (0,
    // 0, 255, 128).
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(0, 0, 255, 128));
    EXPECT_EQ(texture->GetPixel32(2, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(texture->GetPixel32(9, 9), Color32(255, 0, 0, 255));  // clamped to the edge
    auto again = Texture2D::Decode("again", texture->EncodeToPNG());
    // Equal raw data shows that encoding turns the rows back to top first and keeps the alpha of
    // 128.
    EXPECT_EQ(again->GetRawTextureData(), texture->GetRawTextureData());
    EXPECT_EQ(texture->mipmapCount(), 1);
    EXPECT_THROW(Texture2D::Decode("junk", ToBytes("no image")), AssetError);
    // LoadImage reports bad data by returning false where Decode throws, and the texture keeps its
    // old content, as the unchanged width shows.
    EXPECT_FALSE(texture->LoadImage(ToBytes("no image")));
    EXPECT_EQ(texture->width(), 3);
}

TEST(Sprite, GeometryAndRectChecks) {
    auto texture = std::make_shared<Texture2D>("sheet", 64, 32);
    // The right half of the sheet, with the pivot at the middle of the bottom edge as a fraction
    // of the rect, and 32 pixels to one unit.
    auto sprite = Sprite::Create(texture, Rect(32, 0, 32, 32), Vector2(0.5f, 0.0f), 32.0f, "food");
    // The pivot is given back in pixels within the rect: 0.5 * 32 = 16.
    EXPECT_EQ(sprite->pivot(), Vector2(16, 0));
    EXPECT_EQ(sprite->bounds().size(), Vector3(1, 1, 0));
    // Bounds are measured from the pivot: x runs from -0.5 to 0.5 and y from 0 to 1, so the centre
    // is (0, 0.5).
    EXPECT_EQ(sprite->bounds().center, Vector3(0, 0.5f, 0));
    // Fractions of the whole texture: 32 / 64 = 0.5 for x and width, 32 / 32 = 1 for height.
    EXPECT_EQ(sprite->uvRect(), Rect(0.5f, 0, 0.5f, 1));
    // 40 + 32 = 72 reaches past the width of 64.
    EXPECT_THROW(Sprite::Create(texture, Rect(40, 0, 32, 32), Vector2(0.5f, 0.5f)), AssetError);
    // This rect fits, so the zero pixels per unit must be what is refused; sizes are divided by
    // it.
    EXPECT_THROW(Sprite::Create(texture, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f), 0.0f), AssetError);
}

TEST(AudioClip, LengthFromWaveAndOggHeaders) {
    struct Case {
        const char* name;
        Bytes bytes;
        int channels;
        int rate;
        // Counted per channel, so stereo does not double it: 11025 samples at 44100 Hz last 0.25 s
        // in the second case.
        int64_t samples;
    } cases[] = {
        {"mono wav", test::MakeWav(1, 22050, 44100), 1, 22050, 44100},
        {"stereo wav", test::MakeWav(2, 44100, 11025), 2, 44100, 11025},
        {"ogg", test::MakeOggVorbis(2, 48000, 120000), 2, 48000, 120000},
    };
    for (auto& c : cases) {
        auto clip = AudioClip::Decode(c.name, c.bytes);
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->frequency(), c.rate) << c.name;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples) / c.rate) << c.name;
    }
}

TEST(AudioClip, DamagedHeadersAreErrors) {
    Bytes ogg = test::MakeOggVorbis(1, 44100, 1000);
    ogg[ogg.size() - 5] ^= 0x01;  // inside the last page: its checksum no longer matches
    Bytes wav = test::MakeWav(1, 8000, 10);
    wav.resize(30);  // cut inside the format chunk
    // The third input has the right tags but no chunks after them, so matching the tags alone must
    // not be enough.
    for (const auto& bytes : {ogg, wav, ToBytes("RIFF....WAVE"), ToBytes("neither format")}) {
        EXPECT_THROW(AudioClip::Decode("bad", bytes), AssetError);
    }
}

TEST(AudioMixer, GroupsAndExposedParameters) {
    auto mixer = AudioMixer::Decode(
        "Main", ToBytes(R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
        {"name": "SFX", "parent": "Master"}], "exposed": {"MusicVolume": -3}})"));
    ASSERT_EQ(mixer->groups().size(), 3u);
    // A name picks out the one group, while the empty string further down matches all three.
    auto music = mixer->FindMatchingGroups("Music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->path(), "Master/Music");
    EXPECT_EQ(music[0]->parent()->name(), "Master");
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 3u);
    float value = 0;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -3);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -20));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -20);
    // Clearing goes back to the value from the description, -3, and not to 0.
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -3);
    // Setting an unknown name fails and does not create a parameter.
    EXPECT_FALSE(mixer->SetFloat("Nope", 1));
    // A parent that is not among the groups is refused, and so is a repeated group name below.
    EXPECT_THROW(AudioMixer::Decode("m", ToBytes(R"({"groups": [{"name": "A", "parent": "Later"}]})")),
                 AssetError);
    EXPECT_THROW(AudioMixer::Decode("m", ToBytes(R"({"groups": [{"name": "A"}, {"name": "A"}]})")),
                 AssetError);
}

TEST(SkeletonData, AnimationsDurationsAndEvents) {
    auto data = SkeletonData::Decode("knight", ToBytes(R"({
        "skeleton": {"name": "Knight"},
        "events": {"hit": {"int": 2, "string": "slash"}},
        "animations": {
            "idle": {"duration": 1.5},
            "attack": {"bones": {"arm": {"rotate": [{"time": 0}, {"time": 0.8}]}},
                       "events": [{"time": 0.6, "name": "hit"}, {"time": 0.2, "name": "hit"}]}}})"));
    EXPECT_EQ(data->skeletonName(), "Knight");
    ASSERT_NE(data->FindAnimation("idle"), nullptr);
    EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration, 1.5f);
    const auto* attack = data->FindAnimation("attack");
    ASSERT_NE(attack, nullptr);
    // No duration is given for this animation, so it comes from the latest key time, 0.8.
    EXPECT_FLOAT_EQ(attack->duration, 0.8f);
    ASSERT_EQ(attack->events.size(), 2u);
    // The file lists the event at 0.6 first; decoding sorts events by time.
    EXPECT_FLOAT_EQ(attack->events[0].time, 0.2f);
    EXPECT_EQ(data->FindEvent("hit")->intValue, 2);
    EXPECT_EQ(data->FindEvent("hit")->stringValue, "slash");
    // An animation may only use events declared in the top-level "events" table.
    EXPECT_THROW(
        SkeletonData::Decode("k", ToBytes(R"({"animations": {"a": {"events": [{"name": "undeclared"}]}}})")),
        AssetError);
}

TEST(Mesh, ReadsListsAndRefusesInconsistentOnes) {
    auto mesh = Mesh::Decode("quad", ToBytes(R"({"vertices": [[0,0,0],[2,0,0],[2,1,0],[0,1,-1]],
        "uv": [[0,0],[1,0],[1,1],[0,1]], "subMeshes": [[0,1,2],[2,3,0]]})"));
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{2, 3, 0}));
    // triangles() joins the lists of all sub-meshes: 3 + 3 = 6 indices.
    EXPECT_EQ(mesh->triangles().size(), 6u);
    // Each axis is taken separately; the -1 in z comes from the fourth vertex alone.
    EXPECT_EQ(mesh->bounds().min(), Vector3(0, 0, -1));
    EXPECT_EQ(mesh->bounds().max(), Vector3(2, 1, 0));
    // In turn: an index count that is no multiple of three, index 1 with only one vertex, one uv
    // for two vertices, and a vertex with two components.
    for (const char* bad :
         {R"({"vertices": [[0,0,0]], "triangles": [0, 0]})",
          R"({"vertices": [[0,0,0]], "triangles": [0, 0, 1]})",
          R"({"vertices": [[0,0,0],[1,0,0]], "uv": [[0,0]]})", R"({"vertices": [[0,0]]})"}) {
        EXPECT_THROW(Mesh::Decode("bad", ToBytes(bad)), AssetError) << bad;
    }
}

TEST(Material, ParametersAndTextureReferences) {
    auto icon = std::make_shared<Texture2D>("icon", 4, 4);
    // Takes the place of a bundle lookup: it knows one name and gives null for others, which makes
    // Decode throw for "missing" below.
    auto resolve = [&](const std::string& reference) { return reference == "icon" ? icon : nullptr; };
    auto material = Material::Decode("m", ToBytes(R"({"shader": "UI/Default", "floats": {"_Cutoff": 0.25},
        "vectors": {"_Wind": [1, 2, 3, 4]}, "colors": {"_Color": [1, 0.5, 0, 1]}, "textures": {"_MainTex": "icon"},
        "mainTextureOffset": [0.5, 0], "mainTextureScale": [2, 2]})"),
                                     resolve);
    EXPECT_EQ(material->shader(), "UI/Default");
    EXPECT_FLOAT_EQ(material->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(material->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(material->GetColor("_Color"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(material->mainTexture().get(), icon.get());
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(material->mainTextureScale(), Vector2(2, 2));
    EXPECT_TRUE(material->HasProperty("_Wind"));
    EXPECT_FALSE(material->HasProperty("_Other"));
    auto copy = material->Clone("copy");
    // The clone owns its values, so this write must not show in the original checked on the next
    // line.
    copy->SetFloat("_Cutoff", 1);
    EXPECT_FLOAT_EQ(material->GetFloat("_Cutoff"), 0.25f);
    EXPECT_THROW(
        Material::Decode("m", ToBytes(R"({"shader": "S", "textures": {"_MainTex": "missing"}})"), resolve),
        AssetError);
    // The shader is required; a description without one is refused even when the rest is well
    // formed.
    EXPECT_THROW(Material::Decode("m", ToBytes(R"({"floats": {}})"), resolve), AssetError);
}

TEST(Font, LatinAndCjkFaces) {
    auto latin = Font::Decode("DejaVuSans", test::ReadFile(test::LatinFontPath()));
    auto cjk = Font::Decode("SourceHanSansCN-Heavy", test::ReadFile(test::CjkFontPath()));
    EXPECT_EQ(latin->familyName(), "DejaVu Sans");
    EXPECT_TRUE(latin->HasCharacter(U'A'));
    // The face loads properly and simply lacks this character, so the answer comes from the font's
    // own character map.
    EXPECT_FALSE(latin->HasCharacter(U'场'));
    EXPECT_TRUE(cjk->HasCharacter(U'场'));
    EXPECT_GT(latin->GetAdvance(U'W', 32), latin->GetAdvance(U'i', 32));
    // The C++ object is still held after this and only its face is gone, so later queries must
    // cope with a null face and answer false.
    latin->DestroyAsset();
    EXPECT_EQ(latin->face(), nullptr);
    EXPECT_FALSE(latin->HasCharacter(U'A'));
    EXPECT_THROW(Font::Decode("junk", ToBytes("not a font")), AssetError);
}

TEST(AssetBundleManifest, DependencyListsAndRefusedNames) {
    AssetBundleManifest manifest;
    // The arguments are the name, the direct dependencies and the full list. The caller supplies
    // the full list itself: c names only b directly but reaches a through it.
    manifest.SetBundle("a", {}, {});
    manifest.SetBundle("b", {"a"}, {"a"});
    manifest.SetBundle("c", {"b"}, {"a", "b"});
    auto read = AssetBundleManifest::Decode("AssetBundleManifest", manifest.Encode());
    EXPECT_EQ(read->GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(read->GetAllDependencies("c"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read->GetDirectDependencies("c"), (std::vector<std::string>{"b"}));
    // An unknown bundle gives an empty list, not an error.
    EXPECT_TRUE(read->GetAllDependencies("unknown").empty());
    // In turn: a path as bundle name, a path in a dependency list, a dependency "b" that has no
    // entry of its own, and a name with a drive prefix.
    for (const char* bad :
         {R"({"bundles": {"../x": {}}})", R"({"bundles": {"a": {"all": ["../../etc"]}}})",
          R"({"bundles": {"a": {"all": ["b"]}}})", R"({"bundles": {"a": {"direct": ["C:x"]}}})"}) {
        EXPECT_THROW(AssetBundleManifest::Decode("m", ToBytes(bad)), AssetError) << bad;
    }
}

}  // namespace
}  // namespace slg::platform
