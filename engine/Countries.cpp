/*
 * Answers questions about countries from a fixed table, by index or by code. Lookups go through
 * two checked helpers that throw on an unknown value; IndexOf instead returns -1, so it is the way
 * to test a code first.
 */
#include "platform/Countries.h"

#include <stdexcept>
#include <string>

#include "engine/CountryTable.h"

namespace kh::Countries {

namespace {
const CountryEntry& At(int index) {
    // Valid numbers run from 0 to 248; 249 already throws.
    if (index < 0 || index >= kCountryCount) throw std::out_of_range("no country number " + std::to_string(index));
    return kCountryTable[index];
}
const CountryEntry& Of(std::string_view code) {
    int i = IndexOf(code);
    if (i < 0) throw std::out_of_range("no country with the code \"" + std::string(code) + "\"");
    return kCountryTable[i];
}
}  // namespace

int Count() { return kCountryCount; }
std::string_view Code(int index) { return At(index).code; }

// Scans the table for an exact match, letter case included.
int IndexOf(std::string_view code) {
    for (int i = 0; i < kCountryCount; ++i)
        if (code == kCountryTable[i].code) return i;
    return -1;
}

std::string_view Name(std::string_view code) { return Of(code).name; }

std::string_view NameIn(std::string_view code, Language language) {
    const CountryEntry& e = Of(code);
    if (language == Language::Japanese) return e.ja;
    if (language == Language::Korean) return e.ko;
    // Any language other than the two above gets the English name.
    return e.name;
}
Sprite Flag(std::string_view code) { return Sprite{Of(code).picture}; }
Sprite Flag(int index) { return Sprite{At(index).picture}; }

}  // namespace kh::Countries
