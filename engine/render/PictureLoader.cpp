#include "engine/render/PictureLoader.h"

#include <SDL.h>
#include <SDL_image.h>
#if KEYHOLE_HAVE_LIBPNG
#include <png.h>
#endif

#include <atomic>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "engine/RegularFile.h"
#include "engine/render/SvgWork.h"

namespace kh {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

Status AreaWithin(std::int64_t w, std::int64_t h, const PictureLimits& limits) {
    if (w < 1 || h < 1 || w > limits.maxArea / h)
        return Error{"", std::to_string(w) + " x " + std::to_string(h) + " pixels is beyond the " +
                             std::to_string(limits.maxArea) + "-pixel limit"};
    return {};
}

// Every chunk of the PNG lies inside the file, up to and including IEND. The image
// library ignores short reads, and libpng then reads stale bytes as chunk after
// chunk without end: a truncated file must never reach it.
Status PngChunksWithin(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = BigEndian32(p + at);
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length) break;
        const std::string_view type = bytes.substr(at + 4, 4);
        at += 12 + std::size_t{length};
        if (type == "IEND") return {};
    }
    return Error{"", "a truncated or damaged PNG file"};
}

// Whether a chunk changes the pixels the image library makes: the critical ones
// (an upper-case first letter) and transparency. The rest (texts, colour profiles,
// times, anything unknown) is dropped before decoding: libpng inflates every
// compressed text, and writes a line to standard error for each chunk it dislikes.
bool Draws(std::string_view type) {
    return (type[0] & 0x20) == 0 || type == "tRNS";
}

// Whether the PNG holds chunks that draw nothing. Only called once the chunks are
// known to lie within the file.
bool HasChunksThatDrawNothing(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t at = sizeof kPngSignature; bytes.size() - at >= 12; at += 12 + std::size_t{BigEndian32(p + at)}) {
        const std::string_view type = bytes.substr(at + 4, 4);
        if (!Draws(type)) return true;
        if (type == "IEND") break;
    }
    return false;
}

// The PNG with only the chunks that draw.
std::string OnlyChunksThatDraw(std::string_view bytes) {
    std::string kept(bytes.substr(0, sizeof kPngSignature));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= 12) {
        const std::size_t whole = 12 + std::size_t{BigEndian32(p + at)};
        const std::string_view type = bytes.substr(at + 4, 4);
        if (Draws(type)) kept.append(bytes.substr(at, whole));
        at += whole;
        if (type == "IEND") break;
    }
    return kept;
}

// Decodes given up whose threads still run.
std::atomic<int> abandonedDecodes{0};

// One decode on a thread of its own. Whoever gives up first (the caller on its
// deadline, or the thread when it is done) leaves the other to clean up.
struct DecodeJob {
    std::string bytes;
    bool svg = false;
    int w = 0, h = 0;
    std::mutex m;
    std::condition_variable doneCv;
    bool done = false, abandoned = false;
    SDL_Surface* surface = nullptr;
    std::string why;  // SDL's errors are per thread: taken where they happen
    std::string warning;
};

#if KEYHOLE_HAVE_LIBPNG
// A PNG through libpng's own reader, whose warnings and errors are kept with the
// picture (the first of them) instead of written to standard error chunk by chunk,
// as they are through the image library, which gives libpng no handlers of ours.
SDL_Surface* DecodePng(const std::string& bytes, std::string& why, std::string& warning) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    SDL_Surface* surface = nullptr;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        image.format = PNG_FORMAT_RGBA;
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            why = SDL_GetError();
            png_image_free(&image);
            return nullptr;
        }
        // The row stride counts components, one byte each here.
        if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    if (!surface)
        why = *image.message ? image.message : "cannot decode it";
    else if (image.warning_or_error & PNG_IMAGE_WARNING)
        warning = image.message;
    png_image_free(&image);
    return surface;
}
#endif

void RunDecode(const std::shared_ptr<DecodeJob>& job) {
    SDL_Surface* surface = nullptr;
    std::string why, warning;
#if KEYHOLE_HAVE_LIBPNG
    if (!job->svg) {
        surface = DecodePng(job->bytes, why, warning);
    } else
#endif
    if (SDL_RWops* rw = SDL_RWFromConstMem(job->bytes.data(), static_cast<int>(job->bytes.size()))) {
        surface = job->svg ? IMG_LoadSizedSVG_RW(rw, job->w, job->h) : IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
        if (!surface) why = *IMG_GetError() ? IMG_GetError() : "cannot decode it";
    } else {
        why = SDL_GetError();
    }
    std::lock_guard lock(job->m);
    job->done = true;
    if (job->abandoned) {
        if (surface) SDL_FreeSurface(surface);
        --abandonedDecodes;
        return;
    }
    job->surface = surface;
    job->why = std::move(why);
    job->warning = std::move(warning);
    job->doneCv.notify_all();
}

