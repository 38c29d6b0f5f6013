#pragma once
// Folding what is shown into one number, so that an unchanged frame is recognised
// without drawing it (equal hashes, equal frames).
#include <cstdint>
#include <cstring>

namespace kh::hash {

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// A float's bit pattern, so that every change of value changes the hash.
inline std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace kh::hash
