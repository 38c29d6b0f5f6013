// libFuzzer target: any bytes as an SVG picture of the content, rasterised at a
// size a view might show it. Refused with a reason or drawn; never a crash.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/PictureLoader.h"
#include "tests/fuzz/PictureBudget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    // The size comes from the input too: the work of some pictures grows with it.
    static constexpr int kSizes[] = {8, 32, 96, 240};
    const int w = kSizes[size % 4], h = kSizes[size / 4 % 4];
    SDL_Surface* s = nullptr;
    kh::fuzz::WithinBudget([&] {
        const kh::Result<SDL_Surface*> decoded =
            kh::DecodePicture({reinterpret_cast<const char*>(data), size}, true, w, h, kh::fuzz::FuzzLimits());
        s = decoded.value_or(nullptr);
        why = decoded.Message();
    });
    if (!s && why.empty()) __builtin_trap();  // a refusal always says why
    SDL_FreeSurface(s);
    return 0;
}
