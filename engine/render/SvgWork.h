#pragma once
// An estimate of what rasterising an SVG will cost, made from its text before the
// image library sees it. The library's rasteriser has no budget of its own: a dash
// pattern far finer than its path, hundreds of thousands of points or of thick
// curves run for minutes in a file of a few bytes. The estimate follows how that
// rasteriser works (every shape on its own, curves flattened to edges, strokes and
// dashes expanded to polygons, each edge walked over the scanlines it spans) and
// errs on the side of more work.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace kh {

struct SvgLimits {
    // Points and shapes the parser keeps; the game's largest picture has 350 and 87.
    std::int64_t maxPoints = 50'000;
    std::int64_t maxShapes = 10'000;
    // Gradients and their stops: the parser grows its list of stops one at a time.
    std::int64_t maxGradientParts = 2'000;
    // Pieces a dashed stroke is cut into, over the whole picture.
    std::int64_t maxDashes = 10'000;
    // Edges of the polygons drawn, over the whole picture.
    std::int64_t maxEdges = 200'000;
    // Rasterising work in pixel visits: a fixed part, and a part that grows with the
    // pixels asked for, since a real picture paints each pixel several times over.
    std::int64_t fixedWork = 16'000'000;
    std::int64_t workPerPixel = 16;
};

struct SvgWork {
    std::int64_t points = 0;
    std::int64_t shapes = 0;
    std::int64_t gradientParts = 0;
    std::int64_t dashes = 0;
    std::int64_t edges = 0;
    std::int64_t work = 0;
};

// The estimated work of rasterising `text` at w x h pixels, or the reason it is
// beyond the limits (or the text states no size).
Result<SvgWork> EstimateSvgWork(std::string_view text, int w, int h, const SvgLimits& limits = {});

}  // namespace kh
