#pragma once
// Sound in the page through Web Audio, on the page's one thread: the clips' WAV
// files are read from the content and decoded by the browser, and each source
// plays through a gain of its own. Browsers refuse sound before the first tap: the
// audio context is made suspended and started by it, and what was asked to play
// meanwhile (the title's music) plays from then on. Lengths and what is still
// playing come from the clips' headers, as the silent output tells them, so the
// game's timing never waits on the browser's decoding.
#include <memory>
#include <string>

#include "engine/AudioOutput.h"
#include "engine/sdl/SilentAudio.h"

namespace kh::web {

class WebAudio final : public AudioOutput {
public:
    WebAudio(std::string soundsDir, ErrorLog& log);

    void Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void SetVolume(const AudioSource& source, float volume) override;
    bool StillPlaying(const AudioSource& source) const override;
    // The page hidden (true) or shown: the context is suspended or resumed.
    void Pause(bool paused);

private:
    std::string soundsDir_;
    SilentAudio timing_;
};

}  // namespace kh::web
