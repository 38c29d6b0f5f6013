/*
 * Runs the music and its settings window: the volume slider, the switch for the room's words and
 * the window's slide in and out. Start restores the player's saved choices into the controls, then
 * starts or stops the music by flag::MusicOff. Later changes through the slider and the switch are
 * saved at once through the player settings.
 */
#include "game/audio/BgmManager.h"

#include "game/audio/AudioManager.h"
#include "game/audio/PlayerSettings.h"
#include "game/state/FlagManager.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace game {

namespace {
constexpr float kWindowShownX = 0;
// Far enough to the left to take the window out of view; opening and closing move it only along x.
constexpr float kWindowHiddenX = -4500;
constexpr float kWindowSlideTime = 1;
constexpr int kWindowSound = 8;
// The switch's track: lit when the words are on.
constexpr kh::Color kSwitchOn{0.184f, 0.498f, 0.471f, 1}, kSwitchOff{0.54f, 0.52f, 0.58f, 1};
}  // namespace

void BgmManager::Start() {
    // The volume the player chose last, else the one the scene gave the music; the
    // slider starts there.
    if (const auto chosen = player::MusicVolume()) AudioSource_BGM->SetVolume(*chosen);
    // Setting the slider may run click_slider. The flag keeps that from saving the scene's own
    // volume as if the player had chosen it.
    starting_ = true;
    slider3->SetValue(AudioSource_BGM->volume);
    starting_ = false;
    ShowRoomWords(player::RoomWords());
    // The music is started or stopped on the shared instance, while the lines above work on this
    // object's own source and controls.
    BgmManager& bgm = Instance();
    if (FlagManager::Instance().Get(flag::MusicOff))
        bgm.BgmStop();
    else
        bgm.BgmPlay();
}

void BgmManager::BgmPlay() {
    AudioSource_BGM->Play();
}
void BgmManager::BgmStop() {
    AudioSource_BGM->Stop();
}
// Changes the volume for now only; click_slider is the one that also saves it.
void BgmManager::SetVolume(float vol) {
    AudioSource_BGM->SetVolume(vol);
}
void BgmManager::click_slider() {
    AudioSource_BGM->SetVolume(slider3->value);
    if (!starting_) player::SetMusicVolume(slider3->value);
}

// Flips the saved setting rather than anything on screen, so the stored choice decides the new
// state and the controls then follow it.
void BgmManager::SwitchRoomWords() {
    const bool on = !player::RoomWords();
    player::SetRoomWords(on);
    AudioManager::Instance().PlaySE(kWindowSound);
    ShowRoomWords(on);
}

// Only draws the state and saves nothing, so Start can call it too. Each of the four objects is
// optional, and one that is not set is skipped.
void BgmManager::ShowRoomWords(bool on) {
    if (kh::Object* track = wordsSwitch.Get())
        if (auto* image = track->GetComponent<kh::Image>()) image->color = on ? kSwitchOn : kSwitchOff;
    // The knob's travel is measured from the track's centre: a track 120 wide and a knob 40 wide
    // give (120 - 40) / 2 - 10 = 30, so x is 30 when on and -30 when off. Without a track the knob
    // sits at 0.
    if (kh::Object* knob = wordsKnob.Get()) {
        // To the right end when on, the left end when off, inside the track.
        const float travel = wordsSwitch ? (wordsSwitch->Size().x - knob->Size().x) / 2 - 10 : 0;
        kh::Vec3 at = knob->LocalPosition();
        at.x = on ? travel : -travel;
        knob->SetLocalPosition(at);
    }
    // The two labels are opposites, so one shows while the other is hidden.
    if (kh::Object* o = wordsOn.Get()) o->SetActive(on);
    if (kh::Object* o = wordsOff.Get()) o->SetActive(!on);
}

void BgmManager::OpenBgmWindow() {
    AudioManager::Instance().PlaySE(kWindowSound);
    // The target is a local position, so the window slides relative to its parent.
    kh::Tween::Slide(*BgmWindow, {.x = kWindowShownX, .time = kWindowSlideTime, .isLocal = true});
}

void BgmManager::CloseBgmWindow() {
    AudioManager::Instance().PlaySE(kWindowSound);
    kh::Tween::Slide(*BgmWindow, {.x = kWindowHiddenX, .time = kWindowSlideTime, .isLocal = true});
}

void BgmManager::Bind(kh::Registry& r) {
    r.Type<BgmManager>("BgmManager")
        .Field("BgmWindow", &BgmManager::BgmWindow)
        .Field("AudioSource_BGM", &BgmManager::AudioSource_BGM)
        .Field("slider3", &BgmManager::slider3)
        .Field("wordsSwitch", &BgmManager::wordsSwitch)
        .Field("wordsKnob", &BgmManager::wordsKnob)
        .Field("wordsOn", &BgmManager::wordsOn)
        .Field("wordsOff", &BgmManager::wordsOff)
        .Handler("BgmPlay", &BgmManager::BgmPlay)
        .Handler("BgmStop", &BgmManager::BgmStop)
        .Handler("SetVolume", &BgmManager::SetVolume)
        .Handler("click_slider", &BgmManager::click_slider)
        .Handler("OpenBgmWindow", &BgmManager::OpenBgmWindow)
        .Handler("CloseBgmWindow", &BgmManager::CloseBgmWindow)
        .Handler("SwitchRoomWords", &BgmManager::SwitchRoomWords);
}

}  // namespace game
