// libFuzzer target: any bytes as a PNG picture of the content. Refused with a
// reason or decoded; never a crash, a hang or an allocation past the area limit.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/PictureLoader.h"
#include "tests/fuzz/PictureBudget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = IMG_Init(IMG_INIT_PNG) != 0;
    (void)ready;
    std::string why;
    // Shown small, so that large inputs are reduced too.
    const int w = static_cast<int>(size % 5), h = static_cast<int>(size / 5 % 5);
    SDL_Surface* s = nullptr;
    kh::fuzz::WithinBudget([&] {
        const kh::Result<SDL_Surface*> decoded =
            kh::DecodePicture({reinterpret_cast<const char*>(data), size}, false, w, h, kh::fuzz::FuzzLimits());
        s = decoded.value_or(nullptr);
        why = decoded.Message();
    });
    if (!s && why.empty()) __builtin_trap();  // a refusal always says why
    SDL_FreeSurface(s);
    return 0;
}
