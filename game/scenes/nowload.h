#pragma once
// Hides the loading image "NowLoading" once the scene has run for Del_time seconds.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The loading picture, hidden after a delay.
class nowload : public kh::Component {
public:
    float Del_time = 0;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    kh::Ref<kh::Object> loadingImg;
    float time = 0;
    bool hidden = false;
};

}  // namespace game
