#pragma once
// The title screen: new game, continue (when a save exists), back into the room
// (when a game is in memory), the privacy policy, and the network notice.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The title screen and its buttons.
class MovesTitle : public kh::Component {
public:
    kh::Ref<kh::Object> NetworkWindow;
    // Offered only when they lead somewhere: Continue when a save exists, Resume
    // when a game is in memory. Going back to an empty room and saving there would
    // overwrite the real save.
    kh::Ref<kh::Object> ContinueButton;
    kh::Ref<kh::Object> ResumeButton;

    void NewScene();
    void LoadScene();
    void StartScene();
    void PrivacyPolicyPUSH();

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    void Load();
    static bool SaveExists();
    static bool GameInMemory();
};

}  // namespace game
