#pragma once
// The generated country table behind platform/Countries.h (tools/gen_countries.py).

namespace kh {

struct CountryEntry {
    const char* code;
    const char* name;  // English; begins with one space
    const char* ja;    // the same in Japanese and in Korean
    const char* ko;
    const char* picture;  // under content/pictures
};

constexpr int kCountryCount = 249;
extern const CountryEntry kCountryTable[kCountryCount];

}  // namespace kh
