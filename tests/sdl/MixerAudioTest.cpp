// Sound through SDL2_mixer on SDL's dummy device (it plays in real time without
// hardware), and the silent output a machine without any device falls back to.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/SilentAudio.h"
#include "platform/Audio.h"
#include "platform/Runtime.h"

namespace {

const std::string kContent = KEYHOLE_TEST_FIXTURES "/audio";

// Music loops tune.wav (1 s) at 0.8, Effects plays tick.wav (0.1 s) once, Broken's clip is no WAV.
struct Game {
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}};
    // The engine owns the output; this pointer is valid as long as `engine` lives.
    kh::PausableAudio* audio = nullptr;

    Game() {
        auto output = kh::MixerAudio::Open(kContent, engine.Log());
        // Taken before the move below, which leaves `output` empty.
        audio = output.get();
        engine.SetAudioOutput(std::move(output));
        std::string error;
        EXPECT_TRUE(engine.LoadScene("audio", &error)) << error;
    }
    kh::AudioSource& Source(const char* name) { return *kh::Scenes::FindActive(name)->GetComponent<kh::AudioSource>(); }
    // Throws std::bad_cast when the output is not the mixer, as on a machine without a device.
    kh::MixerAudio& Mixer() { return dynamic_cast<kh::MixerAudio&>(*audio); }
    int Channel(const char* name) { return Mixer().ChannelOf(Source(name)); }
};

// Waits, in real time, until the dummy device has played a clip through.
bool EndsWithin(const kh::AudioSource& s, double seconds) {
    // The device plays in real time, so engine frames would not bring the end nearer. The limit
    // keeps a clip that never ends from hanging the test.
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
    // Falling back to silence logs a line, so an empty log also shows that the device was opened.
    ASSERT_TRUE(g.engine.Log().All().empty()) << g.engine.Log().All().front();
    auto& music = g.Source("Music");
    auto& effects = g.Source("Effects");
    music.Play();
    effects.Play();
    const int m = g.Channel("Music"), e = g.Channel("Effects");
    ASSERT_GE(m, 0);
    ASSERT_GE(e, 0);
    EXPECT_NE(m, e);
    // A volume of -1 asks without changing anything. Full is 128, and 0.8 x 128 = 102.4 is cut to
    // 102.
    EXPECT_EQ(Mix_Volume(m, -1), 102) << "0.8 of full";
    EXPECT_TRUE(effects.IsPlaying()) << "just started";

    EXPECT_TRUE(EndsWithin(effects, 3)) << "a clip played once ends";
    EXPECT_TRUE(Mix_Playing(m)) << "the looped music plays on past its 1 s clip";

    // Play again starts over on the same channel rather than adding a second sound.
    music.Play();
    EXPECT_EQ(g.Channel("Music"), m);
    // Channel -1 counts all that are playing: the tick has ended, so only the music is left.
    EXPECT_EQ(Mix_Playing(-1), 1);

    music.SetVolume(0.25f);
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
    const int m = g.Channel("Music");
    // The chunk now on the music's channel, kept to show later that no shot has taken its place.
    Mix_Chunk* tune = Mix_GetChunk(m);
    // More shots at once than the mixer starts with channels for.
    const int shots = g.Mixer().Channels() + 8;
    for (int i = 0; i < shots; ++i) music.PlayOneShot({"tick.wav"}, 0.5f);
    // Each shot plus the music. The shots last 0.1 s and are started in one go, so they are
    // counted before the first is over.
    EXPECT_EQ(Mix_Playing(-1), shots + 1);
    EXPECT_EQ(Mix_GetChunk(m), tune) << "the source's own clip is not replaced";
    EXPECT_TRUE(music.IsPlaying());
    // The first shot is expected on the lowest free channel, which is 0 unless the music has it.
    int shotChannel = m == 0 ? 1 : 0;
    // 0.8 x 0.5 x 128 = 51.2, cut to 51.
    EXPECT_EQ(Mix_Volume(shotChannel, -1), 51) << "source volume 0.8 x scale 0.5";
    // A source that starts its own clip now gets a channel no shot is on.
    g.Source("Effects").Play();
    const int e = g.Channel("Effects");
    // One more than before: had the clip taken over a shot's channel, the count would have stayed
    // the same.
    EXPECT_EQ(Mix_Playing(-1), shots + 2);
    EXPECT_NE(Mix_GetChunk(e), tune);
}

