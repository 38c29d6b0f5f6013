// The desktop's app services: the URL opener started without a shell and the
// network probe read off the frame path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "desktop/NetworkProbe.h"
#include "desktop/UrlOpener.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhenThere(const fs::path& p) {
    for (int i = 0; i < 200 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only a regular file that stays inside the content folder once links are followed
// becomes a file:// address; everything else is refused with an empty answer.
TEST(UrlOpener, OpensOnlyFilesInsideTheContentFolder) {
    const fs::path dir = fs::temp_directory_path() / ("keyhole-content-url-" + std::to_string(::getpid()));
    const fs::path content = dir / "my content";
    fs::create_directories(content / "privacy");
    std::ofstream(content / "privacy" / "privacy.en.html") << "<p>hi</p>";
    std::ofstream(dir / "secret.html") << "no";
    fs::create_symlink(dir / "secret.html", content / "privacy" / "out.html");
    fs::create_symlink(content / "privacy" / "privacy.en.html", content / "in.html");
    const std::string page = "file://" + (fs::canonical(content) / "privacy/privacy.en.html").string();
    const std::string escaped = page.substr(0, page.find("my content")) + "my%20content/privacy/privacy.en.html";
    const std::pair<const char*, std::string> cases[] = {
        {"privacy/privacy.en.html", escaped},
        {"in.html", escaped},  // a link that stays inside
        {"privacy/out.html", ""},  // a link that leads out
        {"../secret.html", ""},
        {"privacy", ""},  // a folder
        {"privacy/none.html", ""},
    };
    for (const auto& [relative, url] : cases) EXPECT_EQ(kh::ContentFileUrl(content.string(), relative), url) << relative;
    EXPECT_EQ(kh::ContentFileUrl((dir / "missing").string(), "privacy/privacy.en.html"), "");
    fs::remove_all(dir);
}

TEST(UrlOpener, HandsTheUrlOverAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("keyhole-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fake = dir / "fake-open", out = dir / "args", marker = dir / "pwned";
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << out.string() << "\"\n";
    fs::permissions(fake, fs::perms::owner_all);

    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    engine.Host().SetOpener([&](const std::string& url) { return kh::OpenWithProgram(fake.string(), url); });
    // A shell would background at &, run the substitution and pipe into tee.
    const std::string url = "https://example.com/a?b=1&c=$(id);x|tee${IFS}" + marker.string();
    ASSERT_TRUE(engine.Host().OpenURL(url));
    EXPECT_EQ(ReadWhenThere(out), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(marker));

    // Refused schemes never reach the program.
    fs::remove(out);
    EXPECT_FALSE(engine.Host().OpenURL("file:///etc/passwd"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(dir);
}

TEST(UrlOpener, AMissingOpenerIsAnErrorLine) {
    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    engine.Host().SetOpener([](const std::string& url) { return kh::OpenWithProgram("keyhole-no-such-opener", url); });
    EXPECT_FALSE(engine.Host().OpenURL("https://example.com/"));
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_EQ(engine.Log().All()[0], "could not open URL: https://example.com/");
}

TEST(NetworkProbe, AnswersFromTheCacheAndRefreshesOnItsOwnThread) {
    kh::NetworkProbe probe(std::chrono::milliseconds(20));
    EXPECT_EQ(probe.Reachable(), kh::NetworkProbe::AskSystem());
    for (int i = 0; i < 200 && probe.Probes() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(probe.Probes(), 3);

    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    engine.Host().SetNetworkProbe([&probe] { return probe.Reachable(); });
    EXPECT_EQ(engine.Host().NetworkReachable(), probe.Reachable());
    engine.Host().SetNetworkOverride(false);  // the driver's `net off` still wins
    EXPECT_FALSE(engine.Host().NetworkReachable());
}

TEST(NetworkProbe, AskingTheGameIsNotAskingTheSystem) {
    kh::NetworkProbe probe(std::chrono::seconds(1));
    const int before = probe.Probes();
    for (int i = 0; i < 100000; ++i) (void)probe.Reachable();
    EXPECT_EQ(probe.Probes(), before);
}

}  // namespace
