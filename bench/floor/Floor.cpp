// The floor for the game's start-up and frame costs: a bare SDL2 program that
// opens the game's window, draws one picture (the game's first view, rasterised at
// the size the game shows it) and one line of text (SDL_ttf, the game's font) and
// presents once. Then, for CPU per frame, it goes on for `--frames N` frames paced
// to 60 a second:
//   still  - nothing changes; events are read every frame, nothing is presented
//   redraw - the picture and the line are drawn and presented every frame
// It prints one JSON line (bench/Measure.h); the wall time of the whole command is
// measured from outside (bench/startup.sh).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/FramePacer.h"
#include "bench/Measure.h"

namespace {

bool HasRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
}

int Fail(const char* what) {
    std::fprintf(stderr, "floor: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = bench::Clock::now();
    std::string picture, font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", mode = "still";
    long frames = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--picture") picture = value;
        if (key == "--font") font = value;
        if (key == "--frames") frames = std::atol(value.c_str());
        if (key == "--mode") mode = value;
    }
    if (picture.empty() || frames < 1 || (mode != "still" && mode != "redraw")) {
        std::fprintf(stderr, "usage: floor --picture SVG [--font FILE] [--frames N] [--mode still|redraw]\n");
        return 2;
    }
    // The game's choice: SDL's software renderer without a GPU.
    const bool gpu = HasRenderNode();
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("video");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail("window");
    SDL_Renderer* target = SDL_CreateRenderer(
        window, -1, gpu ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_SOFTWARE);
    if (!target) return Fail("renderer");
    // The game's view: the 1080 x 1440 upper part of its 1080 x 1920 canvas, at half size.
    const SDL_Rect view{0, 120, 540, 720};
    SDL_RWops* file = SDL_RWFromFile(picture.c_str(), "rb");
    SDL_Surface* raster = file ? IMG_LoadSizedSVG_RW(file, view.w, view.h) : nullptr;
    if (file) SDL_RWclose(file);
    if (!raster) return Fail("picture");
    SDL_Texture* image = SDL_CreateTextureFromSurface(target, raster);
    SDL_FreeSurface(raster);
    // The view is opaque: copied without blending, as the game copies it.
    if (image) SDL_SetTextureBlendMode(image, SDL_BLENDMODE_NONE);
    if (TTF_Init() != 0) return Fail("ttf");
    TTF_Font* face = TTF_OpenFontIndex(font.c_str(), 28, 0);
    if (!face) return Fail("font");
    SDL_Surface* line = TTF_RenderUTF8_Blended(face, "You wake on a narrow bed", SDL_Color{255, 255, 255, 255});
    if (!line) return Fail("text");
    SDL_Texture* text = SDL_CreateTextureFromSurface(target, line);
    const SDL_Rect textAt{(540 - line->w) / 2, 870, line->w, line->h};
    SDL_FreeSurface(line);
    if (!image || !text) return Fail("texture");

    bench::FramePacer pacer;
    double firstMs = 0, cpuStart = 0;
    long presented = 0;
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (i == 0 || mode == "redraw") {
            SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
            SDL_RenderClear(target);
            SDL_RenderCopy(target, image, nullptr, &view);
            SDL_RenderCopy(target, text, nullptr, &textAt);
            SDL_RenderPresent(target);
            ++presented;
        }
        if (i == 0) {
            firstMs = bench::Ms(bench::Clock::now() - start);
            cpuStart = bench::CpuSeconds();
        }
        if (i + 1 == frames) break;
        pacer.WaitForNext();
    }
    const double cpuMs = (bench::CpuSeconds() - cpuStart) * 1000.0 / double(frames > 1 ? frames - 1 : 1);
    bench::Report("floor", mode.c_str(), gpu ? "gpu" : "software", firstMs, cpuMs, frames, presented, bench::PeakMiB());
    SDL_DestroyTexture(text);
    SDL_DestroyTexture(image);
    TTF_CloseFont(face);
    TTF_Quit();
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
