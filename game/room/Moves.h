#pragma once
// The room controller: the view and page operations, navigation, pickups and uses
// bound to the room's hotspots.
#include "game/room/ItemFrames.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

namespace room {
struct Script;
}

// The room controller: views, pages, pickups and item uses. Its selection frames
// are the same objects the item bar shows.
class Moves : public kh::Component, public ItemFrames {
public:
    kh::Ref<kh::Object> PanelRooms;
    kh::Ref<kh::Object> PanelItems;

    void ShowView(int view);
    void ShowPage(int item, int page);
    // Saves the progress and nothing else.
    void Save();
    // The way out of the room: fade to the ending, then this controller goes.
    void GameEnding1();

    // Runs one navigation, pickup or use table.
    void Run(const room::Script& script);

    static void Bind(kh::Registry& r);

    // Leaves the close-up shown as its back button does; false when the view shown has none.
    bool BackFromCloseUp();

protected:
    void Start() override;
};

}  // namespace game
