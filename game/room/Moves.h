#pragma once
// The room controller: the view and page operations, navigation, pickups and uses
// bound to the room's hotspots.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

class Moves : public kh::Component {
public:
    kh::Ref<kh::Object> PanelRooms;
    kh::Ref<kh::Object> PanelItems;

    void ShowView(int view);
    void ShowPage(int item, int page);
    // Saves the progress and nothing else.
    void Save();
    // The way out of the room: fade to the ending, then this controller goes.
    void GameEnding1();

    static void Bind(kh::Registry& r);
};
