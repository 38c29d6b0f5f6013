// The floor: a bare SDL2 program that opens the same window as the game and only
// clears and presents it every frame, paced the same way. What the game costs is
// read against this.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/FramePacer.h"
#include "bench/Measure.h"

int main(int argc, char** argv) {
    const auto start = bench::Clock::now();
    const long frames = argc > 1 ? std::atol(argv[1]) : 600;
    // The same choice as the game's window: SDL's software renderer without a GPU.
    bool gpu = false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        gpu = gpu || e.path().filename().string().starts_with("renderD");
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(
                              w, -1, gpu ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE)
                        : nullptr;
    if (!r) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bench::FramePacer pacer;
    double firstMs = 0, cpuStart = 0;
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (i == 0) {
            firstMs = bench::Ms(bench::Clock::now() - start);
            cpuStart = bench::CpuSeconds();
        }
        pacer.WaitForNext();
    }
    const double cpuMs = (bench::CpuSeconds() - cpuStart) * 1000.0 / double(frames > 1 ? frames - 1 : 1);
    bench::Report("floor", "clear-and-present", info.name, firstMs, cpuMs, frames, frames, bench::PeakMiB());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
