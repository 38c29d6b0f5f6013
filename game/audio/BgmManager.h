#pragma once
// The music of the scene that holds it: starts with the scene unless the music is
// switched off, and a music window whose slider sets the volume.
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

    void BgmPlay();
    void BgmStop();
    void SetVolume(float vol);
    void click_slider();
    void OpenBgmWindow();
    void CloseBgmWindow();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
};

}  // namespace game
