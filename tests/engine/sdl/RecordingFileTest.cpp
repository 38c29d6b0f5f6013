// A recording goes only to a regular file, and carries only the keys it is told
// are the game's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/sdl/InputRecorder.h"
#include "platform/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// Keeps prefs in memory, so the test decides exactly which keys the recorder can find; Flush has
// nothing to write and reports success.
class MapStore final : public kh::PrefStore {
public:
    std::int64_t GetInt(std::string_view key, std::int64_t d) const override {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? d : it->second;
    }
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    void SetInt(std::string_view key, std::int64_t v) override { values_[std::string(key)] = v; }
    bool Flush() override { return true; }
    // A copy in key order, since std::map sorts: flag001, then the key with the line break, then
    // stranger.
    std::vector<std::pair<std::string, std::int64_t>> All() const override { return {values_.begin(), values_.end()}; }

private:
    std::map<std::string, std::int64_t> values_;
};

TEST(RecordingFile, OnlyARegularFileIsWritten) {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/kh-rec-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    const fs::path dir = tmpl;
    const std::string fifo = dir / "fifo";
    // Nothing reads this pipe, so an ordinary blocking open for writing would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Neither may block or take the script.
    EXPECT_EQ(kh::OpenRecordingFile(fifo), nullptr);
    EXPECT_EQ(kh::OpenRecordingFile("/dev/null"), nullptr);
    EXPECT_EQ(kh::OpenRecordingFile(dir.string()), nullptr);

    const std::string file = dir / "rec.khs";
    {
        // The temporary stream closes at the end of this statement, so the old line is in the file
        // before it is reopened.
        std::ofstream(file) << "old content that must go\n";
        auto out = kh::OpenRecordingFile(file);
        ASSERT_NE(out, nullptr);
        *out << "new\n";
    }
    std::ifstream in(file);
    // Compares the whole file: writing over the start without truncating would leave "new\ncontent
    // that must go\n".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\n");
    fs::remove_all(dir);
}

TEST(RecordingFile, WritesOnlyTheGamesKeys) {
    MapStore prefs;
    prefs.SetInt("flag001", 1);
    // Written raw as a setpref line, this key would break in two and leave "click 5" as a line of
    // its own.
    prefs.SetInt("other 1\nclick", 5);
    prefs.SetInt("stranger", 7);
    std::ostringstream out;
    kh::InputRecorder recorder(out, "");
    recorder.Start(prefs, [](std::string_view key) { return key.starts_with("flag"); });
    EXPECT_NE(out.str().find("setpref flag001 1\n"), std::string::npos);
    EXPECT_EQ(out.str().find("click"), std::string::npos);
    EXPECT_EQ(out.str().find("stranger"), std::string::npos);
}

}  // namespace
