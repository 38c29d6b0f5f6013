#pragma once
// The 256 progress flags of the room, shared by every scene for the life of the app.
#include "game/state/FlagIndex.h"
#include "game/state/FlagStoreComponent.h"

namespace game {

// The room's progress flags, one store for the whole app.
class FlagManager : public FlagStoreComponent<FlagManager, flag::kCount> {
public:
    static constexpr const char* kKeyPrefix = "flag";
    // True once the room has run in this process: only then do the flags in memory
    // belong to a game the title may go back to. Never saved.
    bool inPlay = false;
    static void Bind(kh::Registry& r) { r.Type<FlagManager>("FlagManager").Field("flags", &FlagManager::flags); }
};

}  // namespace game
