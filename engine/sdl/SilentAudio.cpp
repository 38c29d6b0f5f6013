/*
 * Answers whether a clip is still playing from end times alone, with no sound decoded. Play adds
 * the clip's length, read from its WAV header and cached by path, to the current time. Pause
 * freezes that time and, on return, moves the end times on by the time away.
 */
#include "engine/sdl/SilentAudio.h"

#include <chrono>

#include "engine/ContentPath.h"
#include "engine/sdl/WavHeader.h"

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
    // The header alone tells the length: the sound itself is never read here.
    double seconds = 0;
    const auto file = ContentFile(soundsDir_, clip.path);
    // The message names the clip its own way.
    if (const auto facts = file ? ReadWavHeader(file.value()) : Result<WavFacts>(file.error()))
        seconds = facts.value().seconds;
    else
        log_.Error("audio: cannot load clip " + clip.path + " (" + facts.error().what + ")");
    // A failed clip is kept too, as 0 s: its error is logged once, and unless looped it counts as
    // ended at once.
    lengths_.emplace(clip.path, seconds);
    return seconds;
}

void SilentAudio::Play(const AudioSource& source, const AudioClip& clip, bool loop, float) {
    // A clip started while paused counts from the frozen time, because resuming shifts it as well:
    // paused at 10, a 2 s clip ends at 12, and resuming at 15 makes that 17.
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
