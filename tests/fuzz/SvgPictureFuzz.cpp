// libFuzzer target: any bytes as an SVG picture of the content, rasterised at a
// size a view might show it. Refused with a reason or drawn; never a crash.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    SDL_Surface* s = kh::DecodePicture({reinterpret_cast<const char*>(data), size}, true, 96, 64, why);
    if (!s && why.empty()) __builtin_trap();  // a refusal always says why
    SDL_FreeSurface(s);
    return 0;
}
