#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <type_traits>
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

// SDL_mixer is opened with the sound, not with the program: with the codec libraries
// it brings (fourteen, for formats the game never plays) it adds some 10 ms to
// every start. MixerAudio::Preload loads it on a thread of its own meanwhile.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct MixerApi {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_QuerySpec) QueryFormat = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
};

MixerApi api;
std::string apiError;
std::once_flag apiOnce;

// The library's functions, loaded once (any thread); false with the reason if it cannot be.
bool LoadMixer(std::string& why) {
    std::call_once(apiOnce, [] {
        // Kept for the process, as a linked library would be.
        void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            apiError = std::string("cannot load ") + kMixerLibrary + ": " + (e ? e : "?");
            return;
        }
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        MixerApi a;
        get(a.OpenAudio, "Mix_OpenAudio");
        get(a.AllocateChannels, "Mix_AllocateChannels");
        get(a.CloseAudio, "Mix_CloseAudio");
        get(a.FreeChunk, "Mix_FreeChunk");
        get(a.HaltChannel, "Mix_HaltChannel");
        get(a.Pause, "Mix_Pause");
        get(a.Resume, "Mix_Resume");
        get(a.PlayChannelTimed, "Mix_PlayChannelTimed");
        get(a.Playing, "Mix_Playing");
        get(a.QueryFormat, "Mix_QuerySpec");
        get(a.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        get(a.Volume, "Mix_Volume");
        if (ok)
            api = a;
        else
            apiError = std::string(kMixerLibrary) + " lacks a function the game uses";
    });
    why = apiError;
    return apiError.empty();
}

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

// How much of a clip is converted at a time: a decoding no longer wanted (the game
// is closing) stops within one piece instead of holding up the exit.
constexpr int kPieceBytes = 64 << 10;

// The clip converted into the mixer's format, or the reason it was not. Any
// thread: nothing shared is touched. The bytes decoded are the bytes checked, read
// once.
Result<Mix_Chunk*> DecodeClip(const std::filesystem::path& path, const std::atomic<bool>& stop) {
    if (auto header = ReadWavHeader(path); !header) return header.error();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (auto header = ParseWavHeader(bytes); !header) return header.error();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!api.QueryFormat(&rate, &format, &channels)) return Error{"", Mix_GetError()};
    // SDL keeps its error text per thread.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec clipFormat{};
    Uint8* sound = nullptr;
    Uint32 soundBytes = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &clipFormat, &sound, &soundBytes)) return Error{"", SDL_GetError()};
    SDL_AudioStream* stream = SDL_NewAudioStream(clipFormat.format, clipFormat.channels, clipFormat.freq, format,
                                                 static_cast<Uint8>(channels), rate);
    if (!stream) {
        Error why{"", SDL_GetError()};
        SDL_FreeWAV(sound);
        return why;
    }
    // Owned by the chunk once made: the mixer frees it with SDL_free.
    Uint8* out = nullptr;
    std::size_t outBytes = 0, capacity = 0;
    auto drain = [&] {
        for (int ready; (ready = SDL_AudioStreamAvailable(stream)) > 0;) {
            if (outBytes + static_cast<std::size_t>(ready) > capacity) {
                capacity = std::max(capacity * 2, outBytes + static_cast<std::size_t>(ready));
                auto* grown = static_cast<Uint8*>(SDL_realloc(out, capacity));
                if (!grown) return false;
                out = grown;
            }
            const int got = SDL_AudioStreamGet(stream, out + outBytes, ready);
            if (got <= 0) return got == 0;
            outBytes += static_cast<std::size_t>(got);
        }
        return true;
    };
    bool ok = true;
    std::string why;
    for (Uint32 at = 0; ok && at < soundBytes; at += kPieceBytes) {
        if (stop.load(std::memory_order_relaxed)) {
            ok = false;
            why = "the game is closing";
            break;
        }
        const int piece = static_cast<int>(std::min<Uint32>(kPieceBytes, soundBytes - at));
        ok = SDL_AudioStreamPut(stream, sound + at, piece) == 0 && drain();
        if (!ok) why = SDL_GetError();
    }
    if (ok) {
        ok = SDL_AudioStreamFlush(stream) == 0 && drain();
        if (!ok) why = SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(sound);
    Mix_Chunk* chunk = ok && outBytes > 0 ? api.QuickLoad_RAW(out, static_cast<Uint32>(outBytes)) : nullptr;
    if (!chunk) {
        if (ok) why = outBytes ? Mix_GetError() : "no sound in the file";
        SDL_free(out);
        return Error{"", why};
    }
    chunk->allocated = 1;
    return chunk;
}
}  // namespace

