// Scene files made to hurt: what the fuzzer found and what the loader's caps are
// for. Each is refused with a message or starts and runs, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/SceneInput.h"
#include "tests/support/Game.h"

namespace {

enum class Expect { Refused, Runs };

struct HostileScene {
    const char* name;
    std::string text;
    Expect expect;
};
void PrintTo(const HostileScene& c, std::ostream* os) {
    *os << c.name;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string Objects(const std::string& inner) {
    return R"({"objects":[)" + inner + "]}";
}

const HostileScene kHostileScenes[] = {
    {"Empty", "", Expect::Refused},
    {"NulBytes", std::string(64, '\0'), Expect::Refused},
    {"UnterminatedString", R"({"objects":[{"name":"a)", Expect::Refused},
    {"ClosersFirst", "]]]]}}}}" + Objects(""), Expect::Refused},
    {"OverTheSizeCap", Objects("") + std::string((4u << 20) + 1, ' '), Expect::Refused},
    // Brackets inside strings are text, not nesting.
    {"BracketsInAName", Objects(R"({"name":")" + std::string(100000, '[') + R"("})"), Expect::Runs},
    {"EscapedQuoteBeforeBrackets", Objects(R"({"name":"a\")" + std::string(1000, '{') + R"("})"), Expect::Runs},
    {"DeepArrayInAField", Objects(R"({"name":"a","position":)" + Repeat("[", 200) + Repeat("]", 200) + "}"),
     Expect::Refused},
    {"NestingJustUnderTheCheck", Repeat("[", 256) + Repeat("]", 256), Expect::Refused},
    {"NumberTooLarge", Objects(R"({"name":"a","position":[1e400,0]})"), Expect::Refused},
    {"IntegerTooLarge", Objects(R"({"name":"a","components":[{"type":"Text","fontSize":99999999999999999999}]})"),
     Expect::Refused},
    {"NegativeZeroAndTinyNumbers", Objects(R"({"name":"a","position":[-0.0,4.9e-324,0],"rotation":-0})"), Expect::Runs},
    {"ManySiblingsOfOneName", Objects(Repeat(R"({"name":"x"},)", 20000) + R"({"name":"x"})"), Expect::Runs},
    {"ButtonBoundToItself",
     Objects(
         R"({"name":"b","components":[{"type":"Moves"},{"type":"Button","onClick":[{"target":"b","handler":"Moves.Save"}]}]})"),
     Expect::Runs},
    {"TwoStoresInOneScene",
     Objects(R"({"name":"s1","components":[{"type":"FlagManager"}]},)"
             R"({"name":"s2","components":[{"type":"FlagManager"},{"type":"GdManager"}]})"),
     Expect::Runs},
    // A scene may set a store's length; an empty one must not be indexed past its end.
    {"EmptyFlagStore",
     Objects(R"({"name":"s","components":[{"type":"FlagManager","flags":[]},{"type":"GdManager","flags":[]}]})"),
     Expect::Runs},
    {"HugeFlagStore",
     Objects(R"({"name":"s","components":[{"type":"FlagManager","flags":[)" + Repeat("true,", 99999) + "true]}]}"),
     Expect::Runs},
    // Laying out a label grows faster than its text: 200 KB took 50 s and 690 MB to draw.
    {"LabelOfALongText",
     Objects(R"({"name":"t","components":[{"type":"Text","text":")" + Repeat("word ", 40000) + R"("}]})"),
     Expect::Refused},
    {"LabelAtTheTextLimit",
     Objects(R"({"name":"t","size":[400,300],"components":[{"type":"Text","text":")" + Repeat("word ", 819) +
             R"("}]})"),
     Expect::Runs},
};

void Check(const std::string& text, const HostileScene* known) {
    test::Game engine(KEYHOLE_CONTENT_DIR);
    kh::SoftwareCanvas canvas(270, 480, kh::RendererOptions{.contentDir = KEYHOLE_CONTENT_DIR}, engine->Log());
    std::string error;
    const bool ran = fuzz::RunSceneInput(*engine, canvas, text, error);
    if (!ran) {
        EXPECT_FALSE(error.empty()) << "a refusal says why";
    }
    if (known) {
        EXPECT_EQ(ran, known->expect == Expect::Runs) << error;
    }
}

class HostileSceneTest : public ::testing::TestWithParam<HostileScene> {};

TEST_P(HostileSceneTest, IsRefusedOrRuns) {
    Check(GetParam().text, &GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenes, HostileSceneTest, ::testing::ValuesIn(kHostileScenes),
                         [](const auto& p) { return std::string(p.param.name); });

// Inputs the fuzzer saved (tools/fuzz.sh writes them to build/fuzz/crashes/): each
// file copied to tests/fuzz/regressions/scene_loader/ is replayed here for good.
TEST(HostileSceneFiles, EveryFoundInputIsRefusedOrRuns) {
    const std::filesystem::path dir = std::filesystem::path(KEYHOLE_FUZZ_REGRESSIONS) / "scene_loader";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        Check({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, nullptr);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the folder holds no case: the replay checks nothing";
}

}  // namespace
