#pragma once
// The window's audio output on SDL2_mixer. Every source gets a channel of its own
// for its own clip; one-shots take any other free channel, so they never cut off
// what is playing. Clips are decoded once and kept for the length of the game.
// A source's own clip (the music, a loop) is decoded in the background the first
// time it is played and starts when it is ready, so that a second of music does not
// hold up the first frame, nor the exit of a game closed before it is done; a
// one-shot is short and decoded at once.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/AudioOutput.h"
#include "platform/Log.h"
#include "platform/Result.h"

struct Mix_Chunk;

namespace kh {

// What the window plays on when the speakers can be paused with the app.
class PausableAudio : public AudioOutput {
public:
    // The app went to the background (true) or came back (false).
    virtual void Pause(bool paused) = 0;
    // The process exits once this output is destroyed (the game's own exit, never a test).
    virtual void EndWithTheProcess() {}
};

class MixerAudio final : public PausableAudio {
public:
    // The mixer on the system's sound device; an error whose what is the reason when
    // there is none. `contentDir` holds the sounds/ folder.
    static Result<std::unique_ptr<PausableAudio>> Open(const std::string& contentDir, ErrorLog& log);
    // The same or, with no device, a silent output that says so once in `log`.
    static std::unique_ptr<PausableAudio> OpenOrSilent(const std::string& contentDir, ErrorLog& log);
    // The device runs at the clips' own format, 22.05 kHz mono: nothing is converted,
    // and the mixer mixes a quarter of the samples CD stereo would make it mix.
    static constexpr int kRate = 22050, kChannels = 1;
    // Frames per buffer. Most of a still room's sound cost is per buffer, not per
    // sample; this many keeps a tap's sound within about a tenth of a second.
    static constexpr int kBufferFrames = 1024;
    // Loads the mixer library ahead of Open, on any thread (the window starts it
    // while it opens); Open waits for a load under way.
    static void Preload();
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
    // Waits until every clip asked for is decoded and started, and logs what failed (tests).
    void Settle();
    // The process ends right after this output goes: it stops every sound and frees
    // the clips as usual but leaves the device to the system, since closing it waits
    // out a few buffers of silence first (SDL drains it), about 30 ms of every exit.
    void EndWithTheProcess() override { endsWithProcess_ = true; }

private:
    struct Clip {
        std::filesystem::path file;  // resolved inside the sounds folder
        bool decoding = false;
        Mix_Chunk* chunk = nullptr;  // null once decoding failed, so that it is told only once
    };
    // A source's own clip waiting for its decoding, on the channel it claimed.
    struct Waiting {
        std::string clip;
        int channel;
        bool loop;
    };

    MixerAudio(std::string soundsDir, ErrorLog& log);
    // With mutex_ held. The clip's entry, made on first sight once its header passed
    // (`fresh`: it is to be decoded now); null for a clip refused.
    Clip* EntryLocked(const std::string& clip, bool& fresh);
    // The decoded clip or null; decodes it here if no one has yet.
    Mix_Chunk* ChunkNow(const std::string& clip, std::unique_lock<std::mutex>& lock);
    // With mutex_ held: keeps a decoded clip (or its failure) and starts the sources waiting for it.
    void FinishLocked(const std::string& clip, const Result<Mix_Chunk*>& decoded);
    void StartLocked(int channel, Mix_Chunk* chunk, bool loop);
    void DecodeInTheBackground();
    // Writes to the log what was found with the lock held or on the background thread.
    void TellErrors() const;
    // A channel nobody owns and nothing plays on, made if there is none.
    int FreeChannel();
    int ClaimChannel(const AudioSource& source);

    std::string soundsDir_;
    ErrorLog& log_;
    std::unordered_map<const AudioSource*, int> channelOf_;
    // Per channel, the source it belongs to; null for the one-shots' pool.
    std::vector<const AudioSource*> owner_;

    // Shared with the background thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_, decoded_;
    std::unordered_map<std::string, Clip> clips_;
    std::deque<std::string> queue_;
    std::unordered_map<const AudioSource*, Waiting> waiting_;
    mutable std::vector<std::string> errors_;
    bool paused_ = false;
    bool stopping_ = false;
    bool endsWithProcess_ = false;
    // Read by a decoding between its pieces, without the lock.
    std::atomic<bool> abandon_{false};
    std::thread worker_;
};

}  // namespace kh
