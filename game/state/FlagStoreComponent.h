#pragma once
// The shape both flag stores share: an array of flags saved under "<prefix>NNN" keys,
// kept for the life of the app by the keep-first set-up (a duplicate removes its
// whole object).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/state/FlagStore.h"
#include "game/state/SceneSingleton.h"
#include "platform/Log.h"

namespace game {

// A saved store of flags, one for the whole app.
template <class T, int Count>
class FlagStoreComponent : public SceneSingleton<T> {
public:
    // A scene may give the array another length: read and write it through Get and Set.
    std::vector<bool> flags = std::vector<bool>(Count, false);

    // Entry i; one the array does not have reads false.
    bool Get(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)];
    }
    // Writes entry i. One the array does not have is refused, and said once per entry:
    // some writers run every frame.
    void Set(int i, bool value) {
        if (i >= 0 && static_cast<std::size_t>(i) < flags.size()) {
            flags[static_cast<std::size_t>(i)] = value;
            return;
        }
        if (std::find(refused_.begin(), refused_.end(), i) != refused_.end()) return;
        refused_.push_back(i);
        kh::Log::Error(kh::Types().NameOf<T>() + ": no entry " + std::to_string(i) + " among its " +
                       std::to_string(flags.size()) + " flags; the write is refused");
    }

    void ResetFlags() { FlagStore::Reset(flags); }
    // Durable when it returns true; see FlagStore::Save.
    bool SaveFlags() {
        if (!FlagStore::Save(flags, T::kKeyPrefix)) return false;
        saved_ = flags;
        return true;
    }
    void LoadFlags() {
        FlagStore::Load(flags, T::kKeyPrefix);
        saved_ = flags;
    }
    // True when the flags hold what the disk has not got: they differ from the last
    // save or load, or, with neither in this life, any is set.
    bool Unsaved() const {
        if (saved_) return *saved_ != flags;
        return std::find(flags.begin(), flags.end(), true) != flags.end();
    }

protected:
    void Awake() override { this->KeepFirst(SceneSingleton<T>::Duplicate::DestroyObject); }

private:
    std::vector<int> refused_;
    std::optional<std::vector<bool>> saved_;
};

}  // namespace game
