/*
 * Keeps the selected flags and the frames in step by writing both at each change, since neither is
 * derived from the other. Starting the room and closing the close-up clear all ten; a tap changes
 * them only for an item in hand. The item openers and uses read these flags to decide what may
 * happen.
 */
#include "game/room/ItemWaku.h"

#include <cstdio>
#include <string>

#include "game/audio/AudioManager.h"
#include "game/room/Panels.h"
#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"

namespace game {

namespace {

constexpr int kBarSound = 8;

struct Slot {
    int item;
    // -1: this slot is silent.
    int sound;
};
// Slot 1 plays nothing; the other nine play the bar's sound before the change.
constexpr Slot kSlots[] = {{1, -1},        {2, kBarSound}, {3, kBarSound}, {4, kBarSound}, {5, kBarSound},
                           {6, kBarSound}, {7, kBarSound}, {8, kBarSound}, {9, kBarSound}, {10, kBarSound}};

bool Flag(int i) {
    return FlagManager::Instance().Get(i);
}
void SetFlag(int i, bool v) {
    FlagManager::Instance().Set(i, v);
}

}  // namespace

void ItemWaku::Start() {
    // No selection survives a start of the room, also not one that was saved.
    for (int n = 1; n <= 10; ++n) Frame(n)->SetActive(false);
    for (int n = 1; n <= 10; ++n) SetFlag(flag::Selected(n), false);
}

void ItemWaku::TapSlot(int item) {
    const Slot& slot = kSlots[item - 1];
    const bool selected = Flag(flag::Selected(item));
    // A slot whose item is not held, or is used up, ignores the tap: no sound, and another item's
    // selection stays.
    if (!Flag(flag::Held(item)) || Flag(flag::UsedUp(item))) return;
    if (slot.sound >= 0) AudioManager::Instance().PlaySE(slot.sound);
    if (selected)
        Deselect(item);
    else
        Select(item);
}

void ItemWaku::Select(int item) {
    // One comparison over all ten also clears the earlier selection: with item 3 selected, a tap
    // on 5 leaves only flag 5 and frame 5 on.
    for (int n = 1; n <= 10; ++n) SetFlag(flag::Selected(n), n == item);
    for (int n = 1; n <= 10; ++n) Frame(n)->SetActive(n == item);
}

void ItemWaku::Deselect(int item) {
    SetFlag(flag::Selected(item), false);
    Frame(item)->SetActive(false);
}

void ItemWaku::ITEM_CLOSE() {
    AudioManager::Instance().PlaySE(kBarSound);
    PanelItems->SetLocalPosition({Panels::kClosedPageX, 0, 0});
    for (int n = 1; n <= 10; ++n) SetFlag(flag::Selected(n), false);
    for (int n = 1; n <= 10; ++n) Frame(n)->SetActive(false);
}

void ItemWaku::Bind(kh::Registry& r) {
    auto type = r.Type<ItemWaku>("ItemWaku");
    ItemFrames::Register(type);
    type.Field("PanelItems", &ItemWaku::PanelItems).Handler("ITEM_CLOSE", &ItemWaku::ITEM_CLOSE);
    for (const Slot& s : kSlots) {
        char name[16];
        // Two-digit padding gives ITEM01waku and ITEM10waku, ten characters each, which fit the
        // buffer with their terminator.
        std::snprintf(name, sizeof name, "ITEM%02dwaku", s.item);
        type.Handler(name, &ItemWaku::TapSlot, s.item);
    }
}

}  // namespace game
