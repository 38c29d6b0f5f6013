#include "platform/Audio.h"

#include <algorithm>

#include "engine/Engine.h"

namespace kh {

namespace {
AudioOutput& Output() {
    return Engine::Current().Audio();
}
}  // namespace

AudioSource::~AudioSource() {
    if (Engine::HasCurrent()) Output().Release(*this);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    // With no clip there is nothing to start, as on a real device.
    if (!clip) return;
    playing_ = true;
    Output().Play(*this, clip, loop, volume);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    Output().Stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
    if (!shot) return;
    Output().PlayOneShot(*this, shot, volume * volumeScale);
}

bool AudioSource::IsPlaying() const {
    return playing_ && (loop || Output().StillPlaying(*this));
}

void AudioSource::SetVolume(float v) {
    // A device's volume runs from silent to full; anything else is pinned to that.
    volume = std::clamp(v, 0.0f, 1.0f);
    Output().SetVolume(*this, volume);
}

void AudioSource::Bind(Registry& r) {
    r.Type<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

Status AudioSource::Validate() const {
    if (!(volume >= 0 && volume <= 1)) return Error{"", "volume must lie in 0..1"};
    return {};
}

}  // namespace kh
