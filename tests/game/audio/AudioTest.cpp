// Sound effects, music, the music window and the audio engine pieces they use.
#include <gtest/gtest.h>

#include "engine/AudioOutput.h"
#include "game/audio/BgmManager.h"
#include "game/state/FlagManager.h"
#include "platform/Audio.h"
#include "platform/Ui.h"
#include "tests/game/room/RoomScene.h"

using namespace game;

namespace {

using Op = kh::RecordingAudio::Op;

// Casting to a reference throws if the room runs on some other audio output, so a wrong setup
// fails at this point and not in a later comparison.
kh::RecordingAudio& Output(Room& room) {
    return dynamic_cast<kh::RecordingAudio&>(room.Engine().Audio());
}
// The path must name an object that carries an AudioSource, since the pointer is dereferenced
// without a check.
kh::AudioSource& Source(Room& room, const std::string& path) {
    return *room.Obj(path).GetComponent<kh::AudioSource>();
}

TEST(SoundEffects, PlayAsOneShotsOverTheManagersSource) {
    Room room;
    auto& se = Source(room, "Audio");
    // Drops whatever the scene's start recorded, so that events 0 to 2 below are the three
    // effects.
    Output(room).Clear();
    room.Call("Lumobox2Answer.PushBotton1");
    room.Call("Se_go.Sego");
    room.Call("Se_go2.Sego2");
    EXPECT_EQ(room.Sounds(), (std::vector<int>{3, 3, 24})) << "Se_go with noSE 3 sounds like a digit";
    const auto& events = Output(room).Events();
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events) {
        EXPECT_EQ(e.op, Op::OneShot);
        EXPECT_EQ(e.source, &se);
    }
    EXPECT_EQ(events[0].clip, "se03.wav");
    EXPECT_EQ(events[2].clip, "se24.wav");
    EXPECT_FALSE(se.IsPlaying()) << "a one-shot leaves the source's own clip alone";
}

TEST(SoundEffects, NothingPlaysWithoutAClipOrWithEffectsOff) {
    Room room;
    auto& audio = AudioManager::Instance();
    // Leaves number 6 inside the list but without a clip, a different case from a number outside
    // it.
    audio.clip[6] = {};
    // 6 is the emptied entry. The last clip is number 24, so 25 is the first past the end; -1 and
    // 1000 lie outside on either side.
    for (int n : {6, 25, -1, 1000}) audio.PlaySE(n);
    EXPECT_TRUE(room.Sounds().empty());
    audio.se = false;
    room.Call("Moves.Idou08lumo");
    EXPECT_TRUE(room.Sounds().empty());
    EXPECT_TRUE(room.Flags()[110]) << "the handler goes on with its other steps";
}

TEST(SoundEffects, OneManagerLivesAcrossSceneLoads) {
    Room room;
    AudioManager* first = &AudioManager::Instance();
    // Loading the same scene again brings its own manager along. The first one has to win, and the
    // single 11 below shows that the effect is not played twice.
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    room.Frame();
    EXPECT_EQ(&AudioManager::Instance(), first);
    room.Call("Moves.Idou04lumo");
    EXPECT_EQ(room.Sounds(), std::vector<int>{11});
    EXPECT_TRUE(room.Log().empty());
}

TEST(SoundEffects, AFaultyClipListIsRefusedAtLoad) {
    Room room;
    std::string error;
    EXPECT_NE(error = room.Engine().LoadScene("short_clips").Message(), "");
    EXPECT_NE(error.find("clip lists 24 clips"), std::string::npos) << error;
    EXPECT_NE(error = room.Engine().LoadScene("stray_source").Message(), "");
    // The source has to sit with the manager because the manager is kept across scene loads, and a
    // source elsewhere would go with its scene.
    EXPECT_NE(error.find("AudioSource_SE must be on the manager's object"), std::string::npos) << error;
    EXPECT_EQ(room.Engine().CurrentScene(), "room") << "a refused scene changes nothing";
    EXPECT_EQ(room.Log().size(), 2u) << "each refusal is logged";
}

TEST(Music, StartsWithTheSceneUnlessSwitchedOff) {
    Room room;
    EXPECT_TRUE(Source(room, "Room/Music").IsPlaying());
    EXPECT_FLOAT_EQ(room.Obj("Room/Music/BgmWindow/Slider3").GetComponent<kh::Slider>()->value, 0.8f);

    // Flag 149 means the music is off. It is set before the reload because the scene's start is
    // what reads it.
    room.SetFlags({149});
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    room.Frame();
    EXPECT_FALSE(Source(room, "Room/Music").IsPlaying());
    EXPECT_FLOAT_EQ(room.Obj("Room/Music/BgmWindow/Slider3").GetComponent<kh::Slider>()->value, 0.8f)
        << "the slider still shows the scene's volume";
    EXPECT_TRUE(Source(room, "Room/Water").IsPlaying()) << "the water sound is the scene's own setting";
}

