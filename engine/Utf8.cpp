/*
 * Decodes the front code point from the length bits of its lead byte and the continuation bytes
 * after it, moving the view only on success.
 */
#include "engine/Utf8.h"

#include <array>
#include <cstddef>

namespace kh {

char32_t DecodeUtf8(std::string_view& s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    int n = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || s.size() < static_cast<std::size_t>(n) + 1) return 0;
    // The mask keeps the lead byte's payload: for n = 2 it is 0x0F, so E2 82 AC gives 0x20AC.
    char32_t c = n == 0 ? b0 : b0 & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    constexpr std::array<char32_t, 4> kLeast{0, 0x80, 0x800, 0x10000};
    if (c < kLeast[static_cast<std::size_t>(n)] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    s.remove_prefix(static_cast<std::size_t>(n) + 1);
    return c;
}

}  // namespace kh
