/*
 * Runs driver scripts against a live engine and compares what they print, what they report as
 * errors and what they return; two more tests cover tap targets and integer parsing. The fixture
 * registers a component with a member of each scene data type, builds a small scene that fills
 * them all, hands its roots to the world and wakes it, in that order. Scripts then go through one
 * helper that empties both output streams first, so a test reads the last script's text alone. The
 * drop-down test does without the fixture and loads a scene from the content folder.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/HitTest.h"
#include "engine/SceneLoader.h"
#include "engine/driver/Driver.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"
#include "tests/support/Game.h"

namespace {

// A member of every type scene data may hold.
struct AllKinds : kh::Component {
    bool flag = false;
    int count = 0;
    float ratio = 0;
    std::string word;
    kh::Color tint;
    kh::Vec2 at;
    std::vector<bool> flags;
    std::vector<int> counts;
    std::vector<float> ratios;
    std::vector<std::string> words;
    kh::Ref<kh::Object> one;
    std::vector<kh::Ref<kh::Object>> many;
    kh::Ref<kh::Text> label;
    kh::Sprite picture;
    std::vector<kh::Sprite> pictures;
    kh::AudioClip clip;
    std::vector<kh::AudioClip> clips;
    kh::Bindings onTap;
    // Does nothing when called; it gives the scene's onTap binding a handler to name.
    void Poke() {}

    // The field names here must match the keys in kScene and the names asked for by the "field"
    // command, and the type name must match the scene's "type".
    static void Bind(kh::Registry& r) {
        r.Type<AllKinds>("AllKinds")
            .Field("flag", &AllKinds::flag)
            .Field("count", &AllKinds::count)
            .Field("ratio", &AllKinds::ratio)
            .Field("word", &AllKinds::word)
            .Field("tint", &AllKinds::tint)
            .Field("at", &AllKinds::at)
            .Field("flags", &AllKinds::flags)
            .Field("counts", &AllKinds::counts)
            .Field("ratios", &AllKinds::ratios)
            .Field("words", &AllKinds::words)
            .Field("one", &AllKinds::one)
            .Field("many", &AllKinds::many)
            .Field("label", &AllKinds::label)
            .Field("picture", &AllKinds::picture)
            .Field("pictures", &AllKinds::pictures)
            .Field("clip", &AllKinds::clip)
            .Field("clips", &AllKinds::clips)
            .Field("onTap", &AllKinds::onTap)
            .Handler("Poke", &AllKinds::Poke);
    }
};

// The references cover three cases: "one" names an object, "label" names an object but is held as
// its Text, and "many" ends in null, which gives an empty reference. The object "t" is inactive,
// so a reference has to reach inactive objects too.
const char* const kScene = R"({"objects":[
  {"name":"a","position":[10,20,3]},
  {"name":"t","active":false,"components":[{"type":"Text","text":"hi","fontSize":12}]},
  {"name":"p","components":[{"type":"AllKinds","flag":true,"count":-3,"ratio":0.1,"word":"w","tint":"#ff000080",
    "at":[1.5,-2],"flags":[true,false],"counts":[1,2],"ratios":[0.25],"words":["x","y"],"one":"a",
    "many":["a",null],"label":"t","picture":"room/digits/digit0.svg","pictures":["room/digits/digit1.svg",""],
    "clip":"se00.wav","clips":["se01.wav"],"onTap":[{"target":"p","handler":"AllKinds.Poke"}]}]}]})";

struct DriverFixture : ::testing::Test {
    test::Game engine{KEYHOLE_CONTENT_DIR};
    std::ostringstream out, err;
    // Takes the engine and both streams, so it is declared after them: members are built in this
    // order and destroyed in reverse.
    kh::Driver driver{*engine, test::kFrameTime, out, err};

    void SetUp() override {
        // Has to come before the build, since the loader looks up component types in this
        // registry.
        AllKinds::Bind(engine->Types());
        kh::SceneLoader loader(engine->Types(), KEYHOLE_CONTENT_DIR);
        auto roots = loader.BuildFromText(kScene, "fields");
        ASSERT_TRUE(roots) << roots.Message();
        for (auto& r : roots.value()) engine.World().AddRoot(std::move(r));
        engine.Awake();
    }
    // Returns the driver's result: 0 when the script ran through, 2 for a line refused over its
    // word count.
    int Run(const std::string& script) {
        out.str("");
        err.str("");
        std::istringstream in(script);
        return driver.Run(in);
    }
};

// Every member type reads from scene data and prints as the driver always printed it.
TEST_F(DriverFixture, FieldsOfEveryTypeLoadAndPrint) {
    const std::string a = R"({"name":"a","active":true,"visible":true,"x":10.0,"y":20.0,"z":3.0,"rot":0.0})";
    const std::string t =
        R"({"name":"t","active":false,"visible":false,"x":0.0,"y":0.0,"z":0.0,"rot":0.0,"text":"hi","fontSize":12})";
    // Floats print widened to double, so 0.1 shows as 0.10000000149011612, and the tint's last
    // byte, 0x80, as 128/255. Object references print the object's whole state, a Text reference
    // adds its text and font size, and a binding prints its handler without the target.
    const std::pair<const char*, std::string> cases[] = {
        {"flag", "true"},
        {"count", "-3"},
        {"ratio", "0.10000000149011612"},
        {"word", R"("w")"},
        {"tint", "[1.0,0.0,0.0,0.501960813999176]"},
        {"at", "[1.5,-2.0]"},
        {"flags", "[true,false]"},
        {"counts", "[1,2]"},
        {"ratios", "[0.25]"},
        {"words", R"(["x","y"])"},
        {"one", a},
        {"many", "[" + a + ",null]"},
        {"label", t},
        {"picture", R"("room/digits/digit0.svg")"},
        {"pictures", R"(["room/digits/digit1.svg",""])"},
        {"clip", R"("se00.wav")"},
        {"clips", R"(["se01.wav"])"},
        {"onTap", R"(["AllKinds.Poke"])"},
    };
    for (const auto& [field, value] : cases) {
        ASSERT_EQ(Run(std::string("field AllKinds.") + field + "\n"), 0) << field << ": " << err.str();
        EXPECT_EQ(out.str(), R"({"field":)" + value + "}\n") << field;
    }
}

TEST_F(DriverFixture, AFieldIsReachableOnlyAsItsOwnType) {
    auto* probe = kh::Scenes::FindComponent<AllKinds>();
    ASSERT_NE(probe, nullptr);
    const kh::FieldInfo* count = probe->Type().Field("count");
    ASSERT_NE(count, nullptr);
    // Get hands back the address of the member inside this instance, not a copy. Asked for another
    // type it gives null, even where the value would convert, as int to float.
    EXPECT_EQ(count->Get<int>(*probe), &probe->count);
    EXPECT_EQ(count->Get<float>(*probe), nullptr);
    EXPECT_EQ(probe->Type().Field("one")->Get<kh::Ref<kh::Object>>(*probe)->Get(), engine.World().FindActive("a"));
}

TEST_F(DriverFixture, HelpListsBuiltInsThenExtensionsEachOnce) {
    driver.AddQuery("echo WORD", [](const auto& a, kh::QueryAnswer& answer) { answer["echo"].String(a.at(0)); });
    // A name can be taken once, whether by a built-in or by an earlier extension; the words after
    // the name make no difference, as "echo" clashes with "echo WORD".
    EXPECT_THROW(driver.AddCommand("scene X", [](const auto&) {}), kh::ProgrammerError);
    EXPECT_THROW(driver.AddQuery("echo", [](const auto&, kh::QueryAnswer&) {}), kh::ProgrammerError);
    // An expect that holds prints nothing, so these three commands give two lines: the echo, then
    // the help.
    ASSERT_EQ(Run("echo hi\nexpect echo hi {\"echo\":\"hi\"}\nhelp\n"), 0) << err.str();
    std::istringstream lines(out.str());
    std::string echo, help;
    std::getline(lines, echo);
    std::getline(lines, help);
    EXPECT_EQ(echo, R"({"echo":"hi"})");
    // The x delimiter is needed because the text itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    EXPECT_EQ(help.rfind(R"x({"help":["frames N  (N <= 1000000)","wait S  (at most 1000000 frames)",)x", 0), 0u)
        << help;
    EXPECT_NE(help.find(R"("screenshot PATH","help","echo WORD"]})"), std::string::npos) << help;
    EXPECT_EQ(help.find("scene X"), std::string::npos);
}

// A line is held to the word count its usage line names, for the driver's commands
// and an extension's alike, before anything runs; an input command runs one frame.
TEST_F(DriverFixture, UsageLinesSetTheWordCount) {
    int runs = 0;
    // Takes one to four words: A alone at least, and A, B, D and E at most, since C and D E are
    // alternatives.
    driver.AddCommand("mark A [B] [C | D E]", [&](const auto&) { ++runs; });
    driver.AddInput("nudge", [&](const auto&) { ++runs; });
    driver.AddQuery("pair A B", [](const auto& a, kh::QueryAnswer& answer) {
        answer["a"].String(a.at(0));
        answer["b"].Int(2);
    });
    // A query inside expect is held to its own usage, so "expect pair x {}" reports the line for
    // pair, not the one for expect.
    const std::pair<const char*, const char*> refused[] = {
        {"mark", "usage: mark A [B] [C | D E]"},
        {"mark 1 2 3 4 5", "usage: mark A [B] [C | D E]"},
        {"nudge 1", "usage: nudge"},
        {"pair x", "usage: pair A B"},
        {"expect pair x {}", "usage: pair A B"},
        {"frames", "usage: frames N"},
        {"call A.B 1 2", "usage: call Type.Handler [INT]"},
        {"resume now", "usage: pause | resume"},
        {"expect", "usage: expect QUERY... {JSON}"},
    };
    for (const auto& [line, said] : refused) {
        EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
        EXPECT_EQ(err.str(), std::string("error: line 1: ") + said + "\n") << line;
    }
    EXPECT_EQ(runs, 0);
    const auto frame = engine->FrameCount();
    ASSERT_EQ(Run("mark 1\nmark 1 2 3 4\nnudge\npair x y\nexpect pair x y {\"b\":2}\n"), 0) << err.str();
    // Two marks and one nudge. Only the nudge, added as input, moves the frame count. The last
    // expect passes though its JSON leaves out "a", so it checks just the keys it names.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(engine->FrameCount(), frame + 1);
    EXPECT_EQ(out.str(), "{\"a\":\"x\",\"b\":2}\n");
}

// With a drop-down list open a tap reaches only its rows in view: each listed row,
// tapped where it is listed, is the option picked.
TEST(TapTargets, AnOpenListOffersItsRowsAlone) {
    test::Game engine{KEYHOLE_CONTENT_DIR};
    ASSERT_TRUE(engine->LoadScene("gdpr"));
    // The tap is queued and takes effect in the frame run right after, so the pointer's state can
    // be read as soon as this returns.
    auto tap = [&](kh::Vec2 at) {
        engine->QueueInput([&engine, at] { engine->GetPointer().Tap(at); });
        engine.Frames(1);
    };
    engine.Frames(140);
    ASSERT_FALSE(kh::TapTargets(*engine).empty());
    tap({0, 300});
    ASSERT_NE(engine->GetPointer().OpenDropdown(), nullptr) << "the country list did not open";
    // A reference, so it reads the new choice after each pick; a copy would keep the first.
    const auto& countries = engine.World().FindActive("CountryList")->GetComponent<kh::Dropdown>()->value;
    // Opening centres the list on the choice, so it is listed afresh before each tap;
    // a fingertip-tall row leaves nine rows in view.
    for (std::size_t pick = 0; pick < 5; ++pick) {
        // The list is already open for the first pick; each pick closes it, so later rounds open
        // it again.
        if (!engine->GetPointer().OpenDropdown()) tap({0, 300});
        const auto rows = kh::TapTargets(*engine);
        // Every second row is picked, indexes 0, 2, 4, 6 and 8, so the last round needs all nine
        // rows.
        ASSERT_GT(rows.size(), pick * 2);
        for (const auto& row : rows) {
            EXPECT_TRUE(row.path.starts_with("CountryList/")) << row.path << " is listed under an open list";
            EXPECT_EQ(row.button, nullptr);
        }
        const std::string picked = rows[pick * 2].path;
        engine.Tap(picked);  // a finger on the row listed under that path
        // A row's path ends in its option number: after a tap on "CountryList/3" the value must be
        // 3.
        EXPECT_EQ("CountryList/" + std::to_string(countries), picked) << rows[pick * 2].name;
    }
    EXPECT_EQ(engine->GetPointer().OpenDropdown(), nullptr);
}

// The one integer reader of the driver and the game's commands.
TEST(ParseInteger, TakesWholeWordsThatFit) {
    // An empty optional means refused. The limits are those of long long: 9223372036854775807
    // still fits, one more does not, nor does one below the lowest value. One sign is allowed, so
    // "+5" reads and "+-5" does not.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"0", 0},
        {"+5", 5},
        {"-5", -5},
        {"5x", {}},
        {"+-5", {}},
        {"", {}},
        {" 5", {}},
        {"0x10", {}},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", {}},
        {"-9223372036854775809", {}},
    };
    for (const auto& [word, value] : cases) EXPECT_EQ(kh::ParseInteger(word), value) << '"' << word << '"';
}

}  // namespace
