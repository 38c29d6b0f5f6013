// Sound through SDL2_mixer on SDL's dummy device (it plays in real time without
// hardware), and the silent output a machine without any device falls back to.
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <ostream>
#include <thread>

#include "desktop/DesktopServices.h"
#include "engine/Engine.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/SilentAudio.h"
#include "engine/sdl/WavHeader.h"
#include "platform/Audio.h"
#include "platform/Runtime.h"

namespace {

using namespace std::string_literals;

// This is the content root. OpenOrSilent takes the root, while a SilentAudio built by hand below
// takes the sounds folder inside it.
const std::string kContent = KEYHOLE_FIXTURES "/audio";

// Music loops tune.wav (1 s) at 0.8, Effects plays tick.wav (0.1 s) once, Broken's clip is no WAV.
struct Game {
    // The engine is declared before the scope that refers to it, so it is built first and
    // destroyed last.
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    // Borrowed: the engine holds the output once the constructor has moved it there, so this
    // pointer must not be used after the engine is gone.
    kh::PausableAudio* audio = nullptr;

    Game() {
        // The raw pointer has to be taken before the move below, which leaves the local `output`
        // empty. What comes back is either a MixerAudio or the silent output, and the tests find
        // out which by a cast.
        auto output = kh::MixerAudio::OpenOrSilent(kContent, engine.Log());
        audio = output.get();
        engine.SetAudioOutput(std::move(output));
        // An EXPECT rather than an ASSERT, because an ASSERT returns from the function and a
        // constructor does not allow that. A failed load is therefore reported and the test still
        // goes on.
        EXPECT_EQ(engine.LoadScene("audio").Message(), "");
    }
    // Neither the lookup nor the component is checked, so the name must be that of an object
    // active in the loaded scene. Do not ask for one again after it was destroyed.
    kh::AudioSource& Source(const char* name) { return *kh::Scenes::FindActive(name)->GetComponent<kh::AudioSource>(); }
    // The cast to a reference throws std::bad_cast when the output is the silent one, so a Mixer
    // test on a machine without a device ends here instead of passing by accident.
    kh::MixerAudio& Mixer() { return dynamic_cast<kh::MixerAudio&>(*audio); }
    int Channel(const char* name) { return Mixer().ChannelOf(Source(name)); }
};

// A WAV header for `dataBytes` of sound; `present` of them follow it as silence.
std::string Wav(int rate, int channels, int bits, std::uint32_t dataBytes, std::uint16_t tag = 1,
                std::uint32_t present = 0) {
    // Appends the low `bytes` bytes of v, lowest first, as RIFF wants them: 22050 (0x5622) in two
    // bytes becomes 22 56.
    auto le = [](std::string& s, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    // Bytes in one frame over all channels: 2 channels of 32 bits give 8. The division drops
    // fractions, so 12 bits mono gives 1 and 4 bits mono gives 0, which serves the cases that are
    // to be refused.
    const int align = channels * bits / 8;
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the
    // data chunk's head, then the sound. With the 8 bytes up to here the header is 44 bytes, the
    // number the tests add to get a whole file's size.
    le(s, 36 + std::uint64_t{dataBytes}, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, tag, 2);
    le(s, static_cast<std::uint64_t>(channels), 2);
    le(s, static_cast<std::uint64_t>(rate), 4);
    le(s, static_cast<std::uint64_t>(rate * align), 4);
    le(s, static_cast<std::uint64_t>(align), 2);
    le(s, static_cast<std::uint64_t>(bits), 2);
    s += "data";
    le(s, dataBytes, 4);
    // The header's claim and the bytes that follow are independent, so a test can declare 80000
    // bytes and supply 800.
    return s + std::string(present, '\0');
}

// A folder of sounds made by a test, gone with it.
struct TempSounds {
    // Named after the running test, so tests do not share a folder. There is no current test info
    // outside a test, so a TempSounds must be made inside one.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("keyhole_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempSounds() { std::filesystem::create_directories(dir / "sounds"); }
    // A symbolic link in the folder is removed itself, not followed to its target.
    ~TempSounds() { std::filesystem::remove_all(dir); }
    // `bytes`, then made `size` long with a hole, which costs no disk.
    void Write(const std::string& name, const std::string& bytes, std::uintmax_t size = 0) {
        // The name may climb out of sounds/: "../outside.wav" lands in `dir`, which the destructor
        // still clears.
        const auto path = dir / "sounds" / name;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is resized.
        std::ofstream(path, std::ios::binary) << bytes;
        // Zero leaves the file at the length of `bytes`.
        if (size) std::filesystem::resize_file(path, size);
    }
};

// Waits, in real time, until the dummy device has played a clip through.
bool EndsWithin(const kh::AudioSource& s, double seconds) {
    // The limit is on a steady clock, so a change of the system time neither cuts the wait short
    // nor draws it out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (s.IsPlaying())
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

TEST(Mixer, OwnClipsPlayOnTheirOwnChannels) {
    Game g;
    ASSERT_TRUE(g.engine.Log().All().empty()) << g.engine.Log().All().front();
    auto& music = g.Source("Music");
    auto& effects = g.Source("Effects");
    music.Play();
    effects.Play();
    const int m = g.Channel("Music"), e = g.Channel("Effects");
    ASSERT_GE(m, 0);
    ASSERT_GE(e, 0);
    EXPECT_NE(m, e);
    // Mix_Volume with -1 asks without setting. SDL2_mixer's full volume is 128, and 0.8 x 128 =
    // 102.4, cut to 102.
    EXPECT_EQ(Mix_Volume(m, -1), 102) << "0.8 of full";
    EXPECT_TRUE(effects.IsPlaying()) << "just started";

    // The clip lasts 0.1 s; the 3 s leave room for its loading and for a slow machine.
    EXPECT_TRUE(EndsWithin(effects, 3)) << "a clip played once ends";
    EXPECT_TRUE(Mix_Playing(m)) << "the looped music plays on past its 1 s clip";

    // Play again starts over on the same channel rather than adding a second sound.
    music.Play();
    EXPECT_EQ(g.Channel("Music"), m);
    // Channel -1 counts the channels that play. Effects has ended by now, so a second music sound
    // would make this 2.
    EXPECT_EQ(Mix_Playing(-1), 1);

    music.SetVolume(0.25f);
    // 0.25 x 128 = 32, and it applies to the sound already playing.
    EXPECT_EQ(Mix_Volume(m, -1), 32);
    music.Stop();
    EXPECT_FALSE(Mix_Playing(m));
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(g.engine.Log().All().empty());
}

TEST(Mixer, OneShotsMixOverWhatPlaysAndInterruptNothing) {
    Game g;
    auto& music = g.Source("Music");
    music.Play();
    // The clip is decoded in the background. Without this wait the channel might not hold the tune
    // yet when its chunk is read below.
    g.Mixer().Settle();
    const int m = g.Channel("Music");
    Mix_Chunk* tune = Mix_GetChunk(m);
    // More shots at once than the mixer starts with channels for.
    const int shots = g.Mixer().Channels() + 8;
    for (int i = 0; i < shots; ++i) music.PlayOneShot({"tick.wav"}, 0.5f);
    // The shots plus the music. A tick lasts 0.1 s in real time, so the counts here have to be
    // taken before the first shots run out.
    EXPECT_EQ(Mix_Playing(-1), shots + 1);
    EXPECT_EQ(Mix_GetChunk(m), tune) << "the source's own clip is not replaced";
    EXPECT_TRUE(music.IsPlaying());
    // The lowest channel that is not the music's; with this many shots it has one on it.
    int shotChannel = m == 0 ? 1 : 0;
    // 0.8 x 0.5 x 128 = 51.2, cut to 51.
    EXPECT_EQ(Mix_Volume(shotChannel, -1), 51) << "source volume 0.8 x scale 0.5";
    // A source that starts its own clip now gets a channel no shot is on.
    g.Source("Effects").Play();
    const int e = g.Channel("Effects");
    // All the shots, the music and Effects' own clip: had it taken over a busy channel, the count
    // would have stayed at shots + 1.
    EXPECT_EQ(Mix_Playing(-1), shots + 2);
    EXPECT_NE(Mix_GetChunk(e), tune);
}

TEST(Mixer, ReleasePauseAndBrokenClips) {
    Game g;
    auto& music = g.Source("Music");
    music.Play();
    g.Mixer().Settle();
    const int m = g.Channel("Music");

    g.audio->Pause(true);
    music.PlayOneShot({"tick.wav"});
    // The two are the music, paused while it played, and the shot, which got its channel after the
    // pause began.
    EXPECT_EQ(Mix_Paused(-1), 2) << "a shot started while away waits with the rest";
    g.audio->Pause(false);
    EXPECT_EQ(Mix_Paused(-1), 0);

    auto& broken = g.Source("Broken");
    // Three attempts by two routes, Play twice and PlayOneShot once, must leave a single log line
    // between them.
    broken.Play();
    broken.Play();
    broken.PlayOneShot(broken.clip);
    EXPECT_FALSE(broken.IsPlaying());
    ASSERT_EQ(g.engine.Log().All().size(), 1u) << "told once";
    EXPECT_TRUE(g.engine.Log().All()[0].starts_with("audio: cannot load clip broken.wav"));

    kh::Destroy(*kh::Scenes::FindActive("Music"));
    // The silence is checked after a frame has run, not straight after Destroy.
    g.engine.Frame(0.02f);
    EXPECT_FALSE(Mix_Playing(m)) << "a destroyed source falls silent";
    // Its channel is free again: shots may use it.
    for (int i = 0, n = g.Mixer().Channels(); i < n; ++i) g.Source("Effects").PlayOneShot({"tick.wav"});
    EXPECT_TRUE(Mix_Playing(m));
}

TEST(Mixer, MusicIsDecodedInTheBackgroundAndAStopBeforeItIsReadyHolds) {
    Game g;
    auto& music = g.Source("Music");
    music.Play();
    EXPECT_TRUE(music.IsPlaying()) << "waiting for its clip counts as playing";
    // The stop has to come before Settle; afterwards the clip would be ready and this would test
    // an ordinary stop.
    music.Stop();
    g.Mixer().Settle();
    EXPECT_FALSE(Mix_Playing(g.Channel("Music"))) << "stopped before its clip was ready: never starts";
    // Played again once decoded, it starts at once.
    music.Play();
    // No Settle here: the clip is already decoded, so the channel must be playing when Play
    // returns.
    EXPECT_TRUE(Mix_Playing(g.Channel("Music")));
    auto& effects = g.Source("Effects");
    effects.Play();
    kh::Destroy(*kh::Scenes::FindActive("Effects"));
    g.engine.Frame(0.02f);
    g.Mixer().Settle();
    // The one sound is the music started again above.
    EXPECT_EQ(Mix_Playing(-1), 1) << "a source gone before its clip was ready is not heard";
    EXPECT_TRUE(g.engine.Log().All().empty());
}

// A clip's size and length are checked from its header before the mixer's loader
// sees it: a 256 MiB clip used to corrupt its heap.
TEST(Mixer, ClipsPastTheLimitsAreRefusedFromTheirHeader) {
    TempSounds t;
    constexpr std::uint32_t kBig = 256u << 20;
    // The file really has the declared length, 268435456 + 44 = 268435500 bytes, the figure in the
    // message below.
    t.Write("huge.wav", Wav(22050, 1, 16, kBig), 44 + std::uintmax_t{kBig});
    // At 8000 bytes a second this is 1600000 bytes, well under the 8388608-byte limit, so the
    // length is what gets it refused.
    t.Write("long.wav", Wav(8000, 1, 8, 8000 * 200, 1, 8000 * 200));  // 200 s in 1.6 MB
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    // The mixer reads the test's own folder while the engine loads its scene from the fixtures.
    // The scene supplies just a source to play on; the clips are named in the calls.
    auto output = kh::MixerAudio::OpenOrSilent(t.dir.string(), engine.Log());
    auto& mixer = dynamic_cast<kh::MixerAudio&>(*output);
    ASSERT_TRUE(engine.LoadScene("audio"));
    const auto& source = *kh::Scenes::FindActive("Music")->GetComponent<kh::AudioSource>();
    mixer.Play(source, {"huge.wav"}, true, 1);
    mixer.PlayOneShot(source, {"long.wav"}, 1);
    // Wait for the background work before looking at the log, which should then hold both refusals
    // in the order of the calls.
    mixer.Settle();
    EXPECT_FALSE(mixer.StillPlaying(source));
    EXPECT_EQ(Mix_Playing(-1), 0);
    const auto& log = engine.Log().All();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "audio: cannot load clip huge.wav (268435500 bytes is beyond the 8388608-byte limit for a clip)");
    EXPECT_EQ(log[1], "audio: cannot load clip long.wav (200 s of sound is beyond the 60 s limit for a clip)");
}

TEST(Silent, AClipLinkedOutOfTheSoundsFolderIsNotRead) {
    TempSounds t;
    t.Write("../outside.wav", Wav(8000, 1, 8, 800, 1, 800));
    // A relative target is resolved from the folder of the link, so from sounds/ it leads to the
    // file written above, a valid 0.1 s clip.
    std::filesystem::create_symlink("../outside.wav", t.dir / "sounds/linked.wav");
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    // The clock stands at 0, so a clip that had been read would still be playing. StillPlaying
    // being false therefore means it was refused, not that it ran out.
    kh::SilentAudio audio((t.dir / "sounds").string(), engine.Log(), [] { return 0.0; });
    ASSERT_TRUE(engine.LoadScene("audio"));
    const auto& a = *kh::Scenes::FindActive("Effects")->GetComponent<kh::AudioSource>();
    audio.Play(a, {"linked.wav"}, false, 1);
    EXPECT_FALSE(audio.StillPlaying(a));
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_EQ(engine.Log().All()[0], "audio: cannot load clip linked.wav (it leads out of sounds/ (through a link))");
}

// ---- the header

struct HeaderCase {
    const char* name;
    std::string bytes;
    double seconds;       // when read
    const char* refusal;  // null: read
};
// GoogleTest finds this by the argument's type and uses it to show a parameter; without it a
// failure would print the raw contents of the case.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Offset 36 is where Wav() starts its data chunk, after 12 bytes of RIFF head and 24 of format.
// The RIFF size is left as it was.
std::string WithChunkBeforeData(const std::string& wav, const std::string& id, std::uint32_t size) {
    std::string chunk = id;
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>((size >> (8 * i)) & 0xff);
    // RIFF chunks start on even offsets: a size of 3 is followed by 4 bytes while the field still
    // says 3. A reader that skips just 3 would look for the next chunk one byte early.
    chunk += std::string(size + (size & 1), 'x');
    return wav.substr(0, 36) + chunk + wav.substr(36);
}

std::string ManyChunks(int n) {
    std::string wav = Wav(8000, 1, 8, 8000, 1, 8000);
    std::string junk;
    // The length is given because a plain literal would end at the first zero byte. Each piece is
    // an empty chunk, 4 bytes of id and 4 of size.
    for (int i = 0; i < n; ++i) junk += std::string("junk\0\0\0\0", 8);
    return wav.substr(0, 36) + junk + wav.substr(36);
}

// Seconds are the sound bytes present divided by rate x frame size: Float32Stereo has 192000 /
// (48000 x 8) = 0.5, and DataLongerThanTheFile has 800 / 8000 = 0.1. JustUnderTheLength declares
// exactly 60 s with nothing behind it, so it is accepted and lasts 0. EndlessChunks does have a
// good data chunk, but behind 100 empty ones, and is refused all the same.
const HeaderCase kHeaders[] = {
    {"Pcm16Mono", Wav(22050, 1, 16, 44100, 1, 44100), 1.0, nullptr},
    {"Float32Stereo", Wav(48000, 2, 32, 48000 * 8 / 2, 3, 48000 * 8 / 2), 0.5, nullptr},
    {"OddChunkPaddedBeforeData", WithChunkBeforeData(Wav(8000, 1, 8, 4000, 1, 4000), "LIST", 3), 0.5, nullptr},
    // A data chunk claiming more than the file holds lasts as long as what is there.
    {"DataLongerThanTheFile", Wav(8000, 1, 8, 80000, 1, 800), 0.1, nullptr},
    {"JustUnderTheLength", Wav(8000, 1, 8, 8000 * 60, 1, 0), 0, nullptr},
    {"PastTheLength", Wav(8000, 1, 8, 8000 * 61, 1, 8000 * 61), 0, "61 s of sound is beyond the 60 s limit"},
    {"AdpcmEncoding", Wav(22050, 1, 4, 1000, 2, 1000), 0, "other than plain PCM or float"},
    {"Pcm12Bits", Wav(22050, 1, 12, 1000, 1, 1000), 0, "other than plain PCM or float"},
    {"NoChannels", Wav(22050, 0, 16, 1000, 1, 1000), 0, "0 channels at 22050 Hz"},
    {"RateOfOneHertz", Wav(1, 1, 16, 1000, 1, 1000), 0, "at 1 Hz"},
    {"NotRiff", "not a sound\n", 0, "not a WAV file"},
    {"Empty", "", 0, "not a WAV file"},
    {"NoDataChunk", Wav(8000, 1, 8, 0).substr(0, 36), 0, "without its format and sound"},
    {"DataBeforeFormat", "RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd"s + Wav(8000, 1, 8, 4, 1, 4).substr(12), 0,
     "without its format and sound"},
    {"ShortFormatChunk", "RIFF\x10\0\0\0WAVEfmt \x04\0\0\0\x01\0\x01\0"s, 0, "damaged WAV format"},
    {"EndlessChunks", ManyChunks(100), 0, "without its format and sound"},
    // Judged by one format and decoded by the other, a small clip became gigabytes.
    {"TwoFormatChunks",
     Wav(8000, 1, 8, 8000, 1, 8000).substr(0, 36) + Wav(44100, 2, 16, 0).substr(12, 24) +
         Wav(8000, 1, 8, 8000, 1, 8000).substr(36),
     0, "more than one format chunk"},
};

class WavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderTest, ReadsTheLengthOrRefusesWithAReason) {
    const HeaderCase& c = GetParam();
    auto facts = kh::ParseWavHeader(c.bytes);
    const std::string why = facts.Message();
    if (!c.refusal) {
        ASSERT_TRUE(facts) << why;
        // Compared as doubles within a few units in the last place, as 0.1 has no exact binary
        // form.
        EXPECT_DOUBLE_EQ(facts->seconds, c.seconds);
    } else {
        EXPECT_FALSE(facts);
        // The table holds part of the reason, so the wording around it may change without breaking
        // the cases.
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Clips, WavHeaderTest, ::testing::ValuesIn(kHeaders),
                         [](const auto& p) { return std::string(p.param.name); });

// A FIFO swapped in for a clip is refused at once, not waited on for a writer.
TEST(WavHeader, AFifoIsRefusedWithoutBlocking) {
    TempSounds sounds;
    const auto fifo = sounds.dir / "sounds" / "fifo.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read on a thread of its own, so a read that blocks can be noticed here instead of hanging
    // the test.
    auto read = std::async(std::launch::async, [&] { return kh::ReadWavHeader(fifo).Message(); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        FAIL() << "reading the header of a FIFO blocked";
    }
    EXPECT_EQ(read.get(), "not a regular file");
}

// ---- no device

TEST(Silent, OpensSaysSoOnceAndEverythingWorks) {
    Game g;
    // This test needs a run in which no device opens, the Mixer tests one in which it does.
    ASSERT_EQ(dynamic_cast<kh::MixerAudio*>(g.audio), nullptr);
    const auto& log = g.engine.Log().All();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("audio: no sound device (")) << log[0];
    EXPECT_TRUE(log[0].ends_with("); the game runs silent")) << log[0];

    auto& music = g.Source("Music");
    music.Play();
    music.PlayOneShot({"tick.wav"}, 0.5f);
    music.SetVolume(0.1f);
    g.audio->Pause(true);
    g.audio->Pause(false);
    // Music loops, so it has no end to reach and must still count as playing after the pause.
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    g.Source("Effects").Play();
    EXPECT_TRUE(g.Source("Effects").IsPlaying());
    kh::Destroy(*kh::Scenes::FindActive("Effects"));
    g.engine.Frame(0.02f);
    EXPECT_EQ(log.size(), 1u);
}

TEST(Silent, AClipPlayedOnceLastsItsLengthAndWaitsWhilePaused) {
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    // The test's own clock, moved by hand. It is declared before the output because the output's
    // clock function refers to it.
    double now = 100;
    kh::SilentAudio audio(kContent + "/sounds", engine.Log(), [&now] { return now; });
    ASSERT_TRUE(engine.LoadScene("audio"));
    const auto& a = *kh::Scenes::FindActive("Effects")->GetComponent<kh::AudioSource>();
    const auto& b = *kh::Scenes::FindActive("Broken")->GetComponent<kh::AudioSource>();

    audio.Play(a, {"tick.wav"}, false, 1);
    now += 0.05;
    EXPECT_TRUE(audio.StillPlaying(a));
    audio.Pause(true);
    now += 10;
    EXPECT_TRUE(audio.StillPlaying(a)) << "time stands still while away";
    audio.Pause(false);
    EXPECT_TRUE(audio.StillPlaying(a));
    // Time away is not counted: 0.05 + 0.06 = 0.11 s, past the clip's 0.1 s.
    now += 0.06;
    EXPECT_FALSE(audio.StillPlaying(a)) << "0.1 s of sound is over";

    audio.Play(a, {"tick.wav"}, true, 1);
    // Fifty times the clip's length.
    now += 5;
    EXPECT_TRUE(audio.StillPlaying(a)) << "a loop goes on until stopped";
    audio.Release(a);
    EXPECT_FALSE(audio.StillPlaying(a));

    // Played twice to show that the failure is logged once, as with the mixer.
    for (int i = 0; i < 2; ++i) audio.Play(b, {"broken.wav"}, false, 1);
    EXPECT_FALSE(audio.StillPlaying(b)) << "what cannot be read has no length";
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_TRUE(engine.Log().All()[0].starts_with("audio: cannot load clip broken.wav"));
}

TEST(Silent, TheLengthComesFromTheHeaderAndTheLimitsHold) {
    TempSounds t;
    // 50 s declared over a hole: read whole, it would be 2.2 MB of zeros for nothing.
    t.Write("long.wav", Wav(22050, 1, 16, 22050 * 2 * 50), 44 + 22050 * 2 * 50);
    // The shift is done in the wider type for the file size; the header's 32-bit field can hold
    // 256 MiB as well.
    t.Write("huge.wav", Wav(22050, 1, 16, 256u << 20), 44 + (std::uintmax_t{256} << 20));
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}, kh::DesktopServices()};
    kh::CurrentEngine engineScope{engine};
    double now = 0;
    kh::SilentAudio audio((t.dir / "sounds").string(), engine.Log(), [&now] { return now; });
    ASSERT_TRUE(engine.LoadScene("audio"));
    const auto& a = *kh::Scenes::FindActive("Effects")->GetComponent<kh::AudioSource>();
    audio.Play(a, {"long.wav"}, false, 1);
    // Just short of and just past 50 s: 2205000 bytes at 44100 bytes a second, taken from the
    // declared size of the clip.
    now = 49.9;
    EXPECT_TRUE(audio.StillPlaying(a));
    now = 50.1;
    EXPECT_FALSE(audio.StillPlaying(a));
    audio.Play(a, {"huge.wav"}, false, 1);
    EXPECT_FALSE(audio.StillPlaying(a));
    // A single line, so long.wav was accepted: 50 s is under the 60 s limit and about 2.2 MB is
    // under the size limit.
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_EQ(engine.Log().All()[0],
              "audio: cannot load clip huge.wav (268435500 bytes is beyond the 8388608-byte limit for a clip)");
}

}  // namespace
