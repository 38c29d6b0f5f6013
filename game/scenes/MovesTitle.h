#pragma once
// The title screen: new game, continue, back into the room with the flags held in
// memory, the privacy policy, and the network notice.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

class MovesTitle : public kh::Component {
public:
    kh::Ref<kh::Object> NetworkWindow;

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
};
