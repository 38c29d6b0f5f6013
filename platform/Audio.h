#pragma once
// A source of sound on a scene object: one clip it plays (looped or once) and
// any number of one-shots mixed over it. What actually reaches the speakers is
// the engine's audio output; this is the state the game sets and reads.
#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Registry.h"

namespace kh {

class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    ~AudioSource() override;

    // Starts the source's own clip from its beginning (restarting it if it plays).
    void Play();
    void Stop();
    // Plays `clip` once at volume × volumeScale, mixed over whatever this source is
    // playing; its own clip and its playing state stay as they were.
    void PlayOneShot(const AudioClip& shot, float volumeScale = 1);
    // The own clip is playing. A looped clip plays until stopped; a clip played
    // once ends when the output says it has finished.
    bool IsPlaying() const;
    // Takes effect at once, also on what is playing; pinned to 0..1.
    void SetVolume(float v);
    float Volume() const { return volume; }

    Status Validate() const override;
    static void Bind(Registry& r);

protected:
    void Awake() override;

private:
    bool playing_ = false;
};

}  // namespace kh
