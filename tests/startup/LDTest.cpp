// LD: typed reads over the stored preferences, boolean texts, messages as JSON, the soldier caches.
#include "startup/LD.h"

#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include "platform/runtime/PlayerPrefs.h"
#include "support/StartupWorld.h"

namespace slg {
namespace {

// Checks the typed preference accessors in LD against a real store. Each test first builds a
// StartupWorld, writes through SetItem or SetObject, and reads back through the getter under test.
// A missing key, or a value stored under another type, yields the getter's default, while
// unparseable message text throws. The last two tests compare addresses as well as text, because
// the soldier caches promise to hand back the same string object on later calls.
TEST(LD, AbsentKeysAndMismatchedTypesReadAsDefaults) {
    test::StartupWorld world;
    EXPECT_EQ(LD::GetItem("nothing"), "");
    EXPECT_EQ(LD::GetItemInt("nothing"), 0);
    EXPECT_FALSE(LD::HasKey("nothing"));

    LD::SetItem("count", 7);
    LD::SetItem("name", "CNText");
    EXPECT_EQ(LD::GetItemInt("count"), 7);
    EXPECT_EQ(LD::GetItem("name"), "CNText");
    EXPECT_EQ(LD::GetItem("count"), "");   // written as an integer, read as a text
    EXPECT_EQ(LD::GetItemInt("name"), 0);  // and the other way round
    EXPECT_TRUE(LD::HasKey("count"));
    EXPECT_FALSE(LD::HasKey("Count"));  // keys are case-sensitive

    platform::PlayerPrefs::Close();  // values survive a restart of the store
    EXPECT_EQ(LD::GetItemInt("count"), 7);
    EXPECT_EQ(LD::GetItem("name"), "CNText");
}

TEST(LD, BooleansAreStoredAsTextAndParsedLeniently) {
    test::StartupWorld world;
    LD::SetItem("flag", true);
    EXPECT_EQ(LD::GetItem("flag"), "True");
    LD::SetItem("flag", false);
    EXPECT_EQ(LD::GetItem("flag"), "False");

    struct Case {
        const char* stored;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"True", false, true},    {"False", true, false}, {"true", false, true},   {"FALSE", true, false},
        {" tRuE\t", false, true}, {"maybe", true, true},  {"maybe", false, false}, {"", true, true},
        {"1", false, false},      {"yes", false, false},
    };
    // A text that is not recognised gives back the caller's default, so "maybe" appears with both
    // defaults. "1" and "yes" are paired with false to show that they do not count as true.
    for (const auto& c : cases) {
        LD::SetItem("flag", c.stored);
        EXPECT_EQ(LD::GetItemBool("flag", c.defaultValue), c.expected) << '"' << c.stored << '"';
    }
    EXPECT_TRUE(LD::GetItemBool("absent", true));
    EXPECT_FALSE(LD::GetItemBool("absent", false));
    LD::SetItem("number", 1);
    EXPECT_TRUE(LD::GetItemBool("number", true));  // an integer is no boolean text
}

TEST(LD, MessagesRoundTripThroughTheirJsonForm) {
    test::StartupWorld world;
    google::protobuf::Struct message;
    (*message.mutable_fields())["name"].set_string_value("Archer");
    (*message.mutable_fields())["level"].set_number_value(12);
    LD::SetObject("hero", message);
    // Only a fragment is searched for, because the fields of a Struct live in a protobuf map and
    // their order in the JSON is not fixed.
    EXPECT_NE(LD::GetItem("hero").find("\"name\":\"Archer\""), std::string::npos);

    const auto back = LD::GetObject<google::protobuf::Struct>("hero");
    EXPECT_EQ(back.fields().at("name").string_value(), "Archer");
    EXPECT_EQ(back.fields().at("level").number_value(), 12);

    LD::SetItem("hero", "{not json");
    EXPECT_THROW(LD::GetObject<google::protobuf::Struct>("hero"), std::runtime_error);
    EXPECT_THROW(LD::GetObject<google::protobuf::Struct>("absent"), std::runtime_error);  // "" is no JSON
}

TEST(LD, SoldierFrameNamesAreBuiltOnceAndHandedBackAsTheSameText) {
    test::StartupWorld world;
    auto& walk = LD::GetSoldierMap("Archer", "walk");
    ASSERT_EQ(walk.size(), 5u);
    // The directions 1 to 5 exist from the start with empty frame maps, so at(dir) works before a
    // frame name has been requested.
    for (int dir = 1; dir <= 5; ++dir) EXPECT_TRUE(walk.at(dir).empty());
    // Equal addresses show that the name and action pair selects one cached map; the next line
    // shows that another action gets its own.
    EXPECT_EQ(&LD::GetSoldierMap("Archer", "walk"), &walk);
    EXPECT_NE(&LD::GetSoldierMap("Archer", "attack"), &walk);

    const std::string& frame = LD::GetSoFrame(walk, "Archer", "walk", 3, 12);
    EXPECT_EQ(frame, "Archer_walk_3_12");
    EXPECT_EQ(&LD::GetSoFrame(walk, "Archer", "walk", 3, 12), &frame);
    EXPECT_EQ(walk.at(3).size(), 1u);
    EXPECT_TRUE(walk.at(2).empty());  // each direction fills on its own

    EXPECT_EQ(LD::GetSoFrame(walk, "Archer", "walk", 1, 0), "Archer_walk_1_0");
    // Callers may hold on to the returned reference, so the container behind a direction must not
    // move its strings when it grows, as a plain vector would.
    EXPECT_EQ(&LD::GetSoFrame(walk, "Archer", "walk", 3, 12), &frame);  // unmoved by later inserts
    // Directions 6 and 0 lie just outside 1 to 5; they throw rather than adding a new direction to
    // the map.
    EXPECT_THROW(LD::GetSoFrame(walk, "Archer", "walk", 6, 0), std::out_of_range);
    EXPECT_THROW(LD::GetSoFrame(walk, "Archer", "walk", 0, 0), std::out_of_range);
}

TEST(LD, SoldierBundleNamesAreLowerCaseAndCached) {
    test::StartupWorld world;
    EXPECT_EQ(LD::GetSoABName("Knight"), "hero_knight");
    EXPECT_EQ(LD::GetSoABName("Archer"), "hero_archer");
    EXPECT_EQ(&LD::GetSoABName("Knight"), &LD::GetSoABName("Knight"));
}

}  // namespace
}  // namespace slg