TEST(Mixer, ReleasePauseAndBrokenClips) {
    Game g;
    auto& music = g.Source("Music");
    music.Play();
    const int m = g.Channel("Music");

    g.audio->Pause(true);
    music.PlayOneShot({"tick.wav"});
    // The two are the music, paused by the call, and the shot begun after it.
    EXPECT_EQ(Mix_Paused(-1), 2) << "a shot started while away waits with the rest";
    g.audio->Pause(false);
    EXPECT_EQ(Mix_Paused(-1), 0);

    auto& broken = g.Source("Broken");
    broken.Play();
    broken.Play();
    // Third try with the same unreadable clip, as a shot this time; the log must still hold a
    // single line.
    broken.PlayOneShot(broken.clip);
    EXPECT_FALSE(broken.IsPlaying());
    ASSERT_EQ(g.engine.Log().All().size(), 1u) << "told once";
    EXPECT_TRUE(g.engine.Log().All()[0].starts_with("audio: cannot load clip broken.wav"));

    kh::Destroy(*kh::Scenes::FindActive("Music"));
    // The frame lets the engine carry out the destruction and release the source's sound.
    g.engine.Frame(0.02f);
    EXPECT_FALSE(Mix_Playing(m)) << "a destroyed source falls silent";
    // Its channel is free again: shots may use it.
    for (int i = 0, n = g.Mixer().Channels(); i < n; ++i) g.Source("Effects").PlayOneShot({"tick.wav"});
    // As many shots as there are channels fill them all, so the music's old one must be among
    // them.
    EXPECT_TRUE(Mix_Playing(m));
}

// ---- no device

TEST(Silent, OpensSaysSoOnceAndEverythingWorks) {
    Game g;
    // Expects a machine or set-up where no device can be opened; the cast gives null because the
    // output is of another class.
    ASSERT_EQ(dynamic_cast<kh::MixerAudio*>(g.audio), nullptr);
    // A reference, so the last check also counts lines added by everything done in between.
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
    kh::Engine engine{kh::EngineOptions{.contentDir = kContent}};
    // The output reads this variable through the function it is given, so time passes only where
    // the test adds to it.
    double now = 100;
    kh::SilentAudio audio(kContent + "/sounds", engine.Log(), [&now] { return now; });
    ASSERT_TRUE(engine.LoadScene("audio"));
    // The sources serve only to tell sounds apart here; the calls go straight to `audio`, past the
    // engine's own output.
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
    now += 0.06;
    // 0.05 s before the pause and 0.06 s after it make 0.11 s, more than the clip's 0.1 s; the 10
    // s in between do not count.
    EXPECT_FALSE(audio.StillPlaying(a)) << "0.1 s of sound is over";

    audio.Play(a, {"tick.wav"}, true, 1);
    now += 5;
    EXPECT_TRUE(audio.StillPlaying(a)) << "a loop goes on until stopped";
    audio.Release(a);
    EXPECT_FALSE(audio.StillPlaying(a));

    // Played twice to show that the same unreadable clip is logged once.
    for (int i = 0; i < 2; ++i) audio.Play(b, {"broken.wav"}, false, 1);
    EXPECT_FALSE(audio.StillPlaying(b)) << "what cannot be read has no length";
    ASSERT_EQ(engine.Log().All().size(), 1u);
    EXPECT_TRUE(engine.Log().All()[0].starts_with("audio: cannot load clip broken.wav"));
}

}  // namespace
