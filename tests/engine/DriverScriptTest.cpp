#include "engine/DriverScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<kh::ScriptLine> ReadAll(const std::string& text) {
    std::istringstream in(text);
    kh::ScriptReader reader(in);
    std::vector<kh::ScriptLine> lines;
    for (kh::ScriptLine line; reader.Next(line);) lines.push_back(line);
    return lines;
}

// Comments, blank lines and white space as the driver has always read them: counted
// for the line numbers, never run.
TEST(DriverScript, ReadsCommandsWithTheirLineNumbers) {
    const auto lines = ReadAll("#! --scene room1\n\n  tap\tA   # a comment\n#tap B\r\nexpect scene {\"scene\":\"a\"} # x\n \t\nframes 2");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].words, (std::vector<std::string>{"tap", "A"}));
    EXPECT_EQ(lines[1].number, 5);
    EXPECT_EQ(lines[1].text, "expect scene {\"scene\":\"a\"} ");
    EXPECT_EQ(lines[2].number, 7);
    EXPECT_EQ(lines[2].words, (std::vector<std::string>{"frames", "2"}));
}

// What the writer writes reads back as the commands it was given, its options on
// the first line as the script runner wants them.
TEST(DriverScript, WrittenReadsBack) {
    std::ostringstream out;
    kh::ScriptWriter writer(out);
    writer.StartOptions("--scene title");
    writer.Comment("recorded");
    writer.Command("setpref k 1");
    writer.Frames(0);
    writer.Frames(4);
    writer.Command("click 1.00 2.00");
    writer.Frames(2'000'001);  // an idle gap past what one line may ask
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(out.str().rfind("#! --scene title\n", 0), 0u);
    const auto lines = ReadAll(out.str());
    std::vector<std::string> commands;
    for (const auto& l : lines) commands.push_back(l.text);
    EXPECT_EQ(commands, (std::vector<std::string>{"setpref k 1", "frames 4", "click 1.00 2.00", "frames 1000000",
                                                   "frames 1000000", "frames 1"}));
    EXPECT_EQ(lines.front().number, 3);
}

// In `expect`, "#" inside the JSON is the JSON's; after it, a comment as anywhere.
TEST(DriverScript, ExpectJsonKeepsItsHash) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"expect scene {\"scene\":\"#a\"} # c", "expect scene {\"scene\":\"#a\"} "},
        {"expect field A.b {\"v\":[\"}#\",{\"w\":\"\\\"#\"}]}#c", "expect field A.b {\"v\":[\"}#\",{\"w\":\"\\\"#\"}]}"},
        {"expect scene # {\"scene\":\"a\"}", "expect scene "},
        {"tap {#x}", "tap {"},
    };
    for (const auto& c : cases) {
        const auto lines = ReadAll(c.line);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].text, c.text) << c.line;
    }
}

// A line past the bound is refused without reading the rest: an endless stream of
// one line ends with an error, not with the memory full.
TEST(DriverScript, RefusesALineTooLong) {
    class Endless : public std::streambuf {
        int_type underflow() override {
            ++reads;
            std::fill(std::begin(chunk), std::end(chunk), 'x');
            setg(chunk, chunk, chunk + sizeof chunk);
            return 'x';
        }
        char chunk[4096];

    public:
        long reads = 0;
    } endless;
    std::istream in(&endless);
    kh::ScriptReader reader(in);
    kh::ScriptLine line;
    EXPECT_THROW(reader.Next(line), kh::ScriptReadError);
    EXPECT_LE(endless.reads, static_cast<long>(kh::ScriptReader::kMaxLine / 4096 + 2));

    // A line just under the bound still reads.
    const auto lines = ReadAll("tap " + std::string(kh::ScriptReader::kMaxLine - 4, 'a') + "\nframes 1\n");
    EXPECT_EQ(lines.size(), 2u);
}

// A read that fails is an error, not the end of the script.
TEST(DriverScript, AReadErrorIsAnError) {
    class Failing : public std::streambuf {
        int_type underflow() override { throw std::ios_base::failure("Is a directory"); }
    } failing;
    std::istream in(&failing);
    kh::ScriptReader reader(in);
    kh::ScriptLine line;
    EXPECT_THROW(reader.Next(line), kh::ScriptReadError);
}

}  // namespace
