/*
 * Works out a WAV clip's format and length by walking its chunk headers, without reading the
 * samples. One parser serves both a file on disk and bytes in memory: each entry point hands it a
 * bounds-checked read function and the total size. What breaks a limit or the format rules comes
 * back as an error with its reason.
 */
#include "engine/sdl/WavHeader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "engine/RegularFile.h"

namespace kh {
namespace {

// Reads `n` bytes at `offset` into `out`; false when the file has fewer.
using ReadAt = std::function<bool(std::uint64_t offset, char* out, std::size_t n)>;

// Goes through unsigned char, since a plain char may be signed and a byte from 0x80 up would smear
// its sign over the higher bits.
std::uint32_t Le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} | (std::uint32_t{u[1]} << 8) | (std::uint32_t{u[2]} << 16) | (std::uint32_t{u[3]} << 24);
}
std::uint16_t Le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;
// Real files carry a handful of chunks (fmt, fact, LIST, data); a walk past this
// many is a file made to be walked.
constexpr int kMostChunks = 64;

// Expects the format chunk before the data chunk and returns at the first data chunk, so whatever
// follows that is not looked at.
Result<WavFacts> Parse(const ReadAt& read, std::uint64_t fileBytes, const ClipLimits& limits) {
    if (fileBytes > limits.maxFileBytes)
        return Error{"", std::to_string(fileBytes) + " bytes is beyond the " + std::to_string(limits.maxFileBytes) +
                             "-byte limit for a clip"};
    char riff[12];
    if (!read(0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Error{"", "not a WAV file"};
    WavFacts f;
    bool haveFormat = false;
    // Offsets are 64-bit so that adding 32-bit chunk sizes, even near 4 GiB each, cannot wrap and
    // send the walk backwards.
    std::uint64_t at = 12;
    for (int n = 0; n < kMostChunks; ++n) {
        char head[8];
        // Running out of file ends the walk, which then reports the missing format or sound.
        if (!read(at, head, 8)) break;
        const std::uint64_t size = Le32(head + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // The mixer decodes by the first format and nothing says which one a
            // reader should believe: a clip declaring two is refused.
            if (haveFormat) return Error{"", "a WAV file with more than one format chunk"};
            // Zeroed because a chunk of 16 to 39 bytes fills only its own part; a longer one is
            // read up to 40 bytes. An extensible tag in a chunk under 40 bytes stays as it is and
            // is refused below.
            char fmt[40] = {};
            if (size < 16 || !read(body, fmt, size >= 40 ? 40 : static_cast<std::size_t>(size)))
                return Error{"", "a damaged WAV format chunk"};
            std::uint16_t tag = Le16(fmt);
            // The extensible form names the real encoding in its sub-format's first two bytes.
            if (tag == kExtensible && size >= 40) tag = Le16(fmt + 24);
            f.channels = Le16(fmt + 2);
            // A rate too big for int turns negative here and fails the lower bound below.
            f.rate = static_cast<int>(Le32(fmt + 4));
            const int blockAlign = Le16(fmt + 12);
            f.bitsPerSample = Le16(fmt + 14);
            const bool bitsOk = tag == kPcm ? (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                                               f.bitsPerSample == 32)
                                            : tag == kFloat && (f.bitsPerSample == 32 || f.bitsPerSample == 64);
            if ((tag != kPcm && tag != kFloat) || !bitsOk)
                return Error{"", "a WAV encoding other than plain PCM or float"};
            // The block size must agree with the other fields: 2 channels of 16 bits need 4 bytes.
            // These bounds also keep the divisor of the length above zero.
            if (f.channels < 1 || f.channels > 8 || f.rate < 1000 || f.rate > 384000 ||
                blockAlign != f.channels * f.bitsPerSample / 8)
                return Error{"", "a WAV format of " + std::to_string(f.channels) + " channels at " +
                                     std::to_string(f.rate) + " Hz that no sound has"};
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) break;
            // The declared size may exceed what the file holds, so only bytes present count: with
            // the body at 44 in a file of 1044 bytes, a declared 4000 becomes 1000.
            const std::uint64_t present = fileBytes > body ? fileBytes - body : 0;
            f.dataBytes = size < present ? size : present;
            // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400, so 352800 bytes last
            // 2 s.
            const double perSecond = double(f.rate) * f.channels * (f.bitsPerSample / 8);
            f.seconds = double(f.dataBytes) / perSecond;
            if (f.seconds > limits.maxSeconds)
                return Error{"", std::to_string(static_cast<long long>(f.seconds)) + " s of sound is beyond the " +
                                     std::to_string(static_cast<long long>(limits.maxSeconds)) + " s limit for a clip"};
            return f;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    return Error{"", "a WAV file without its format and sound"};
}

}  // namespace

Result<WavFacts> ReadWavHeader(const std::filesystem::path& file, const ClipLimits& limits) {
    // Never blocks on a FIFO swapped in for the clip, and judges what was opened.
    const auto opened = OpenRegularFile(file);
    if (!opened) return opened.error();
    const int fd = opened->fd;
    // Closes the descriptor however Parse returns; the read function uses it until then.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const std::uint64_t bytes = opened->size;
    return Parse(
        [&](std::uint64_t offset, char* out, std::size_t n) {
            // Compares by subtraction, after checking the offset, because offset + n could
            // overflow.
            if (offset > bytes || bytes - offset < n) return false;
            std::size_t done = 0;
            while (done < n) {
                const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
                if (got < 0 && errno == EINTR) continue;
                // Zero means the file became shorter after its size was taken; without this the
                // loop would never end.
                if (got <= 0) return false;
                done += static_cast<std::size_t>(got);
            }
            return true;
        },
        bytes, limits);
}

Result<WavFacts> ParseWavHeader(std::string_view bytes, const ClipLimits& limits) {
    return Parse(
        [&](std::uint64_t offset, char* out, std::size_t n) {
            // Same bounds rule as for a file, so both sources fail alike on a cut-off header.
            if (offset > bytes.size() || bytes.size() - offset < n) return false;
            std::memcpy(out, bytes.data() + offset, n);
            return true;
        },
        bytes.size(), limits);
}

}  // namespace kh