// Rasterises or decodes `bytes` within `limits.maxTime`. The thread is detached: an
// exit never waits for a picture, and one that never finishes only costs its thread.
Result<SDL_Surface*> DecodeWithin(std::string bytes, bool svg, int w, int h, const PictureLimits& limits,
                                  std::string* warning) {
    if (abandonedDecodes.load() >= limits.mostAbandoned)
        return Error{"", "not decoded: " + std::to_string(abandonedDecodes.load()) +
                             " pictures given up earlier are still being worked on"};
    auto job = std::make_shared<DecodeJob>();
    job->bytes = std::move(bytes);
    job->svg = svg;
    job->w = w;
    job->h = h;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads decodes here; the scene's sizes are what bound it.
    RunDecode(job);
    if (!job->surface) return Error{"", job->why};
    if (warning) *warning = job->warning;
    return job->surface;
#endif
    try {
        std::thread([job] { RunDecode(job); }).detach();
    } catch (const std::system_error& e) {
        return Error{"", std::string("cannot start decoding it: ") + e.what()};
    }
    std::unique_lock lock(job->m);
    if (!job->doneCv.wait_for(lock, limits.maxTime, [&] { return job->done; })) {
        job->abandoned = true;
        ++abandonedDecodes;
        return Error{"", "given up: not " + std::string(svg ? "drawn" : "decoded") + " within " +
                             std::to_string(limits.maxTime.count()) + " ms"};
    }
    if (!job->surface) return Error{"", job->why};
    if (warning) *warning = job->warning;
    return job->surface;
}

// Half the size, each pixel the mean of (up to) four, weighted by their alpha so
// that transparent pixels lend no colour to the edges. RGBA32 in and out.
SDL_Surface* Halve(SDL_Surface* src) {
    const int w = (src->w + 1) / 2, h = (src->h + 1) / 2;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        const auto* row0 = static_cast<const std::uint8_t*>(src->pixels) + std::ptrdiff_t{2 * y} * src->pitch;
        const auto* row1 = 2 * y + 1 < src->h ? row0 + src->pitch : row0;
        auto* out = static_cast<std::uint8_t*>(dst->pixels) + std::ptrdiff_t{y} * dst->pitch;
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x * 4, x1 = 2 * x + 1 < src->w ? x0 + 4 : x0;
            const std::uint8_t* p[4] = {row0 + x0, row0 + x1, row1 + x0, row1 + x1};
            unsigned alpha = 0, c[3] = {0, 0, 0};
            for (const std::uint8_t* q : p) {
                alpha += q[3];
                for (int k = 0; k < 3; ++k) c[k] += unsigned{q[k]} * q[3];
            }
            for (int k = 0; k < 3; ++k)
                out[4 * x + k] = static_cast<std::uint8_t>(alpha ? (c[k] + alpha / 2) / alpha : 0);
            out[4 * x + 3] = static_cast<std::uint8_t>((alpha + 2) / 4);
        }
    }
    return dst;
}

// Halves `s` while it stays at least the shown size both ways; frees what it replaces.
SDL_Surface* ReduceToShown(SDL_Surface* s, int w, int h, int& halvings) {
    halvings = 0;
    if (w < 1 || h < 1 || s->w < 2 * w || s->h < 2 * h) return s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return nullptr;
        s = rgba;
    }
    while (s->w >= 2 * w && s->h >= 2 * h) {
        SDL_Surface* half = Halve(s);
        SDL_FreeSurface(s);
        if (!half) return nullptr;
        s = half;
        ++halvings;
    }
    return s;
}

}  // namespace

Result<SDL_Surface*> DecodePicture(std::string_view bytes, bool svg, int w, int h, const PictureLimits& limits,
                                   int* halvings, std::string* warning) {
    if (halvings) *halvings = 0;
    if (warning) warning->clear();
    if (bytes.size() > limits.maxFileBytes)
        return Error{"", "larger than " + std::to_string(limits.maxFileBytes) + " bytes"};
    if (svg) {
        if (Status area = AreaWithin(w, h, limits); !area) return area.error();
        if (auto work = EstimateSvgWork(bytes, w, h, limits.svg); !work) return work.error();
    } else {
        // The size a PNG declares in its first chunk, IHDR, which must come first.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), p) ||
            std::string_view(bytes.data() + 12, 4) != "IHDR")
            return Error{"", "not a PNG file"};
        if (Status area = AreaWithin(BigEndian32(p + 16), BigEndian32(p + 20), limits); !area) return area.error();
        if (Status chunks = PngChunksWithin(bytes); !chunks) return chunks.error();
    }
    auto decoded =
        DecodeWithin(!svg && HasChunksThatDrawNothing(bytes) ? OnlyChunksThatDraw(bytes) : std::string(bytes), svg, w, h,
                     limits, warning);
    if (!decoded) return decoded.error();
    SDL_Surface* surface = *decoded;
    if (!svg) {
        int halved = 0;
        surface = ReduceToShown(surface, w, h, halved);
        if (!surface) return Error{"", std::string("cannot reduce it: ") + SDL_GetError()};
        if (halvings) *halvings = halved;
    }
    return surface;
}

Result<SDL_Surface*> LoadPicture(const std::filesystem::path& file, bool svg, int w, int h, const PictureLimits& limits,
                                 int* halvings, std::string* warning) {
    if (halvings) *halvings = 0;
    if (warning) warning->clear();
    const auto bytes = ReadRegularFile(file, limits.maxFileBytes);
    if (!bytes) return bytes.error();
    return DecodePicture(*bytes, svg, w, h, limits, halvings, warning);
}

}  // namespace kh
