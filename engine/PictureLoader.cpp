/*
 * Turns PNG or SVG bytes into an SDL surface, checking them against the limits before the image
 * library sees any of them. LoadPicture reads a file and hands its bytes to DecodePicture, which
 * does the checks and the decoding. A failure gives null with the reason in `why`; a surface
 * returned is the caller's to free.
 */
#include "engine/PictureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "engine/SvgWork.h"

namespace kh {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each of the upper bytes is widened before its shift; as a plain int, a first byte of 0x80 or
// more would run into the sign bit.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool AreaWithin(std::int64_t w, std::int64_t h, const PictureLimits& limits, std::string& why) {
    // Dividing avoids a product that could overflow, and h < 1 is ruled out first so the divisor
    // is never 0. With a limit of 100 and h 30, 100 / 30 is 3: w 3 passes, w 4 does not.
    if (w < 1 || h < 1 || w > limits.maxArea / h) {
        why = std::to_string(w) + " x " + std::to_string(h) + " pixels is beyond the " +
              std::to_string(limits.maxArea) + "-pixel limit";
        return false;
    }
    return true;
}

// Every chunk of the PNG lies inside the file, up to and including IEND. The image
// library ignores short reads, and libpng then reads stale bytes as chunk after
// chunk without end: a truncated file must never reach it.
bool PngChunksWithin(std::string_view bytes, std::string& why) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = sizeof kPngSignature;
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The caller has
    // made sure of 24 bytes, so the subtraction cannot wrap.
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = BigEndian32(p + at);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length) break;
        const std::string_view type = bytes.substr(at + 4, 4);
        // An IHDR with 13 bytes of data moves `at` from 8 to 33.
        at += 12 + std::size_t{length};
        if (type == "IEND") return true;
    }
    why = "a truncated or damaged PNG file";
    return false;
}

}  // namespace

SDL_Surface* DecodePicture(std::string_view bytes, bool svg, int w, int h, std::string& why,
                           const PictureLimits& limits) {
    if (bytes.size() > limits.maxFileBytes) {
        why = "larger than " + std::to_string(limits.maxFileBytes) + " bytes";
        return nullptr;
    }
    if (svg) {
        if (!AreaWithin(w, h, limits, why)) return nullptr;
        SvgWork work;
        if (!EstimateSvgWork(bytes, w, h, work, why, limits.svg)) return nullptr;
    } else {
        // The size a PNG declares in its first chunk, IHDR, which must come first.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        // The 24 bytes hold the signature, the first chunk's length and type, and the width and
        // height read below, so the size test has to come first.
        if (bytes.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), p) ||
            std::string_view(bytes.data() + 12, 4) != "IHDR") {
            why = "not a PNG file";
            return nullptr;
        }
        if (!AreaWithin(BigEndian32(p + 16), BigEndian32(p + 20), limits, why) || !PngChunksWithin(bytes, why))
            return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadPNG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!surface) why = *IMG_GetError() ? IMG_GetError() : "cannot decode it";
    return surface;
}

SDL_Surface* LoadPicture(const std::filesystem::path& file, bool svg, int w, int h, std::string& why,
                         const PictureLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "cannot read the file";
        return nullptr;
    }
    // Checked before reading, so that a huge file is not pulled into memory; DecodePicture checks
    // again what was really read.
    if (size > limits.maxFileBytes) {
        why = "larger than " + std::to_string(limits.maxFileBytes) + " bytes";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        why = "cannot read the file";
        return nullptr;
    }
    return DecodePicture(bytes, svg, w, h, why, limits);
}

}  // namespace kh
