#pragma once
// The time one picture may take in a fuzz target. The limits checked before
// decoding are meant to bound the decoders' work; an input that still takes longer
// than this is a finding like a crash (the input is written out as one).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/render/PictureLoader.h"

namespace kh::fuzz {

inline std::chrono::milliseconds PictureBudget() {
    static const long ms = [] {
        const char* v = std::getenv("KEYHOLE_FUZZ_PICTURE_MS");
        return v ? std::atol(v) : 2000L;
    }();
    return std::chrono::milliseconds(ms);
}

// The loader's limits with its own deadline past the budget: a decode it would give
// up on is still measured here, and found.
inline PictureLimits FuzzLimits() {
    PictureLimits limits;
    limits.maxTime = 2 * PictureBudget();
    return limits;
}

// Runs `decode` and stops the fuzzer if it took longer than the budget.
template <class F>
void WithinBudget(F&& decode) {
    const auto start = std::chrono::steady_clock::now();
    decode();
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > PictureBudget()) {
        std::fprintf(stderr, "picture took %lld ms, beyond the %lld ms budget\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                     static_cast<long long>(PictureBudget().count()));
        std::abort();
    }
}

}  // namespace kh::fuzz
