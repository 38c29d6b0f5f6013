// Content files are read only from inside the content folder: a symbolic link that
// leads out of it is refused when the scene loads, and when a picture or a sound
// is read later, since a link can be swapped in after the scene loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "desktop/DesktopServices.h"
#include "engine/ContentPath.h"
#include "engine/Engine.h"
#include "engine/render/SoftwareCanvas.h"
#include "tests/support/FrameTime.h"

namespace {

namespace fs = std::filesystem;

const char* const kRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#ff0000"/></svg>)";

// The sprite name is pasted into the JSON as it stands, so it must hold no quote or backslash. The
// loader looks it up under pictures/: "dir/secret.svg" is reported as pictures/dir/secret.svg.
std::string SceneWith(const std::string& sprite) {
    return R"({"objects":[{"name":"P","size":[1080,1920],"components":[{"type":"Image","sprite":")" + sprite +
           R"("}]}]})";
}

// content/ with pictures, scenes and links of every kind, and outside/ beside it.
struct Tree {
    // The running test's name keeps the trees of different tests apart, so a Tree can be made only
    // while a test runs: outside one, current_test_info() is null. A parameterized name holds a
    // slash, which puts each case's folder one level deeper.
    fs::path top = fs::temp_directory_path() /
                   ("keyhole_content_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Initialized from top, so it must stay declared after it.
    fs::path content = top / "content";
    Tree() {
        // Clears what a run that ended before the destructor left behind; create_symlink fails on
        // a name already taken.
        fs::remove_all(top);
        // Folders come before files, since an ofstream creates no missing folder.
        for (const char* d : {"content/pictures/real", "content/scenes", "outside/dir"})
            fs::create_directories(top / d);
        Write("content/pictures/real/a.svg", kRed);
        Write("outside/secret.svg", kRed);
        Write("outside/dir/secret.svg", kRed);
        Write("outside/scene.json", SceneWith(""));
        fs::create_symlink("real/a.svg", content / "pictures/inner.svg");
        // A relative target is resolved from the link's own folder: two steps up from
        // content/pictures reach top, where outside/ lies.
        fs::create_symlink("../../outside/secret.svg", content / "pictures/out.svg");
        fs::create_symlink(top / "outside/secret.svg", content / "pictures/absolute.svg");
        fs::create_symlink("../../outside/dir", content / "pictures/dir");
        fs::create_symlink("nowhere.svg", content / "pictures/dangling.svg");
        fs::create_symlink("../../outside/scene.json", content / "scenes/linked.json");
        fs::create_symlink("content", top / "linked_content");
    }
    ~Tree() { fs::remove_all(top); }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(top / path) << text; }
};

struct PathCase {
    const char* name;
    const char* root;  // under the tree's top
    const char* file;
    const char* refusal;  // null: found
};
// gtest finds this by argument-dependent lookup, so it must stay in PathCase's namespace; a
// failure then shows the case's name instead of its bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ContentPathTest, FindsFilesInsideAndRefusesLinksOut) {
    Tree t;
    const PathCase& c = GetParam();
    const kh::Result<fs::path> found = kh::ContentFile(t.top / c.root, c.file);
    const std::string why = found.Message();
    if (!c.refusal) {
        ASSERT_TRUE(found) << why;
        // The four cases that are found all end at this one file, with links resolved in the path
        // returned. The expected side goes through canonical() too, as the temporary folder may
        // itself lie behind a link.
        EXPECT_EQ(found.value(), fs::canonical(t.content / "pictures/real/a.svg"));
    } else {
        EXPECT_FALSE(found) << found.value();
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
}

// TheParent resolves to top, which is a folder as well as outside, and has to be reported as
// leading out, not as "not a file". The case names become part of the test names, so they must be
// unique and plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Links, ContentPathTest,
    ::testing::Values(PathCase{"File", "content", "pictures/real/a.svg", nullptr},
                      PathCase{"LinkInside", "content", "pictures/inner.svg", nullptr},
                      PathCase{"ContentFolderALink", "linked_content/", "pictures/real/a.svg", nullptr},
                      PathCase{"SubFolderAsRoot", "content/pictures", "real/a.svg", nullptr},
                      PathCase{"LinkOut", "content", "pictures/out.svg", "leads out of content/"},
                      PathCase{"AbsoluteLinkOut", "content", "pictures/absolute.svg", "leads out"},
                      PathCase{"FolderLinkedOut", "content", "pictures/dir/secret.svg", "leads out"},
                      PathCase{"DotsOut", "content/pictures", "../../outside/secret.svg", "leads out"},
                      PathCase{"DanglingLink", "content", "pictures/dangling.svg", "cannot read"},
                      PathCase{"Folder", "content", "pictures/real", "not a file"},
                      PathCase{"TheParent", "content", "..", "leads out"},
                      PathCase{"NoContent", "missing", "a.svg", "no folder"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContentPath, TheLoaderRefusesScenesAndPicturesLinkedOut) {
    Tree t;
    t.Write("content/scenes/in.json", SceneWith("inner.svg"));
    t.Write("content/scenes/out.json", SceneWith("dir/secret.svg"));
    kh::Engine engine{kh::EngineOptions{.contentDir = t.content.string()}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    EXPECT_EQ(engine.LoadScene("in").Message(), "");
    std::string error;
    // The assignment inside the macro keeps the message for the search that follows. In this scene
    // the picture is an ordinary file; the link is the folder above it.
    EXPECT_NE(error = engine.LoadScene("out").Message(), "");
    EXPECT_NE(error.find("pictures/dir/secret.svg: it leads out of content/"), std::string::npos) << error;
    EXPECT_NE(error = engine.LoadScene("linked").Message(), "");
    EXPECT_NE(error.find("scenes/linked.json: it leads out of content/"), std::string::npos) << error;
}

TEST(ContentPath, APictureLinkedOutAfterTheSceneLoadedIsNotDrawn) {
    Tree t;
    t.Write("content/pictures/swap.svg", kRed);
    t.Write("content/scenes/swap.json", SceneWith("swap.svg"));
    kh::Engine engine{kh::EngineOptions{.contentDir = t.content.string()}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    ASSERT_TRUE(engine.LoadScene("swap"));
    // The load has already accepted the real file. It must go first, because create_symlink does
    // not replace an existing file.
    fs::remove(t.content / "pictures/swap.svg");
    fs::create_symlink("../../outside/secret.svg", t.content / "pictures/swap.svg");
    engine.Frame(test::kFrameTime);
    // The canvas gets the engine's log, so a refusal met while drawing can be read there. 54 by 96
    // is the object's 1080 by 1920 divided by 20.
    kh::SoftwareCanvas canvas(54, 96, kh::RendererOptions{.contentDir = t.content}, engine.Log());
    ASSERT_TRUE(canvas.Ok());
    canvas.Draw(engine);
    // Looks at the centre of the canvas. The shift drops the lowest byte and leaves three colour
    // bytes: 0xff0000ff would give 0xff0000.
    EXPECT_NE(canvas.Pixel(27, 48) >> 8, 0xff0000u) << "the red picture outside was drawn";
    ASSERT_FALSE(engine.Log().All().empty());
    EXPECT_EQ(engine.Log().All().back(), "cannot draw picture swap.svg: it leads out of content/ (through a link)");
}

}  // namespace
