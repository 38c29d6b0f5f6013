/*
 * Builds scenes from JSON text and checks that a faulty one is refused with a message naming the
 * file, the place inside it and the reason. The faults are a parameter table run through one test
 * body. The other tests load the "room" scene through the engine, to see references and button
 * bindings resolved and to see that a refused load leaves the current scene in place.
 */
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "game/room/Moves.h"
#include "platform/Runtime.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

// A component with a reference to a text label, for the reference-type case.
struct Probe2 : kh::Component {
    // Needs a Text component, not just an object, so a path to an object without one must be
    // refused.
    kh::Ref<kh::Text> label;
};

struct Faulty {
    const char* what;
    std::string scene;
    // May be empty where the fault has no place inside the document: searching for an empty string
    // succeeds at position 0, so that check then passes.
    const char* place;    // must appear in the message
    const char* message;  // likewise
};

// Makes objects nested the given number of levels, each the only child of the one before. Deep(1)
// gives {"objects":[{"name":"n","children":[]}]}; the final "]}" closes the outer list.
std::string Deep(int levels) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < levels; ++i) s += R"({"name":"n","children":[)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

class Refused : public ::testing::TestWithParam<Faulty> {};

TEST_P(Refused, NamesTheFileAndThePlace) {
    test::Game engine;
    // Probe2 exists only in this test, so it must be registered before the loader meets its name
    // in a scene.
    engine->Types().Type<Probe2>("Probe2").Field("label", &Probe2::label);
    kh::SceneLoader loader(engine->Types(), test::Fixture("engine"));
    // The file name is only a label for messages here; the scene itself comes from the text.
    const auto built = loader.BuildFromText(GetParam().scene, "scenes/bad.json");
    ASSERT_FALSE(built);
    const std::string error = built.Message();
    EXPECT_NE(error.find("scenes/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().place), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Places are written as paths of keys and zero-based indexes, so /objects/0/components/0/type is
// the type of the first component of the first object. Deep(65) is one level over the limit of 64,
// while the run of 100000 brackets must be refused by the JSON reader without exhausting the
// stack.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Refused,
    ::testing::Values(
        Faulty{"not json", "{", "", "not valid JSON"},
        Faulty{"unknown type", R"({"objects":[{"name":"a","components":[{"type":"Nope"}]}]})", "/objects/0/components/0/type", "unknown component type"},
        Faulty{"unknown field", R"({"objects":[{"name":"a","components":[{"type":"Moves","Panel":null}]}]})", "/objects/0/components/0/Panel", "no field"},
        Faulty{"wrong value type", R"({"objects":[{"name":"a","components":[{"type":"Text","fontSize":"big"}]}]})", "fontSize", "integer"},
        Faulty{"dangling reference", R"({"objects":[{"name":"a","components":[{"type":"Moves","PanelRooms":"Room/Gone"}]}]})", "PanelRooms", "no object at \"Room/Gone\""},
        Faulty{"unknown handler", R"({"objects":[{"name":"m","components":[{"type":"Moves"}]},{"name":"b","components":[{"type":"Button","onClick":[{"target":"m","handler":"Moves.STAGE121"}]}]}]})", "/objects/1/components/0/onClick/0/handler", "no handler \"STAGE121\""},
        Faulty{"handler on an object without that type", R"({"objects":[{"name":"m"},{"name":"b","components":[{"type":"Button","onClick":[{"target":"m","handler":"Moves.Save"}]}]}]})", "onClick/0/target", "carries no Moves"},
        Faulty{"component reference to the wrong type", R"({"objects":[{"name":"m"},{"name":"t","components":[{"type":"Probe2","label":"m"}]}]})", "label", "carries no Text"},
        Faulty{"missing picture", R"({"objects":[{"name":"a","components":[{"type":"Image","sprite":"gone.svg"}]}]})", "sprite", "no file pictures/gone.svg"},
        Faulty{"picture outside the content", R"({"objects":[{"name":"a","components":[{"type":"Image","sprite":"../../etc/passwd"}]}]})", "sprite", "inside the content folder"},
        Faulty{"ambiguous path", R"({"objects":[{"name":"x"},{"name":"x"},{"name":"m","components":[{"type":"Moves","PanelRooms":"x"}]}]})", "PanelRooms", "more than one object"},
        Faulty{"text missing a language", R"({"objects":[{"name":"a","components":[{"type":"Caption","misfitWords":["No.","いいえ。"]}]}]})", "misfitWords", "array of 3 strings"},
        Faulty{"text in a language that is not a string", R"({"objects":[{"name":"a","components":[{"type":"Caption","taken":[["a","b",3]]}]}]})", "taken/0/2", "must be a string"},
        Faulty{"one text per language as separate fields", R"({"objects":[{"name":"a","components":[{"type":"Caption","misfitEnglish":"No."}]}]})", "misfitEnglish", "no field"},
        Faulty{"unknown object key", R"({"objects":[{"name":"a","colour":1}]})", "/objects/0/colour", "unknown key"},
        Faulty{"nameless object", R"({"objects":[{"active":true}]})", "/objects/0/name", "needs a name"},
        Faulty{"too deep", Deep(65), "", "nested deeper than 64"},
        Faulty{"hostile nesting", std::string(100000, '['), "", "nested too deeply"}),
    [](const auto& p) {
        // GoogleTest allows only letters, digits and underscores in these names, so other
        // characters become underscores. Two descriptions that differ only in punctuation would
        // therefore clash.
        std::string n = p.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(SceneLoader, ResolvesReferencesAndBindings) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("room"));
    auto* moves = kh::Scenes::FindComponent<Moves>();
    ASSERT_NE(moves, nullptr);
    // The field was a path in the file and must now point at the very object that the same path
    // finds in the running world.
    EXPECT_EQ(moves->PanelRooms.Get(), engine.World().FindActive("Room/PanelRooms"));
    kh::Object* hotspot = engine.World().FindActive("Hotspot");
    ASSERT_NE(hotspot, nullptr);
    // Runs the button's bindings directly, without a pointer or a frame, so the moved panel below
    // shows that the target and the handler were both resolved.
    kh::RunBindings(hotspot->GetComponent<kh::Button>()->onClick);
    EXPECT_EQ(moves->PanelRooms->LocalPosition().x, -80000.0f);
}

TEST(SceneLoader, ARefusedSceneLeavesTheCurrentOneRunning) {
    test::Game engine;
    ASSERT_TRUE(engine->LoadScene("room"));
    std::string error;
    // The assignment inside the macro keeps the message for the next check as well as testing that
    // it is not empty.
    EXPECT_NE(error = engine->LoadScene("missing").Message(), "");
    EXPECT_NE(error.find("scenes/missing.json"), std::string::npos);
    EXPECT_EQ(engine->CurrentScene(), "room");
    EXPECT_NE(engine.World().FindActive("Room/Controller"), nullptr);
    // A scene name that climbs out of its folder is refused too, which makes the second logged
    // line.
    EXPECT_NE(error = engine->LoadScene("../room").Message(), "");
    EXPECT_EQ(engine.Log().size(), 2u) << "each refusal is logged";
}

}  // namespace
