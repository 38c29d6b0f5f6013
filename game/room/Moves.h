#pragma once
// The room controller: the view and page operations, navigation, pickups and uses
// bound to the room's hotspots.
#include <array>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace room {
struct Script;
}

class Moves : public kh::Component {
public:
    kh::Ref<kh::Object> PanelRooms;
    kh::Ref<kh::Object> PanelItems;
    // The selection frames of items 1..10, the same objects the item bar shows.
    kh::Ref<kh::Object> Waku1, Waku2, Waku3, Waku4, Waku5, Waku6, Waku7, Waku8, Waku9, Waku10;

    void ShowView(int view);
    void ShowPage(int item, int page);
    // Saves the progress and nothing else.
    void Save();
    // The way out of the room: fade to the ending, then this controller goes.
    void GameEnding1();

    // Runs one navigation, pickup or use table.
    void Run(const room::Script& script);

    static void Bind(kh::Registry& r);

private:
    std::array<const kh::Ref<kh::Object>*, 10> Frames() const;
};
