#pragma once
// Where audio sources send their sound. The desktop front end implements this on
// its mixer; the headless engine keeps a record of what was asked to play so that
// tests and the driver can see it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"

namespace kh {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The source's own clip starts from its beginning, replacing what it played.
    virtual void Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // One play of `clip`, mixed over everything else.
    virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    virtual void SetVolume(const AudioSource& source, float volume) = 0;
    // Whether a clip started by Play (not looped) is still sounding.
    virtual bool StillPlaying(const AudioSource& source) const = 0;
    // The source goes away; whatever it plays stops.
    virtual void Release(const AudioSource& source) { Stop(source); }
};

// The output of the headless engine: nothing is heard, every request is recorded.
// A clip played once counts as playing until it is stopped, since no clip is
// decoded here to know its length.
class RecordingAudio final : public AudioOutput {
public:
    enum class Op { Play, Stop, OneShot, Volume };
    struct Event {
        Op op;
        const AudioSource* source;
        std::string clip;
        float volume;
        bool loop;
    };

    void Play(const AudioSource& s, const AudioClip& c, bool loop, float v) override {
        events_.push_back({Op::Play, &s, c.path, v, loop});
    }
    void Stop(const AudioSource& s) override { events_.push_back({Op::Stop, &s, {}, 0, false}); }
    void PlayOneShot(const AudioSource& s, const AudioClip& c, float v) override {
        events_.push_back({Op::OneShot, &s, c.path, v, false});
    }
    void SetVolume(const AudioSource& s, float v) override { events_.push_back({Op::Volume, &s, {}, v, false}); }
    bool StillPlaying(const AudioSource&) const override { return true; }
    void Release(const AudioSource&) override {}

    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

}  // namespace kh
