#pragma once
// The window's audio output on SDL2_mixer. Every source gets a channel of its own
// for its own clip; one-shots take any other free channel, so they never cut off
// what is playing. Clips are decoded once and kept for the length of the game.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioOutput.h"
#include "platform/Log.h"

struct Mix_Chunk;

namespace kh {

// What the window plays on when the speakers can be paused with the app.
class PausableAudio : public AudioOutput {
public:
    // The app went to the background (true) or came back (false).
    virtual void Pause(bool paused) = 0;
};

class MixerAudio final : public PausableAudio {
public:
    // The mixer on the system's sound device or, with none, a silent output that
    // says so once in `log`. `contentDir` holds the sounds/ folder.
    static std::unique_ptr<PausableAudio> Open(const std::string& contentDir, ErrorLog& log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void SetVolume(const AudioSource& source, float volume) override;
    bool StillPlaying(const AudioSource& source) const override;
    void Release(const AudioSource& source) override;
    void Pause(bool paused) override;

    // The channel holding the source's own clip, or -1 (tests).
    int ChannelOf(const AudioSource& source) const;
    int Channels() const { return static_cast<int>(owner_.size()); }

private:
    MixerAudio(std::string soundsDir, ErrorLog& log);
    Mix_Chunk* Chunk(const AudioClip& clip);
    // A channel nobody owns and nothing plays on, made if there is none.
    int FreeChannel();
    int ClaimChannel(const AudioSource& source);

    std::string soundsDir_;
    ErrorLog& log_;
    // Null for a clip that could not be decoded, so that it is told only once.
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<const AudioSource*, int> channelOf_;
    // Per channel, the source it belongs to; null for the one-shots' pool.
    std::vector<const AudioSource*> owner_;
    bool paused_ = false;
};

}  // namespace kh
