#pragma once
// The frame drawn by the shared renderer on a plain memory surface: the driver's
// screenshots and the pixel tests. Needs no display.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "platform/Result.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace kh {

class SoftwareCanvas {
public:
    // A surface of `width` x `height` pixels; `Ok()` says whether it could be made.
    SoftwareCanvas(int width, int height, RendererOptions options, ErrorLog& log);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    // Draws the engine's current frame (its World and last GUI pass).
    void Draw(Engine& engine);
    // Writes the surface as PNG, or says why it could not.
    Status SavePng(const std::string& path) const;
    // RGBA of one pixel, 0xRRGGBBAA.
    std::uint32_t Pixel(int x, int y) const;
    Renderer* Drawer() { return renderer_.get(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace kh
