/*
 * Sends each sound call two ways: to timing_, which does the bookkeeping, and to the page's
 * keyholeAudio object, which makes the sound. StillPlaying asks timing_ alone, so a change told to
 * only one side would let the game's view and the speakers drift apart. The page knows a source by
 * its address, so a source must not move while it is in use.
 */
#include "web/WebAudio.h"

#include <emscripten.h>

#include <cstdint>

#include "engine/ContentPath.h"

namespace kh::web {

namespace {

EM_JS(void, js_audio_play, (double id, const char* path, int loop, double volume, int once), {
    Module.keyholeAudio.play(id, UTF8ToString(path), loop !== 0, volume, once !== 0);
});
EM_JS(void, js_audio_stop, (double id), { Module.keyholeAudio.stop(id); });
EM_JS(void, js_audio_volume, (double id, double volume), { Module.keyholeAudio.volume(id, volume); });
EM_JS(void, js_audio_pause, (int paused), { Module.keyholeAudio.pause(paused !== 0); });

// A source's key on the page: its address, which a double holds exactly on wasm32.
double Key(const AudioSource& source) { return static_cast<double>(reinterpret_cast<std::uintptr_t>(&source)); }

}  // namespace

// soundsDir_ is declared before timing_, so it is copied before the parameter is moved from;
// swapping the two fields would break this.
WebAudio::WebAudio(std::string soundsDir, ErrorLog& log) : soundsDir_(soundsDir), timing_(std::move(soundsDir), log) {}

void WebAudio::Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    timing_.Play(source, clip, loop, volume);
    // With no file for the clip the page is not called, but timing_ has already been told.
    if (const auto file = ContentFile(soundsDir_, clip.path))
        js_audio_play(Key(source), file.value().c_str(), loop ? 1 : 0, volume, 0);
}

void WebAudio::Stop(const AudioSource& source) {
    timing_.Stop(source);
    js_audio_stop(Key(source));
}

void WebAudio::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) {
    timing_.PlayOneShot(source, clip, volume);
    if (const auto file = ContentFile(soundsDir_, clip.path))
        js_audio_play(Key(source), file.value().c_str(), 0, volume, 1);
}

void WebAudio::SetVolume(const AudioSource& source, float volume) {
    timing_.SetVolume(source, volume);
    js_audio_volume(Key(source), volume);
}

bool WebAudio::StillPlaying(const AudioSource& source) const { return timing_.StillPlaying(source); }

void WebAudio::Pause(bool paused) {
    timing_.Pause(paused);
    js_audio_pause(paused ? 1 : 0);
}

}  // namespace kh::web
