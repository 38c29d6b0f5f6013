// A program the game starts (the URL opener) inherits none of the game's files: the
// recording, the font, the store and the pictures are all open while a child
// started the way the opener starts one lists its descriptors.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/sdl/InputRecorder.h"
#include "game/Game.h"

using namespace game;

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What a child started now sees open: `ls -l` of its own descriptor folder.
std::string ChildsOpenFiles() {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char ls[] = "ls", flags[] = "-l", dir[] = "/proc/self/fd";
    char* argv[] = {ls, flags, dir, nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "ls", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string listing;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) listing.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0) return "spawn failed";
    int status = 0;
    waitpid(child, &status, 0);
    return listing;
}

// What this process has open, one target a line.
std::string OwnOpenFiles() {
    std::string listing;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec))
        listing += fs::read_symlink(e.path(), ec).string() + "\n";
    return listing;
}

TEST(CloseOnExec, AChildInheritsNoFileOfTheGame) {
    const fs::path dir = fs::temp_directory_path() / ("keyhole_cloexec_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path recordingPath = dir / "session.khs", storePath = dir / "prefs.sqlite3";
    {
        auto recording = kh::OpenRecordingFile(recordingPath.string());
        ASSERT_TRUE(recording);
        kh::InputRecorder recorder(*recording, "--scene title");
        kh::Engine engine(kh::EngineOptions{.contentDir = KEYHOLE_CONTENT_DIR, .screenWidth = 540, .screenHeight = 960},
                          kh::DesktopServices(storePath.string()));
        kh::CurrentEngine engineScope{engine};
        game::RegisterTypes(engine.Types());
        ASSERT_EQ(engine.LoadScene("title").Message(), "");
        engine.Frame(1.0f / 60.0f);
        kh::SoftwareCanvas canvas(540, 960, kh::RendererOptions{.contentDir = KEYHOLE_CONTENT_DIR}, engine.Log());
        canvas.Draw(engine);  // the font is opened for the title's texts, and stays open
        const kh::RendererOptions fontOf;
        const std::string own = OwnOpenFiles();
        for (const fs::path& p : {recordingPath, storePath, fontOf.fontPath})
            ASSERT_NE(own.find(p.string()), std::string::npos) << p << " is not open in the game:\n" << own;
        const std::string listing = ChildsOpenFiles();
        ASSERT_NE(listing.find("/proc/"), std::string::npos) << listing;  // ls saw its own listing
        for (const fs::path& p : {recordingPath, storePath, fontOf.fontPath})
            EXPECT_EQ(listing.find(p.string()), std::string::npos) << p << " is open in the child:\n" << listing;
        engine.Log().TakeNew();
    }
    fs::remove_all(dir);
}

}  // namespace
