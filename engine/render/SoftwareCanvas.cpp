#include "engine/render/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/WidgetDrawing.h"

namespace kh {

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

bool SoftwareCanvas::SavePng(const std::string& path, std::string& error) const {
    if (!surface_ || !target_) {
        error = "no drawing surface";
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

std::uint32_t SoftwareCanvas::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace kh
