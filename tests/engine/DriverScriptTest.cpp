#include "engine/DriverScript.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(out.str().rfind("#! --scene title\n", 0), 0u);
    const auto lines = ReadAll(out.str());
    std::vector<std::string> commands;
    for (const auto& l : lines) commands.push_back(l.text);
    EXPECT_EQ(commands, (std::vector<std::string>{"setpref k 1", "frames 4", "click 1.00 2.00"}));
    EXPECT_EQ(lines.front().number, 3);
}

}  // namespace
