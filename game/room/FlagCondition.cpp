/*
 * Turns a line of tokens into terms, each with a kind, a number and the wanted value, and tests
 * them against the flags. Parse does all the checking of spelling and range, so Holds only looks
 * values up.
 */
#include "game/room/FlagCondition.h"

#include <charconv>
#include <sstream>

#include "game/state/FlagIndex.h"

namespace game {

namespace {

// The whole string must be a number within lo..hi, so "12x" fails; out may be overwritten even on
// failure.
bool Number(const std::string& s, int lo, int hi, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

kh::Result<FlagCondition> FlagCondition::Parse(const std::string& text) {
    FlagCondition out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // "!f118" gives want false and t "f118", stored as Flag, 118, false. A lone "!" leaves t
        // empty and ends in the error below.
        bool want = token[0] != '!';
        std::string t = want ? token : token.substr(1);
        int value = 0;
        if (t == "sel") {
            out.terms_.push_back({Kind::AnySelected, 0, want});
        } else if (t.rfind("sel", 0) == 0 && Number(t.substr(3), 1, 10, value)) {
            out.terms_.push_back({Kind::Selected, value, want});
        } else if (t.rfind("f", 0) == 0 && Number(t.substr(1), 0, flag::kCount - 1, value)) {
            out.terms_.push_back({Kind::Flag, value, want});
        } else {
            return kh::Error{"", "cannot read the condition \"" + token + "\""};
        }
    }
    return out;
}

bool FlagCondition::Holds(const std::vector<bool>& flags) const {
    // An index past the end reads as clear, so a negated token holds there.
    auto at = [&](int i) { return static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)]; };
    for (const Term& t : terms_) {
        bool value = false;
        switch (t.kind) {
            case Kind::Flag:
                value = at(t.value);
                break;
            case Kind::Selected:
                value = at(flag::Selected(t.value));
                break;
            case Kind::AnySelected:
                for (int n = 1; n <= 10 && !value; ++n) value = at(flag::Selected(n));
                break;
        }
        if (value != t.want) return false;
    }
    // Reached with no terms too, which makes the empty condition hold.
    return true;
}

}  // namespace game
