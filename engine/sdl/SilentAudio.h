#pragma once
// The output when there is no sound device: nothing is heard, but a clip played
// once still lasts as long as it would have, so that whatever waits for it to end
// behaves as it does with sound.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/sdl/MixerAudio.h"

namespace kh {

class SilentAudio final : public PausableAudio {
public:
    // `clock` gives seconds on a steady scale; the default is the steady clock.
    SilentAudio(std::string soundsDir, ErrorLog& log, std::function<double()> clock = {});

    void Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
    void SetVolume(const AudioSource&, float) override {}
    bool StillPlaying(const AudioSource& source) const override;
    void Release(const AudioSource& source) override { Stop(source); }
    // Time stands still for the clips while the app is away, as the mixer's would.
    void Pause(bool paused) override;

private:
    struct Playing {
        double endsAt;
        bool loop;
    };
    // Seconds of sound in the clip; 0 for one that cannot be read (told once).
    double Length(const AudioClip& clip);
    double Now() const;

    std::string soundsDir_;
    ErrorLog& log_;
    std::function<double()> clock_;
    std::unordered_map<std::string, double> lengths_;
    std::unordered_map<const AudioSource*, Playing> playing_;
    bool paused_ = false;
    double pausedAt_ = 0;
};

}  // namespace kh
