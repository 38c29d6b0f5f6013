#pragma once
// Decodes a picture file of the content: a PNG at its own size (or reduced to
// about the size it is shown), or an SVG rasterised at the size it is shown. A picture file is outside input, so the
// file size and the picture's area are checked before any decoding, and only the PNG decoder ever sees a raster file
// (not every format the image library knows).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/SvgWork.h"
#include "platform/Result.h"

struct SDL_Surface;

namespace kh {

struct PictureLimits {
    std::uintmax_t maxFileBytes = 8u << 20;
    // 4096 x 4096: far beyond any picture of the game, and 64 MiB decoded at most.
    std::int64_t maxArea = std::int64_t{4096} * 4096;
    // What an SVG may cost to rasterise.
    SvgLimits svg;
    // However a file fools the checks, decoding is given up after this long: it runs
    // on a thread of its own that is left to finish (or not) without anyone waiting.
    std::chrono::milliseconds maxTime{2000};
    // Decodes given up and still running: past this many, pictures are refused
    // outright rather than leave more threads spinning.
    int mostAbandoned = 4;
};

// The decoded picture (the caller frees it), or the reason it was refused.
// `w` and `h` are the size the picture is shown at. An SVG is rasterised at that
// size. A PNG keeps its own pixels unless it is at least twice as large both ways:
// then it is halved (each pixel the mean of four) until it is not, so that a huge
// picture shown small costs what is shown, not what is in the file; `halvings`
// tells how often. 0 x 0 keeps a PNG whole. A PNG's chunks that change no pixel
// (texts, profiles, unknown ones) are dropped before decoding: compressed texts
// cost seconds. What libpng warns of in the rest (damaged or misplaced chunks of a
// picture that still decodes) is the first warning in `warning`, "" when none,
// and never a line on standard error (where the image library's PNG reader would
// write one per chunk: that reader is used only where libpng is not linked).
Result<SDL_Surface*> DecodePicture(std::string_view bytes, bool svg, int w, int h, const PictureLimits& limits = {},
                                   int* halvings = nullptr, std::string* warning = nullptr);
// Reads the file without ever blocking: anything but a regular file (a FIFO or a
// device swapped in for it) is refused, judged on the descriptor actually opened.
Result<SDL_Surface*> LoadPicture(const std::filesystem::path& file, bool svg, int w, int h,
                                 const PictureLimits& limits = {}, int* halvings = nullptr,
                                 std::string* warning = nullptr);

}  // namespace kh
