#pragma once
// Typing a letter on a list: the letter a row's words start with, folded so that a
// key reaches the rows a reader files under it.
#include <optional>
#include <string_view>
#include <vector>

namespace kh {

// The first letter of `words` past leading white space, folded: Latin letters to
// their capital without accents (a, á and Å are A), kana to katakana without voicing
// marks (が and ガ are カ), a Hangul syllable to its leading consonant (대 is ㄷ). 0 when there is none or the UTF-8 is
// broken.
char32_t FoldedInitial(std::string_view words);

// Whether typing `typed` (one letter, as FoldedInitial reads it) reaches a row whose
// words begin with `words`: the same folded letter, or for a typed Hangul syllable
// that very syllable.
bool StartsWithTyped(std::string_view words, std::string_view typed);

// The row to move to for a typed letter among `rows` (each row's words): the first
// row after `after` that it reaches, round past the end; -1 for `after` starts at the
// top. None when no row does.
std::optional<int> NextTyped(const std::vector<std::string_view>& rows, std::string_view typed, int after);

}  // namespace kh
