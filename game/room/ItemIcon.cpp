/*
 * Sets two icons from the flags: item 3's is only switched off, while item 10's is written both
 * ways because its form can change back.
 */
#include "game/room/ItemIcon.h"

#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"

namespace game {

void ItemIcon::ITEM03_1() {
    if (FlagManager::Instance().Get(flag::Item3PieceA) && FlagManager::Instance().Get(flag::Item3PieceB))
        Icon3_1->SetActive(false);
}

void ItemIcon::ITEM10_1() {
    Icon10_1->SetActive(!FlagManager::Instance().Get(flag::Item10SecondForm));
}

void ItemIcon::Bind(kh::Registry& r) {
    r.Type<ItemIcon>("ItemIcon").Field("Icon3_1", &ItemIcon::Icon3_1).Field("Icon10_1", &ItemIcon::Icon10_1);
}

}  // namespace game
