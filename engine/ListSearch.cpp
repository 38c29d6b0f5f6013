#include "engine/ListSearch.h"

#include <array>
#include <cstdint>

#include "engine/Utf8.h"

namespace kh {

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000;
}

char32_t FirstLetter(std::string_view s) {
    while (!s.empty()) {
        const char32_t c = DecodeUtf8(s);
        if (c == 0 || !IsSpace(c)) return c;
    }
    return 0;
}

// The Latin letters from U+00C0 to U+017F (Latin-1's and Latin Extended-A's), each
// as the capital ASCII letter it is written with or named after (Å and ø as A and O,
// ß as S, Þ as T); '-' for the two that are no letters (× and ÷).
constexpr std::string_view kLatin =
    "AAAAAAACEEEEIIIIDNOOOOO-OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO-OUUUUYTY"
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIIJJKKKLLLLLLLLLLNNNNNNNNNOOOOOOOORRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";

constexpr char32_t kSyllables = 0xAC00, kLastSyllable = 0xD7A3, kPerLead = 21 * 28;
// The leading consonants of Hangul syllables in their order, as the keyboard's jamo.
constexpr std::array<char32_t, 19> kLeads{0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                          0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                          0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// A katakana with its voicing marks as the plain one, as a Japanese index files ガ
// under カ and パ under ハ.
char32_t Unvoiced(char32_t c) {
    if (c >= 0x30AB && c <= 0x30C2) return c - (c - 0x30AB) % 2;  // カガ ... チヂ
    if (c >= 0x30C4 && c <= 0x30C9) return c - (c - 0x30C4) % 2;  // ツヅ テデ トド
    if (c >= 0x30CF && c <= 0x30DD) return c - (c - 0x30CF) % 3;  // ハバパ ... ホボポ
    if (c == 0x30F4) return 0x30A6;                              // ヴ
    return c;
}

char32_t Fold(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 0xC0 && c < 0xC0 + kLatin.size() && kLatin[c - 0xC0] != '-') return static_cast<char32_t>(kLatin[c - 0xC0]);
    if (c >= 0x3041 && c <= 0x3096) c += 0x60;  // hiragana to katakana
    if (c >= 0x30A1 && c <= 0x30F6) return Unvoiced(c);
    if (c >= kSyllables && c <= kLastSyllable) return kLeads[(c - kSyllables) / kPerLead];
    return c;
}

}  // namespace

char32_t FoldedInitial(std::string_view words) {
    return Fold(FirstLetter(words));
}

bool StartsWithTyped(std::string_view words, std::string_view typed) {
    const char32_t key = FirstLetter(typed);
    if (key == 0) return false;
    // A whole syllable typed asks for that syllable, not every one with its consonant.
    if (key >= kSyllables && key <= kLastSyllable) return FirstLetter(words) == key;
    return FoldedInitial(words) == Fold(key);
}

std::optional<int> NextTyped(const std::vector<std::string_view>& rows, std::string_view typed, int after) {
    const int n = static_cast<int>(rows.size());
    if (n == 0) return std::nullopt;
    const int start = after < 0 || after >= n ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (StartsWithTyped(rows[static_cast<std::size_t>(i)], typed)) return i;
    }
    return std::nullopt;
}

}  // namespace kh