// The volume the player chose is kept in the store under its own key, and the next
// start of the scene plays at it; the scene's own volume until one was chosen. It is
// a setting, not progress: no flag is written and nothing becomes unsaved.
TEST(Music, TheSliderSetsTheVolumeAndTheStoreKeepsIt) {
    Room room;
    auto slider = [&] { return room.Obj("Room/Music/BgmWindow/Slider3").GetComponent<kh::Slider>(); };
    auto& prefs = room.Engine().Prefs();
    EXPECT_FALSE(prefs.HasKey("musicVolume")) << "the scene's volume is not the player's choice";
    // Moved through queued input, so the change happens inside a frame, as a player's drag would.
    room.Engine().QueueInput([&] { slider()->SetValue(0.3f); });
    room.Frame();
    EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, 0.3f);
    // The volume is stored as whole thousandths, so 0.3 becomes 300. The default of -1 would show
    // that the key is missing.
    EXPECT_EQ(prefs.GetInt("musicVolume", -1), 300);
    ASSERT_TRUE(room.Engine().LoadScene("room"));
    room.Frame();
    EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, 0.3f);
    EXPECT_FLOAT_EQ(slider()->value, 0.3f);
    for (const auto& [key, value] : prefs.All()) EXPECT_EQ(key, "musicVolume") << "only the setting is written";
    EXPECT_FALSE(room.Find<FlagManager>().Unsaved());
    BgmManager::Instance().SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, 0.5f);

    // Whatever the file holds, the music plays at a volume.
    for (const auto& [stored, volume] : {std::pair{-40, 0.0f}, std::pair{123456, 1.0f}}) {
        // Read back as thousandths and held between 0 and 1: -40 would be -0.04 and plays at 0,
        // 123456 would be 123.456 and plays at 1.
        prefs.SetInt("musicVolume", stored);
        ASSERT_TRUE(room.Engine().LoadScene("room"));
        room.Frame();
        EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, volume) << stored;
    }
}

TEST(Music, TheWindowSlidesAndACloseTakesOverMidway) {
    Room room;
    // The closed window stands at x = -4500 and slides towards 0, so a position strictly between
    // the two proves that it is still moving.
    auto& window = room.Obj("Room/Music/BgmWindow");
    room.Call("BgmManager.OpenBgmWindow");
    room.Wait(0.25);
    float midway = window.LocalPosition().x;
    EXPECT_GT(midway, -4500);
    EXPECT_LT(midway, 0);
    room.Call("BgmManager.CloseBgmWindow");
    EXPECT_EQ(room.Sounds(), (std::vector<int>{8, 8}));
    EXPECT_LT(window.LocalPosition().x, midway) << "moves on from where it stood";
    EXPECT_GT(window.LocalPosition().x, -4500);
    room.Wait(1);
    // An exact comparison: the slide must end on its target itself and not merely near it, or
    // repeated use could leave the window off its place.
    EXPECT_EQ(window.LocalPosition().x, -4500);
}

TEST(Music, WaterStartsAndStops) {
    Room room;
    room.Call("SEmizu.BgmStop");
    EXPECT_FALSE(Source(room, "Room/Water").IsPlaying());
    room.Call("SEmizu.BgmPlay");
    EXPECT_TRUE(Source(room, "Room/Water").IsPlaying());
}

TEST(Music, TheEndingPlaysByTheMusicFlag) {
    for (bool off : {false, true}) {
        Room room;
        // Set in the room and read by the ending, so the flag has to survive the change of scene.
        room.Flags()[149] = off;
        ASSERT_TRUE(room.Engine().LoadScene("ending"));
        room.Frame();
        EXPECT_EQ(Source(room, "Ending").IsPlaying(), !off);
    }
}

TEST(Slider, ClampsAndReportsOnlyChanges) {
    Room room;
    auto* slider = room.Obj("Room/Music/BgmWindow/Slider3").GetComponent<kh::Slider>();
    // 7 is held to the maximum of 1. That still differs from the scene's 0.8, so the change is
    // reported and reaches the music.
    room.Engine().QueueInput([slider] { slider->SetValue(7); });
    room.Frame();
    EXPECT_FLOAT_EQ(slider->value, 1);
    EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, 1);
    // Moves the volume without the slider knowing. If setting the slider to its present value
    // still made a call, the music would jump back to 1.
    Source(room, "Room/Music").SetVolume(0.2f);
    room.Engine().QueueInput([slider] { slider->SetValue(1); });  // unchanged: no call
    room.Frame();
    EXPECT_FLOAT_EQ(Source(room, "Room/Music").volume, 0.2f);

    kh::Slider bad;
    // A range whose maximum lies below its minimum leaves no value to clamp to, so validation must
    // refuse it.
    bad.minValue = 2;
    bad.maxValue = 1;
    EXPECT_FALSE(bad.Validate());
}

}  // namespace
