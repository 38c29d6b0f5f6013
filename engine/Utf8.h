#pragma once
// Reading UTF-8 one code point at a time.
#include <string_view>

namespace kh {

// One code point from the front of `s`, which it leaves past it; 0, with `s` as it
// was, for broken UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
char32_t DecodeUtf8(std::string_view& s);

}  // namespace kh
