#pragma once
// What a WAV file declares about itself, read from its header alone. A sound file
// is outside input: its size and length are checked here before any decoder sees
// it, since the mixer's loader trusts the header and converts the whole clip at
// once (a large one corrupts its heap or takes gigabytes).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace kh {

struct ClipLimits {
    // The game's longest clip is a 24 s loop of 1 MiB. Decoding converts a clip to
    // the mixer's 44.1 kHz stereo: at these limits that peaks at about 50 MiB.
    std::uintmax_t maxFileBytes = 8u << 20;
    double maxSeconds = 60;
};

struct WavFacts {
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // The sound actually in the file: a data chunk claiming more than is there
    // counts for what is there.
    std::uint64_t dataBytes = 0;
    double seconds = 0;
};

// The facts of a plain PCM or float WAV within the limits, or the reason it is
// refused. Reads the chunk headers only, never the sound.
Result<WavFacts> ReadWavHeader(const std::filesystem::path& file, const ClipLimits& limits = {});
// The same for a file already in memory.
Result<WavFacts> ParseWavHeader(std::string_view bytes, const ClipLimits& limits = {});

}  // namespace kh
