#pragma once
// The 256 progress flags of the room, shared by every scene for the life of the app.
#include <vector>

#include "game/state/FlagIndex.h"
#include "game/state/SceneSingleton.h"

class FlagManager : public SceneSingleton<FlagManager> {
public:
    std::vector<bool> flags = std::vector<bool>(flag::kCount, false);

    void ResetFlags();
    // Durable when it returns true; see FlagStore::Save.
    bool SaveFlags();
    void LoadFlags();

    static void Bind(kh::Registry& r);

protected:
    void Awake() override { KeepFirst(Duplicate::DestroyObject); }
};
