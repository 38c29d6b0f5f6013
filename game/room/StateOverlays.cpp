/*
 * Parses the conditions once in Start, then tests them against the current flags in every Update
 * and switches the overlay of the same index. Update relies on Validate for equally long lists and
 * for overlays that are all present.
 */
#include "game/room/StateOverlays.h"

#include "game/state/FlagManager.h"

namespace game {

void StateOverlays::Start() {
    conditions_.resize(when.size());
    // Each was read when the scene loaded (Validate).
    for (std::size_t i = 0; i < when.size(); ++i) conditions_[i] = FlagCondition::Parse(when[i]).value_or({});
    // Sets the overlays at once instead of leaving them as the scene has them until the next
    // Update.
    Update();
}

void StateOverlays::Update() {
    const auto& flags = FlagManager::Instance().flags;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const bool show = conditions_[i].Holds(flags);
        if (overlays[i]->ActiveSelf() != show) overlays[i]->SetActive(show);
    }
}

kh::Status StateOverlays::Validate() const {
    if (overlays.size() != when.size()) return kh::Error{"", "overlays and when need the same number of entries"};
    for (std::size_t i = 0; i < overlays.size(); ++i)
        if (!overlays[i]) return kh::Error{"", "overlay " + std::to_string(i + 1) + " is missing"};
    for (const std::string& w : when)
        if (auto c = FlagCondition::Parse(w); !c) return c.error();
    return {};
}

void StateOverlays::Bind(kh::Registry& r) {
    r.Type<StateOverlays>("StateOverlays").Field("overlays", &StateOverlays::overlays).Field("when", &StateOverlays::when);
}

}  // namespace game
