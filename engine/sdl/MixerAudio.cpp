#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/ContentPath.h"
#include "engine/sdl/SilentAudio.h"
#include "engine/sdl/WavHeader.h"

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

// The clip decoded into the mixer's format, or the reason it was not. Any thread:
// the mixer's loader touches nothing shared. The bytes decoded are the bytes
// checked, read once.
Result<Mix_Chunk*> DecodeClip(const std::filesystem::path& path) {
    if (auto header = ReadWavHeader(path); !header) return header.error();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (auto header = ParseWavHeader(bytes); !header) return header.error();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    // SDL keeps its error text per thread.
    if (!chunk) return Error{"", Mix_GetError()};
    return chunk;
}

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
    worker_ = std::thread([this] { DecodeInTheBackground(); });
}

MixerAudio::~MixerAudio() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // A chunk may not be freed while a channel still plays it.
    Mix_HaltChannel(-1);
    for (auto& [path, clip] : clips_)
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::Clip* MixerAudio::EntryLocked(const std::string& clip, bool& fresh) {
    fresh = false;
    if (auto it = clips_.find(clip); it != clips_.end()) return &it->second;
    // The header is checked on the game's thread, so that a refused clip is told at
    // once; the decoding checks the bytes it decodes again.
    Clip& c = clips_[clip];
    const auto file = ContentFile(soundsDir_, clip);
    if (file) c.file = file.value();
    // The message names the clip its own way.
    if (const auto header = file ? ReadWavHeader(c.file) : Result<WavFacts>(file.error()); !header) {
        errors_.push_back("audio: cannot load clip " + clip + " (" + header.error().what + ")");
        return nullptr;
    }
    fresh = true;
    c.decoding = true;
    return &c;
}

Mix_Chunk* MixerAudio::ChunkNow(const std::string& clip, std::unique_lock<std::mutex>& lock) {
    bool fresh = false;
    if (!EntryLocked(clip, fresh)) return nullptr;
    if (fresh) {
        lock.unlock();
        const Result<Mix_Chunk*> chunk = DecodeClip(clips_.at(clip).file);
        lock.lock();
        FinishLocked(clip, chunk);
        return chunk.value_or(nullptr);
    }
    // Being decoded in the background: that is quicker than starting over.
    decoded_.wait(lock, [&] { return !clips_.at(clip).decoding; });
    return clips_.at(clip).chunk;
}

void MixerAudio::FinishLocked(const std::string& clip, const Result<Mix_Chunk*>& decoded) {
    Clip& c = clips_.at(clip);
    c.decoding = false;
    Mix_Chunk* chunk = c.chunk = decoded.value_or(nullptr);
    if (!decoded) errors_.push_back("audio: cannot load clip " + clip + " (" + decoded.Message() + ")");
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.clip != clip) {
            ++it;
            continue;
        }
        if (chunk) StartLocked(it->second.channel, chunk, it->second.loop);
        it = waiting_.erase(it);
    }
    decoded_.notify_all();
}

void MixerAudio::StartLocked(int channel, Mix_Chunk* chunk, bool loop) {
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return;
    if (paused_) Mix_Pause(channel);
}

void MixerAudio::DecodeInTheBackground() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string clip = std::move(queue_.front());
        queue_.pop_front();
        const std::filesystem::path file = clips_.at(clip).file;
        lock.unlock();
        const Result<Mix_Chunk*> chunk = DecodeClip(file);
        lock.lock();
        FinishLocked(clip, chunk);
    }
}

void MixerAudio::TellErrors() const {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(errors_);
    }
    for (const std::string& line : lines) log_.Error(line);
}

void MixerAudio::Settle() {
    {
        std::unique_lock lock(mutex_);
        decoded_.wait(lock, [this] {
            return std::none_of(clips_.begin(), clips_.end(), [](const auto& c) { return c.second.decoding; });
        });
    }
    TellErrors();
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
    if (ch >= 0) {
        std::lock_guard lock(mutex_);
        waiting_.erase(&source);
        Mix_HaltChannel(ch);
        Mix_Volume(ch, MixVolume(volume));
        bool fresh = false;
        if (Clip* c = EntryLocked(clip.path, fresh)) {
            if (c->decoding) {
                waiting_[&source] = Waiting{clip.path, ch, loop};
                if (fresh) queue_.push_back(clip.path);
                wake_.notify_one();
            } else if (c->chunk) {
                StartLocked(ch, c->chunk, loop);
            }
        }
    }
    TellErrors();
}

void MixerAudio::Stop(const AudioSource& source) {
    if (const int ch = ChannelOf(source); ch >= 0) {
        std::lock_guard lock(mutex_);
        waiting_.erase(&source);
        Mix_HaltChannel(ch);
    }
    TellErrors();
}

void MixerAudio::PlayOneShot(const AudioSource&, const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = nullptr;
    {
        std::unique_lock lock(mutex_);
        chunk = ChunkNow(clip.path, lock);
    }
    TellErrors();
    if (!chunk) return;
    const int ch = FreeChannel();
    if (ch < 0) return;
    std::lock_guard lock(mutex_);
    Mix_Volume(ch, MixVolume(volume));
    StartLocked(ch, chunk, false);
}

void MixerAudio::SetVolume(const AudioSource& source, float volume) {
    // Play sets the volume of a channel not yet claimed.
    if (const int ch = ChannelOf(source); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool MixerAudio::StillPlaying(const AudioSource& source) const {
    TellErrors();
    const int ch = ChannelOf(source);
    if (ch < 0) return false;
    std::lock_guard lock(mutex_);
    // Waiting for its clip counts as playing: it will be heard in full.
    return waiting_.contains(&source) || Mix_Playing(ch);
}

void MixerAudio::Release(const AudioSource& source) {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return;
    {
        std::lock_guard lock(mutex_);
        waiting_.erase(&source);
        Mix_HaltChannel(it->second);
    }
    owner_[static_cast<std::size_t>(it->second)] = nullptr;
    channelOf_.erase(it);
}

void MixerAudio::Pause(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace kh
