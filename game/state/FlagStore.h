#pragma once
// Reset, save and load of a store of boolean flags under keys made of a prefix and
// the index in at least three digits ("flag007", "gd001"). The length is always
// taken from the array in use.
#include <string>
#include <vector>

namespace game {

namespace FlagStore {

std::string Key(const char* prefix, int index);
void Reset(std::vector<bool>& flags);
// Writes every entry (1 or 0) and waits until the store has it on disk; false,
// with an error line, when it did not get there (the previous save stays whole).
bool Save(const std::vector<bool>& flags, const char* prefix);
// Overwrites every entry: non-zero is true, zero or missing is false.
void Load(std::vector<bool>& flags, const char* prefix);

}  // namespace FlagStore

}  // namespace game
