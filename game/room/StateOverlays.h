#pragma once
// Pictures laid over the wider views that show what a close-up changed (the clock's
// hand once fitted, a box's lid once it stood open): each is shown exactly while its
// condition on the flags holds (see FlagCondition).
#include <string>
#include <vector>

#include "game/room/FlagCondition.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The pictures that show a close-up's change on the wider views.
class StateOverlays : public kh::Component {
public:
    std::vector<kh::Ref<kh::Object>> overlays;
    std::vector<std::string> when;  // one condition per overlay

    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<FlagCondition> conditions_;
};

}  // namespace game
