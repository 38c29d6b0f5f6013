#pragma once
// Where a label's text breaks into lines. The text library breaks only at spaces and,
// in a run with none (Japanese), anywhere: a line could open with "。". Breaking here
// keeps the rules a Japanese reader expects.
#include <functional>
#include <string>
#include <string_view>

namespace kh {

// `text` with a newline wherever a line must end to stay within `room`, as `width`
// measures a line. Lines break after spaces (dropped at the break) and between two
// Chinese or Japanese characters, never before closing punctuation or a small kana
// and never after an opening bracket; Korean breaks at its spaces. A word wider than
// the room is cut between characters. The text's own newlines stay.
std::string BreakLines(std::string_view text, float room, const std::function<float(std::string_view)>& width);

}  // namespace kh
