// A letter typed on a list reaches the rows a reader files under it.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/ListSearch.h"

namespace {

TEST(ListSearch, ALetterReachesTheRowsItsFoldedFormStarts) {
    struct Case {
        std::string_view words, typed;
        bool reaches;
    };
    // The rows begin with white space, which is skipped, and a typed space reaches nothing. Voiced
    // kana are also reached by their plain form, and hiragana and katakana count as the same. A
    // Hangul syllable is reached by its first consonant or by the whole syllable, but not by a
    // different syllable with the same start. Incomplete or invalid UTF-8 on either side matches
    // nothing.
    const Case cases[] = {
        {" Germany", "g", true},        {" Germany", "G", true},        {" Germany", "e", false},
        {" Åland Islands", "a", true},  {" Åland Islands", "Å", true},  {" Œland", "o", true},
        {"\t Ghana", "g", true},         {" Ghana", " ", false},         {" ", "g", false},
        {" ニジェール", "に", true},     {" ニジェール", "ニ", true},     {" ナミビア", "に", false},
        {" ガーナ", "か", true},         {" ガーナ", "が", true},         {" パナマ", "は", true},
        {" ブラジル", "ふ", true},       {" ヴァヌアツ", "う", true},     {" ドイツ", "と", true},
        {" ツバル", "つ", true},         {" テキサス", "と", false},      {" チャド", "ち", true},
        {" 日本", "日", true},           {" 독일", "ㄷ", true},           {" 독일", "도", false},
        {" 독일", "독", true},           {" 대한민국", "ㄷ", true},       {" 대한민국", "ㄸ", false},
        {" Germany", "\xC3", false},    {"\xE3\x81", "g", false},       {" Germany", "\xC0\x87", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kh::StartsWithTyped(c.words, c.typed), c.reaches) << c.words << " / " << c.typed;
}

TEST(ListSearch, TheSameLetterGoesOnToTheNextRowRoundPastTheEnd) {
    const std::vector<std::string_view> rows{" Andorra", " Germany", " Gabon", " Chad", " Ghana"};
    // An index of -1 means no current row, so the search starts at row 0.
    EXPECT_EQ(kh::NextTyped(rows, "g", -1), 1);
    EXPECT_EQ(kh::NextTyped(rows, "g", 1), 2);
    EXPECT_EQ(kh::NextTyped(rows, "g", 2), 4);
    // Row 4 is the last, so the search wraps to row 0, which does not match, and stops at row 1.
    EXPECT_EQ(kh::NextTyped(rows, "g", 4), 1);
    EXPECT_EQ(kh::NextTyped(rows, "a", 0), 0) << "the only such row stays";
    EXPECT_EQ(kh::NextTyped(rows, "z", -1), std::nullopt);
    EXPECT_EQ(kh::NextTyped({}, "a", -1), std::nullopt);
}

}  // namespace
