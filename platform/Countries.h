#pragma once
// The country list: 249 ISO 3166-1 codes in the game's fixed order (numbered 0 to
// 248), an English short name per code beginning with one space (" Japan"), the
// name in Japanese and Korean for a player in those languages, and a flag picture
// per code.
#include <string_view>

#include "platform/App.h"
#include "platform/Assets.h"

namespace kh::Countries {

int Count();
// Throws std::out_of_range for a number outside 0 .. Count() - 1.
std::string_view Code(int index);
// -1 for a code that is not in the list.
int IndexOf(std::string_view code);
// Throws std::out_of_range for a code that is not in the list.
std::string_view Name(std::string_view code);
// The name a player in `language` reads, beginning with one space as Name does:
// Japanese or Korean, else the English name.
std::string_view NameIn(std::string_view code, Language language);
Sprite Flag(std::string_view code);
Sprite Flag(int index);

}  // namespace kh::Countries
