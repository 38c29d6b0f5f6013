#pragma once
// The music of the scene that holds it: starts with the scene unless the music is
// switched off, and a music window whose slider sets the volume and whose switch
// turns the room's words on and off; both are kept in the store (PlayerSettings).
#include "game/state/SceneSingleton.h"
#include "platform/Audio.h"
#include "platform/Ui.h"

namespace game {

// The scene's music and the music window's volume slider.
class BgmManager : public SceneSingleton<BgmManager> {
public:
    kh::Ref<kh::Object> BgmWindow;
    kh::Ref<kh::AudioSource> AudioSource_BGM;
    kh::Ref<kh::Slider> slider3;
    // The room's words switch (optional): its track (an Image, tapped to switch), its
    // knob, and the words "On" and "Off", of which the one that holds is shown.
    kh::Ref<kh::Object> wordsSwitch;
    kh::Ref<kh::Object> wordsKnob;
    kh::Ref<kh::Object> wordsOn;
    kh::Ref<kh::Object> wordsOff;

    void BgmPlay();
    void BgmStop();
    void SetVolume(float vol);
    void click_slider();
    void OpenBgmWindow();
    void CloseBgmWindow();
    void SwitchRoomWords();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;

private:
    void ShowRoomWords(bool on);
    // The slider set at the start is not the player's choice: nothing is stored.
    bool starting_ = false;
};

}  // namespace game
