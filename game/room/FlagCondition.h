#pragma once
// A condition on the progress flags as the room's words and hints are written:
// tokens separated by spaces, all of which must hold. "f118" flag 118 set, "!f118"
// clear, "sel" some item selected, "!sel" none, "sel10" item 10 selected, "!sel10"
// item 10 not selected. The empty condition always holds.
#include <string>
#include <vector>

#include "platform/Result.h"

namespace game {

class FlagCondition {
public:
    // Reads `text`, or says which token it cannot read.
    static kh::Result<FlagCondition> Parse(const std::string& text);

    // Whether every token holds on these flags (the 256 progress flags).
    bool Holds(const std::vector<bool>& flags) const;

private:
    enum class Kind { Flag, AnySelected, Selected };
    struct Term {
        Kind kind;
        int value;  // the flag or the item number
        bool want;
    };
    std::vector<Term> terms_;
};

}  // namespace game
