#pragma once
// The two consent flags: the consent screen was completed, and the player accepted
// non-personalised advertising.
#include <vector>

#include "game/state/FlagIndex.h"
#include "game/state/SceneSingleton.h"

class GdManager : public SceneSingleton<GdManager> {
public:
    std::vector<bool> flags = std::vector<bool>(gdflag::kCount, false);

    void ResetFlags();
    bool SaveFlags();
    void LoadFlags();

    static void Bind(kh::Registry& r);

protected:
    void Awake() override { KeepFirst(Duplicate::DestroyObject); }
};
