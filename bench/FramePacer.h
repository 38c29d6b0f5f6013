#pragma once
// 60 frames a second for the floor programs, as a display's refresh would pace them:
// sleeps until the next frame is due, and starts over from now when one ran late.
#include <SDL.h>

#include <cstdint>

namespace bench {

class FramePacer {
public:
    void WaitForNext() {
        due_ += period_;
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now < due_)
            SDL_Delay(static_cast<Uint32>((due_ - now) * 1000 / freq_));
        else
            due_ = now;
    }

private:
    std::uint64_t freq_ = SDL_GetPerformanceFrequency(), period_ = freq_ / 60, due_ = SDL_GetPerformanceCounter();
};

}  // namespace bench
