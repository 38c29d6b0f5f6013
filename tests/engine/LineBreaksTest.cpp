/*
 * Checks how kh::BreakLines splits text into lines for a given room, using a measure that counts
 * characters, so the expected breaks can be worked out by hand. A table covers the rules for
 * different scripts, a sweep over widths checks that text is kept and lines fit, and the last test
 * feeds in a broken byte.
 */
#include "engine/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Utf8.h"

namespace {

// Every character one unit wide, so a room of N holds N characters.
float Characters(std::string_view s) {
    float n = 0;
    while (!s.empty()) {
        // A zero result means nothing was decoded, so one byte is dropped to keep the loop moving.
        // A broken byte thus counts as one character.
        if (kh::DecodeUtf8(s) == 0) s.remove_prefix(1);
        ++n;
    }
    return n;
}

struct Case {
    const char* what;
    const char* text;
    float room;
    const char* lines;
};

TEST(LineBreaks, EachLanguageBreaksWhereItsReadersExpect) {
    // For example, "abcdefgh ij" with room 5 is cut after abcde; the rest, "fgh ij", is six wide,
    // so it breaks at the space, which is dropped.
    const std::vector<Case> cases = {
        {"a line that fits stays whole", "Nothing else here.", 40, "Nothing else here."},
        {"English breaks at spaces and drops them", "A plain door hinge. Nothing else here.", 20,
         "A plain door hinge.\nNothing else here."},
        {"a word wider than the room is cut", "abcdefgh ij", 5, "abcde\nfgh\nij"},
        {"the text's own newlines stay", "ab\n\ncd ef", 5, "ab\n\ncd ef"},
        {"Japanese never opens a line with a full stop", "ほかには何もない。", 8, "ほかには何もな\nい。"},
        {"nor with a small kana or a closing bracket, nor ends with an opening one", "あいうっえ「おか」", 4,
         "あいうっ\nえ「お\nか」"},
        {"a digit stays with its ideograph", "箱3の番号", 3, "箱3の\n番号"},
        {"Korean breaks at its spaces only", "다른 것은 없다.", 6, "다른 것은\n없다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kh::BreakLines(c.text, c.room, Characters), c.lines);
    }
}

TEST(LineBreaks, EveryLineFitsAndNoTextIsLost) {
    const std::string text = "地球儀。海と二つの緑の陸地。ほかには何もない。";
    // The text has 23 characters, so the sweep runs from one per line to the whole text on a
    // single line.
    for (float room = 1; room <= 24; ++room) {
        const std::string lines = kh::BreakLines(text, room, Characters);
        std::string joined;
        std::size_t from = 0;
        // The last line has no newline: nl is then the length of the string, and from = nl + 1
        // ends the loop.
        while (from <= lines.size()) {
            const std::size_t nl = std::min(lines.find('\n', from), lines.size());
            const std::string line = lines.substr(from, nl - from);
            // A room too narrow for any break keeps a full stop on its line, one over.
            EXPECT_LE(Characters(line), std::max(room, 2.0f)) << "room " << room << ": " << line;
            EXPECT_NE(line.rfind("。", 0), 0u) << "room " << room << ": a line opens with a full stop";
            joined += line;
            from = nl + 1;
        }
        // The text has no spaces to drop, so joining the lines must give it back exactly.
        EXPECT_EQ(joined, text) << "room " << room;
    }
}

TEST(LineBreaks, BrokenUtf8IsKeptAndStillBreaks) {
    // The literal is split because the c and d after \xff would otherwise be read as more hex
    // digits.
    const std::string text = "ab\xff" "cd ef";
    EXPECT_EQ(kh::BreakLines(text, 5, Characters), "ab\xff" "cd\nef");
}

}  // namespace
