/*
 * Polls the held and used-up flags of items 1 to 10 and writes the result to each icon whether or
 * not it changed, so a visibility set elsewhere lasts only until the next update.
 */
#include "game/room/IconShowDel.h"

#include <string>

#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"

namespace game {

namespace {
// Entry n - 1 is item n's icon; updating and registering both index it this way.
constexpr kh::Ref<kh::Object> IconShowDel::*kIcons[] = {
    &IconShowDel::Item1, &IconShowDel::Item2, &IconShowDel::Item3, &IconShowDel::Item4, &IconShowDel::Item5,
    &IconShowDel::Item6, &IconShowDel::Item7, &IconShowDel::Item8, &IconShowDel::Item9, &IconShowDel::Item10};
}  // namespace

void IconShowDel::Update() {
    for (int n = 1; n <= 10; ++n) IconSD(n);
}

void IconShowDel::IconSD(int item) {
    // Each read goes through the lookup: a reset or a new game replaces the store.
    bool shown =
        FlagManager::Instance().Get(flag::Held(item)) && !FlagManager::Instance().Get(flag::UsedUp(item));
    (this->*kIcons[item - 1])->SetActive(shown);
}

void IconShowDel::Bind(kh::Registry& r) {
    auto type = r.Type<IconShowDel>("IconShowDel");
    for (int n = 1; n <= 10; ++n) type.Field("Item" + std::to_string(n), kIcons[n - 1]);
}

}  // namespace game
