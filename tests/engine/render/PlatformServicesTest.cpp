// The desktop's app services: the URL opener started without a shell and the
// network probe read off the frame path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "desktop/NetworkProbe.h"
#include "desktop/UrlOpener.h"

namespace {

namespace fs = std::filesystem;

// Polls for at most about two seconds (200 waits of 10 ms). The further 20 ms are there because a
// shell redirection creates the file before anything is written to it. If the file never appears
// the stream fails to open and the result is empty, so the caller's comparison fails instead of
// hanging.
std::string ReadWhenThere(const fs::path& p) {
    for (int i = 0; i < 200 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only a regular file that stays inside the content folder once links are followed
// becomes a file:// address; everything else is refused with an empty answer.
TEST(UrlOpener, OpensOnlyFilesInsideTheContentFolder) {
    // The process id keeps test runs going on side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("keyhole-content-url-" + std::to_string(::getpid()));
    // The space in the folder's name makes the address need escaping, which the expected value
    // below spells as %20.
    const fs::path content = dir / "my content";
    fs::create_directories(content / "privacy");
    std::ofstream(content / "privacy" / "privacy.en.html") << "<p>hi</p>";
    std::ofstream(dir / "secret.html") << "no";
    fs::create_symlink(dir / "secret.html", content / "privacy" / "out.html");
    fs::create_symlink(content / "privacy" / "privacy.en.html", content / "in.html");
    // Built from the canonical path because the temporary folder may itself be reached through a
    // link, and the answer is expected with links resolved.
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
    // A content folder that does not exist gives the same empty answer, not an exception from
    // resolving its path.
    EXPECT_EQ(kh::ContentFileUrl((dir / "missing").string(), "privacy/privacy.en.html"), "");
    fs::remove_all(dir);
}

TEST(UrlOpener, HandsTheUrlOverAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("keyhole-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fake = dir / "fake-open", out = dir / "args", marker = dir / "pwned";
    // The script writes its argument count and then the arguments, each followed by a bar, since
    // printf reuses its format until the arguments run out. One argument gives "1|" and then the
    // address and "|"; an address split in two would start with "2|".
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << out.string() << "\"\n";
    fs::permissions(fake, fs::perms::owner_all);

    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    engine.Host().SetOpener([&](const std::string& url) { return kh::OpenWithProgram(fake.string(), url); });
    // A shell would background at &, run the substitution and pipe into tee.
    const std::string url = "https://www.debian.org/a?b=1&c=$(id);x|tee${IFS}" + marker.string();
    ASSERT_EQ(engine.Host().OpenURL(url), kh::UrlOpened::Opened);
    // The opener runs as its own process and may not have written yet when OpenURL returns, hence
    // the polling read.
    EXPECT_EQ(ReadWhenThere(out), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(marker));

    // Refused schemes never reach the program.
    fs::remove(out);
    EXPECT_EQ(engine.Host().OpenURL("file:///etc/passwd"), kh::UrlOpened::Failed);
    // A file that should not appear cannot be polled for, so a program started by mistake gets a
    // fixed time to write it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(dir);
}

// An opener that starts and then fails (xdg-open finding no browser exits 3) is
// told so by the thread that reaps it; one that succeeds is not.
TEST(UrlOpener, AnOpenerThatEndsInFailureIsToldWhy) {
    fs::path dir = fs::temp_directory_path() / ("keyhole-late-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& [name, code] : {std::pair{"fails", 3}, std::pair{"opens", 0}}) {
        const fs::path fake = dir / name;
        std::ofstream(fake) << "#!/bin/sh\nexit " << code << "\n";
        fs::permissions(fake, fs::perms::owner_all);
        // The callback runs on another thread; the promise carries its text back to this one. Each
        // round needs a new one, as a promise can be set only once.
        std::promise<std::string> told;
        auto answer = told.get_future();
        ASSERT_TRUE(kh::OpenWithProgram(fake.string(), "https://www.debian.org/",
                                        [&](const std::string& why) { told.set_value(why); }));
        // The failing opener is waited for up to 10 s but ends the wait as soon as it reports. For
        // the succeeding one silence is the expected result, so the full second passes.
        const bool heard = answer.wait_for(std::chrono::seconds(code ? 10 : 1)) == std::future_status::ready;
        EXPECT_EQ(heard, code != 0) << name;
        // Without a report, get() would block.
        if (heard) {
            EXPECT_EQ(answer.get(), fake.string() + " ended with status 3");
        }
    }
    fs::remove_all(dir);
}

TEST(UrlOpener, AMissingOpenerIsAnErrorLine) {
    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    engine.Host().SetOpener([](const std::string& url) { return kh::OpenWithProgram("keyhole-no-such-opener", url); });
    EXPECT_EQ(engine.Host().OpenURL("https://www.debian.org/"), kh::UrlOpened::Failed);
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_EQ(engine.Log().All()[0], "could not open URL: https://www.debian.org/");
}

// A placeholder address goes to no browser, but the game still asked for it (the
// driver's urls); a page shipped with the game stands in for its address.
TEST(UrlOpener, PlaceholdersAreNotAvailableAndLocalPagesStandInForTheirAddress) {
    // Covers upper case, a trailing dot, a user name with a port, subdomains and an address with
    // no host. The last two real addresses merely contain "example.com" as text, so a plain
    // substring search would get them wrong.
    const struct {
        const char* url;
        bool placeholder;
    } cases[] = {
        {"https://keyhole.example/board", true},    {"https://EXAMPLE.com./x", true},
        {"http://user@www.example.org:8080/", true}, {"https://a.b.invalid/", true},
        {"https://", true},                          {"https://www.debian.org/", false},
        {"https://notexample.com/", false},          {"https://example.com.au/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kh::IsPlaceholderUrl(c.url), c.placeholder) << c.url;

    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    std::vector<std::string> opened;
    engine.Host().SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The mapped address is itself a placeholder, so the local page has to be looked up before
    // placeholders are turned away.
    engine.Host().SetLocalPage("https://keyhole.example/privacy/en", "file:///usr/share/games/keyhole/privacy/p.html");
    EXPECT_EQ(engine.Host().OpenURL("https://keyhole.example/board"), kh::UrlOpened::NotAvailable);
    EXPECT_EQ(engine.Host().OpenURL("https://keyhole.example/privacy/en"), kh::UrlOpened::Opened);
    EXPECT_EQ(opened, std::vector<std::string>{"file:///usr/share/games/keyhole/privacy/p.html"});
    // The game's own addresses are reported in the order asked, including the one that was not
    // opened, and not the file that stood in.
    EXPECT_EQ(engine.Host().TakeUrls(),
              (std::vector<std::string>{"https://keyhole.example/board", "https://keyhole.example/privacy/en"}));
    // Unlike an opener that fails, a placeholder leaves no line in the log.
    EXPECT_TRUE(engine.Log().All().empty());
}

TEST(NetworkProbe, AnswersFromTheCacheAndRefreshesOnItsOwnThread) {
    kh::NetworkProbe probe(std::chrono::milliseconds(20));
    // The answer has to be real from the start, before the first 20 ms period has passed.
    EXPECT_EQ(probe.Reachable(), kh::NetworkProbe::AskSystem());
    for (int i = 0; i < 200 && probe.Probes() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(probe.Probes(), 3);

    kh::Engine engine(kh::EngineOptions{}, kh::DesktopServices());
    kh::CurrentEngine engineScope{engine};
    // The lambda refers to the probe, which is declared before the engine and so outlives it.
    engine.Host().SetNetworkProbe([&probe] { return probe.Reachable(); });
    EXPECT_EQ(engine.Host().NetworkReachable(), probe.Reachable());
    engine.Host().SetNetworkOverride(false);  // the driver's `net off` still wins
    EXPECT_FALSE(engine.Host().NetworkReachable());
}

TEST(NetworkProbe, AskingTheGameIsNotAskingTheSystem) {
    kh::NetworkProbe probe(std::chrono::seconds(1));
    // With a period of one second the loop is expected to end before the next refresh. If each
    // call asked the system, the count would rise by 100000.
    const int before = probe.Probes();
    for (int i = 0; i < 100000; ++i) (void)probe.Reachable();
    EXPECT_EQ(probe.Probes(), before);
}

}  // namespace
