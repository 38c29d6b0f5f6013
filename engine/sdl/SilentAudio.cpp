#include "engine/sdl/SilentAudio.h"

#include <SDL.h>

#include <chrono>

namespace kh {

SilentAudio::SilentAudio(std::string soundsDir, ErrorLog& log, std::function<double()> clock)
    : soundsDir_(std::move(soundsDir)), log_(log), clock_(std::move(clock)) {}

double SilentAudio::Now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SilentAudio::Length(const AudioClip& clip) {
    if (auto it = lengths_.find(clip.path); it != lengths_.end()) return it->second;
    // Reading a WAV needs no audio device, only the file.
    double seconds = 0;
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    const std::string path = soundsDir_ + "/" + clip.path;
    if (SDL_LoadWAV(path.c_str(), &format, &data, &bytes)) {
        const double perSecond = double(format.freq) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
        if (perSecond > 0) seconds = bytes / perSecond;
        SDL_FreeWAV(data);
    } else {
        log_.Error("audio: cannot load clip " + clip.path + " (" + SDL_GetError() + ")");
    }
    lengths_.emplace(clip.path, seconds);
    return seconds;
}

void SilentAudio::Play(const AudioSource& source, const AudioClip& clip, bool loop, float) {
    const double start = paused_ ? pausedAt_ : Now();
    playing_[&source] = {start + Length(clip), loop};
}

void SilentAudio::Stop(const AudioSource& source) {
    playing_.erase(&source);
}

bool SilentAudio::StillPlaying(const AudioSource& source) const {
    auto it = playing_.find(&source);
    if (it == playing_.end()) return false;
    return it->second.loop || (paused_ ? pausedAt_ : Now()) < it->second.endsAt;
}

void SilentAudio::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedAt_ = Now();
        return;
    }
    // Every clip ends later by the time spent away.
    const double away = Now() - pausedAt_;
    for (auto& [source, p] : playing_) p.endsAt += away;
}

}  // namespace kh
