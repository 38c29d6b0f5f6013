#pragma once
// After box 2 opens: the three bed pieces go one after another, then the room
// shows the view behind them.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The bed pieces going one by one after box 2 opens.
class LumoAnime1 : public kh::Component {
public:
    kh::Ref<kh::Object> PanelRooms;
    kh::Ref<kh::Object> bed1, bed2, bed3;

    void Anime1();
    void mo1() { bed1->SetActive(false); }
    void mo2() { bed2->SetActive(false); }
    void mo3() { bed3->SetActive(false); }
    void mo4();

    static void Bind(kh::Registry& r);
};

}  // namespace game
