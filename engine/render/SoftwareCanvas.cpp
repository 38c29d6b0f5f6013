#include "engine/render/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/WidgetDrawing.h"

namespace kh {

namespace {

// Writes all of `bytes` to `fd`, or says why not.
std::string WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? std::strerror(errno) : "nothing was written";
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// Every byte reaches the file or the reason why not is given. A regular file is
// written beside its place and renamed over it once whole, so a failed write (a full
// disk, a size limit) leaves the picture that was there before; a device or a pipe
// named on purpose is written in place.
Status WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    struct stat there {};
    if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        // In the words of SDL's own writer, which scripts match.
        if (fd < 0) return Error{"", "Couldn't open " + path};
        std::string why = WriteAll(fd, bytes);
        if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
        if (why.empty()) return {};
        return Error{"", why};
    }
    // A name of this process's own beside the file, made with open's usual mode and umask.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temp = path + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Error{"", "Couldn't open " + path};
    std::string why = WriteAll(fd, bytes);
    if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && ::rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (why.empty()) return {};
    ::unlink(temp.c_str());
    return Error{"", why};
}

}  // namespace

SoftwareCanvas::SoftwareCanvas(int width, int height, RendererOptions options, ErrorLog& log) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log.Error(std::string("cannot make a drawing surface: ") + SDL_GetError());
        return;
    }
    target_ = SDL_CreateSoftwareRenderer(surface_);
    if (!target_) {
        log.Error(std::string("cannot draw on a surface: ") + SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<Renderer>(target_, std::move(options), log);
}

SoftwareCanvas::~SoftwareCanvas() {
    renderer_.reset();  // its textures belong to target_
    if (target_) SDL_DestroyRenderer(target_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::Draw(Engine& engine) {
    if (!renderer_) return;
    ShowOverlaysOf(*renderer_, engine);
    renderer_->Draw(engine.GetWorld(), engine.GuiDraws(), engine.Options().screenWidth, engine.Options().screenHeight);
    SDL_RenderFlush(target_);
}

Status SoftwareCanvas::SavePng(const std::string& path) const {
    if (!surface_ || !target_) return Error{"", "no drawing surface"};
    // The system would read the path only up to the NUL: another file than the one named.
    if (path.find('\0') != std::string::npos) return Error{"", "a path with a NUL byte in it"};
    // Encoded in memory first and written by hand: the file writer of SDL_image drops
    // the error of its last flush, so a full disk or a size limit passed as written.
    // Room for the raw pixels plus their deflate framing bounds any PNG of the surface.
    const std::size_t raw = static_cast<std::size_t>(surface_->h) * (static_cast<std::size_t>(surface_->w) * 4 + 1);
    std::vector<unsigned char> png(raw + raw / 1000 + (1 << 16));
    SDL_RWops* mem = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    if (!mem || IMG_SavePNG_RW(surface_, mem, 0) != 0) {
        Error refused{"", "cannot write " + path + ": " + IMG_GetError()};
        if (mem) SDL_RWclose(mem);
        return refused;
    }
    png.resize(static_cast<std::size_t>(SDL_RWtell(mem)));
    SDL_RWclose(mem);
    if (Status written = WriteWholeFile(path, png); !written)
        return Error{"", "cannot write " + path + ": " + written.Message()};
    return {};
}

std::uint32_t SoftwareCanvas::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace kh
