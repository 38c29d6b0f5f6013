#pragma once
// The two consent flags: the consent screen was completed, and the player accepted
// non-personalised advertising.
#include "game/state/FlagIndex.h"
#include "game/state/FlagStoreComponent.h"

namespace game {

// The consent flags, one store for the whole app.
class GdManager : public FlagStoreComponent<GdManager, gdflag::kCount> {
public:
    static constexpr const char* kKeyPrefix = "gd";
    static void Bind(kh::Registry& r) { r.Type<GdManager>("GdManager").Field("flags", &GdManager::flags); }
};

}  // namespace game
