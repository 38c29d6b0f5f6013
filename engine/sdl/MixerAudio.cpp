#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/SilentAudio.h"

namespace kh {

namespace {

// Enough for the music, the water and a burst of effects; more are made on demand.
constexpr int kFirstChannels = 32;
// A bound for a runaway: past it a sound is dropped rather than memory grown.
constexpr int kMostChannels = 1024;

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// ALSA writes its own lines to stderr for every device it fails to open, which on
// a machine without a sound card buries our one line. SDL loads ALSA at run time,
// so it is reached the same way, and its default reporting is back once opened.
class QuietAlsa {
public:
    QuietAlsa() {
        // Kept open for the process: unloading would lose the handler SDL shares.
        static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (lib) set_ = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set_) set_(&Ignore);
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}
    SetHandler set_ = nullptr;
};

}  // namespace

std::unique_ptr<PausableAudio> MixerAudio::Open(const std::string& contentDir, ErrorLog& log) {
    std::string soundsDir = contentDir + "/sounds";
    std::string reason;
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!reason.empty()) {
        log.Error("audio: no sound device (" + reason + "); the game runs silent");
        return std::make_unique<SilentAudio>(std::move(soundsDir), log);
    }
    return std::unique_ptr<PausableAudio>(new MixerAudio(std::move(soundsDir), log));
}

MixerAudio::MixerAudio(std::string soundsDir, ErrorLog& log) : soundsDir_(std::move(soundsDir)), log_(log) {
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

MixerAudio::~MixerAudio() {
    // A chunk may not be freed while a channel still plays it.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Chunk(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
    const std::string path = soundsDir_ + "/" + clip.path;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) log_.Error("audio: cannot load clip " + clip.path + " (" + Mix_GetError() + ")");
    chunks_.emplace(clip.path, chunk);
    return chunk;
}

int MixerAudio::FreeChannel() {
    const int count = Channels();
    for (int i = 0; i < count; ++i)
        if (!owner_[static_cast<std::size_t>(i)] && !Mix_Playing(i)) return i;
    if (count >= kMostChannels) return -1;
    // Channels that play keep playing as the mixer makes more.
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::min(count * 2, kMostChannels))));
    return Channels() > count ? count : -1;
}

int MixerAudio::ClaimChannel(const AudioSource& source) {
    if (auto it = channelOf_.find(&source); it != channelOf_.end()) return it->second;
    const int ch = FreeChannel();
    if (ch < 0) return -1;
    owner_[static_cast<std::size_t>(ch)] = &source;
    channelOf_.emplace(&source, ch);
    return ch;
}

int MixerAudio::ChannelOf(const AudioSource& source) const {
    auto it = channelOf_.find(&source);
    return it == channelOf_.end() ? -1 : it->second;
}

void MixerAudio::Play(const AudioSource& source, const AudioClip& clip, bool loop, float volume) {
    const int ch = ClaimChannel(source);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    Mix_Volume(ch, MixVolume(volume));
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
    if (paused_) Mix_Pause(ch);
}

void MixerAudio::Stop(const AudioSource& source) {
    if (const int ch = ChannelOf(source); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudio::PlayOneShot(const AudioSource&, const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    const int ch = FreeChannel();
    if (ch < 0) return;
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, 0) < 0) return;
    if (paused_) Mix_Pause(ch);
}

void MixerAudio::SetVolume(const AudioSource& source, float volume) {
    // Play sets the volume of a channel not yet claimed.
    if (const int ch = ChannelOf(source); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool MixerAudio::StillPlaying(const AudioSource& source) const {
    const int ch = ChannelOf(source);
    return ch >= 0 && Mix_Playing(ch);
}

void MixerAudio::Release(const AudioSource& source) {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return;
    Mix_HaltChannel(it->second);
    owner_[static_cast<std::size_t>(it->second)] = nullptr;
    channelOf_.erase(it);
}

void MixerAudio::Pause(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace kh
