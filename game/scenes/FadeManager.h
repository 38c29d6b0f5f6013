#pragma once
// The one way the game changes scenes: fade to black over an interval, load the
// scene, fade back in over the same interval. The fader outlives scene loads, so a
// transition one scene starts finishes in the next.
#include <memory>
#include <string>

#include "game/state/SceneSingleton.h"
#include "platform/Gui.h"
#include "platform/Routine.h"

namespace game {

// The scene changer: fade out, load, fade in.
class FadeManager : public SceneSingleton<FadeManager> {
public:
    // Starts a transition on the fader itself (the caller's scene is about to go);
    // its first step runs before this returns. There is no guard against a running
    // transition: two run side by side.
    void LoadLevel(std::string scene, float interval);

    // What the GUI pass draws from; read by tests.
    float FadeAlpha() const { return fadeAlpha; }
    bool IsFading() const { return isFading; }
    const kh::Texture2D* BlackTexture() const { return blackTexture.get(); }

    static void Bind(kh::Registry& r);

protected:
    void Awake() override;
    void OnGUI() override;

private:
    kh::Routine TransScene(std::string scene, float interval);

    std::unique_ptr<kh::Texture2D> blackTexture;
    float fadeAlpha = 0;
    bool isFading = false;
};

}  // namespace game
