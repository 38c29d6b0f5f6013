// Tap-to-sound latency of the window's sound output: a one-shot is played at a
// random moment, as a tap comes, and the time to the first mixed buffer that holds
// it is measured in the mixer's own post-mix hook; the buffer that follows on the
// device is added, as the sound leaves only after it. With the music off, so that
// the effect is the only thing in the buffer. Prints one JSON line:
//   {"rate":R,"channels":C,"buffer_ms":B,"median_ms":M,"p90_ms":P,"max_ms":X,"taps":N}
// Usage: tap_latency [TAPS] (SDL_AUDIODRIVER=dummy for a machine without a sound card)
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/sdl/MixerAudio.h"
#include "platform/Audio.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<std::int64_t> heardAt{0};  // steady-clock nanoseconds; 0 while silent

void PostMix(void*, Uint8* stream, int len) {
    if (heardAt.load(std::memory_order_relaxed) != 0) return;
    for (int i = 0; i < len; ++i) {
        if (stream[i] != 0) {
            heardAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int taps = argc > 1 ? std::atoi(argv[1]) : 40;
    kh::Engine engine{kh::EngineOptions{.contentDir = KEYHOLE_CONTENT_DIR}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    auto opened = kh::MixerAudio::Open(KEYHOLE_CONTENT_DIR, engine.Log());
    if (!opened) {
        std::fprintf(stderr, "tap_latency: no sound device (%s)\n", opened.Message().c_str());
        return 1;
    }
    std::unique_ptr<kh::PausableAudio> output = std::move(opened).value();
    auto* mixer = dynamic_cast<kh::MixerAudio*>(output.get());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double bufferMs = 1000.0 * kh::MixerAudio::kBufferFrames / rate;
    Mix_SetPostMix(PostMix, nullptr);

    kh::World& world = engine.GetWorld();
    kh::Object& holder = world.AddRoot(std::make_unique<kh::Object>("Effects"));
    auto& source = static_cast<kh::AudioSource&>(world.AddComponent(holder, *engine.Types().Find("AudioSource")));
    const kh::AudioClip clip{"se03.wav"};
    mixer->PlayOneShot(source, clip, 1);  // decoded once, as the game's first tap does
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    std::mt19937 random(3);
    std::vector<double> ms;
    for (int t = 0; t < taps; ++t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 100));
        heardAt.store(0);
        const auto tapped = Clock::now();
        mixer->PlayOneShot(source, clip, 1);
        while (heardAt.load() == 0 && Clock::now() - tapped < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::int64_t heard = heardAt.load();
        if (heard == 0) continue;
        ms.push_back(static_cast<double>(heard - tapped.time_since_epoch().count()) / 1e6 + bufferMs);
    }
    Mix_SetPostMix(nullptr, nullptr);
    if (ms.empty()) return 1;
    std::sort(ms.begin(), ms.end());
    std::printf("{\"rate\":%d,\"channels\":%d,\"buffer_ms\":%.1f,\"median_ms\":%.1f,\"p90_ms\":%.1f,\"max_ms\":%.1f,"
                "\"taps\":%zu}\n",
                rate, channels, bufferMs, ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), ms.size());
    return 0;
}