void MixerAudio::Preload() {
    std::string why;
    LoadMixer(why);
}

Result<std::unique_ptr<PausableAudio>> MixerAudio::Open(const std::string& contentDir, ErrorLog& log) {
    std::string soundsDir = contentDir + "/sounds";
    std::string reason;
    QuietAlsa quiet;
    if (!LoadMixer(reason)) {
        // told below, as a missing device is
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
    } else if (api.OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!reason.empty()) return Error{"", reason};
    return std::unique_ptr<PausableAudio>(new MixerAudio(std::move(soundsDir), log));
}

std::unique_ptr<PausableAudio> MixerAudio::OpenOrSilent(const std::string& contentDir, ErrorLog& log) {
    auto opened = Open(contentDir, log);
    if (opened) return std::move(opened).value();
    log.Error("audio: no sound device (" + opened.error().what + "); the game runs silent");
    return std::make_unique<SilentAudio>(contentDir + "/sounds", log);
}

MixerAudio::MixerAudio(std::string soundsDir, ErrorLog& log) : soundsDir_(std::move(soundsDir)), log_(log) {
    owner_.resize(static_cast<std::size_t>(api.AllocateChannels(kFirstChannels)));
    worker_ = std::thread([this] { DecodeInTheBackground(); });
}

MixerAudio::~MixerAudio() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    abandon_.store(true, std::memory_order_relaxed);
    wake_.notify_all();
    worker_.join();
    // A chunk may not be freed while a channel still plays it.
    api.HaltChannel(-1);
    for (auto& [path, clip] : clips_)
        if (clip.chunk) api.FreeChunk(clip.chunk);
    if (endsWithProcess_) return;  // nothing plays any more; the exit closes the device
    api.CloseAudio();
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
        const Result<Mix_Chunk*> chunk = DecodeClip(clips_.at(clip).file, abandon_);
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
    if (api.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) return;
    if (paused_) api.Pause(channel);
}

void MixerAudio::DecodeInTheBackground() {
    // Music can wait a moment; the frames being drawn cannot.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string clip = std::move(queue_.front());
        queue_.pop_front();
        const std::filesystem::path file = clips_.at(clip).file;
        lock.unlock();
        const Result<Mix_Chunk*> chunk = DecodeClip(file, abandon_);
        lock.lock();
        if (stopping_) {  // the game is closing: nothing is to play it
            if (chunk) api.FreeChunk(chunk.value());
            return;
        }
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
        if (!owner_[static_cast<std::size_t>(i)] && !api.Playing(i)) return i;
    if (count >= kMostChannels) return -1;
    // Channels that play keep playing as the mixer makes more.
    owner_.resize(static_cast<std::size_t>(api.AllocateChannels(std::min(count * 2, kMostChannels))));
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
        api.HaltChannel(ch);
        api.Volume(ch, MixVolume(volume));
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
        api.HaltChannel(ch);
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
    api.Volume(ch, MixVolume(volume));
    StartLocked(ch, chunk, false);
}

void MixerAudio::SetVolume(const AudioSource& source, float volume) {
    // Play sets the volume of a channel not yet claimed.
    if (const int ch = ChannelOf(source); ch >= 0) api.Volume(ch, MixVolume(volume));
}

bool MixerAudio::StillPlaying(const AudioSource& source) const {
    TellErrors();
    const int ch = ChannelOf(source);
    if (ch < 0) return false;
    std::lock_guard lock(mutex_);
    // Waiting for its clip counts as playing: it will be heard in full.
    return waiting_.contains(&source) || api.Playing(ch);
}

void MixerAudio::Release(const AudioSource& source) {
    auto it = channelOf_.find(&source);
    if (it == channelOf_.end()) return;
    {
        std::lock_guard lock(mutex_);
        waiting_.erase(&source);
        api.HaltChannel(it->second);
    }
    owner_[static_cast<std::size_t>(it->second)] = nullptr;
    channelOf_.erase(it);
}

void MixerAudio::Pause(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    if (paused)
        api.Pause(-1);
    else
        api.Resume(-1);
}

}  // namespace kh
