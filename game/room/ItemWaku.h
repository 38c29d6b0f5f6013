#pragma once
// The item bar's selection: a tap on a slot selects or deselects that item, at most
// one item is selected, and the selected one wears a frame. Also the close control
// of the close-up view.
#include "game/room/ItemFrames.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The item bar's slots and selection frames, and the close-up's close button.
class ItemWaku : public kh::Component, public ItemFrames {
public:
    kh::Ref<kh::Object> PanelItems;

    // A tap on bar slot n (ITEM01waku ... ITEM10waku).
    void TapSlot(int item);
    void ITEM_CLOSE();

    static void Bind(kh::Registry& r);

protected:
    void Start() override;

private:
    // ITEMnnwakuON / ITEMnnwakuOFF.
    void Select(int item);
    void Deselect(int item);
};

}  // namespace game
