#pragma once
// The shape both flag stores share: an array of flags saved under "<prefix>NNN" keys,
// kept for the life of the app by the keep-first set-up (a duplicate removes its
// whole object).
#include <vector>

#include "game/state/FlagStore.h"
#include "game/state/SceneSingleton.h"

template <class T, int Count>
class FlagStoreComponent : public SceneSingleton<T> {
public:
    std::vector<bool> flags = std::vector<bool>(Count, false);

    void ResetFlags() { FlagStore::Reset(flags); }
    // Durable when it returns true; see FlagStore::Save.
    bool SaveFlags() { return FlagStore::Save(flags, T::kKeyPrefix); }
    void LoadFlags() { FlagStore::Load(flags, T::kKeyPrefix); }

protected:
    void Awake() override { this->KeepFirst(SceneSingleton<T>::Duplicate::DestroyObject); }
};
