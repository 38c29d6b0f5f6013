#include "game/audio/BgmManager.h"

#include "game/audio/AudioManager.h"
#include "game/state/FlagManager.h"
#include "platform/Tween.h"

namespace game {

namespace {
constexpr float kWindowShownX = 0;
constexpr float kWindowHiddenX = -4500;
constexpr float kWindowSlideTime = 1;
constexpr int kWindowSound = 8;
}  // namespace

void BgmManager::Start() {
    // The slider starts at the volume the scene gave the music.
    slider3->SetValue(AudioSource_BGM->volume);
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
void BgmManager::SetVolume(float vol) {
    AudioSource_BGM->SetVolume(vol);
}
void BgmManager::click_slider() {
    AudioSource_BGM->SetVolume(slider3->value);
}

void BgmManager::OpenBgmWindow() {
    AudioManager::Instance().PlaySE(kWindowSound);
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
        .Handler("BgmPlay", &BgmManager::BgmPlay)
        .Handler("BgmStop", &BgmManager::BgmStop)
        .Handler("SetVolume", &BgmManager::SetVolume)
        .Handler("click_slider", &BgmManager::click_slider)
        .Handler("OpenBgmWindow", &BgmManager::OpenBgmWindow)
        .Handler("CloseBgmWindow", &BgmManager::CloseBgmWindow);
}

}  // namespace game
