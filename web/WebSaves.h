#pragma once
// Saves that survive the browser: the preference store's SQLite file lives in
// /save, an IndexedDB-backed folder the page mounts and fills before the game
// starts (pre.js). After a frame that wrote to it, the folder is copied to
// IndexedDB in one transaction, so a reload or a closed tab in the middle of a
// save leaves the old save or the new one, never a mix; one copy runs at a time
// and writes made meanwhile go in the next. A save counts as kept only once the
// browser has said that a copy holding it is stored; a copy it never answers for
// is given up after a while and reported failed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Services.h"
#include "platform/Log.h"

namespace kh::web {

inline constexpr const char* kSaveFolder = "/save";
inline constexpr const char* kStorePath = "/save/prefs.sqlite3";

// True when the page could not open the browser's storage: play goes on, unsaved.
bool StorageRefused();
// Starts copying the save folder to the browser's storage if anything in it changed.
void PersistIfChanged();

// The SQLite store with the browser's word on each save: Flush() answers once SQLite
// has committed to the folder, and WhenStored() waits for the copy that holds it.
class WebSaveStore final : public SaveStore {
public:
    WebSaveStore(std::unique_ptr<SaveStore> inner, ErrorLog& log) : inner_(std::move(inner)), log_(log) {}

    Status Open() override { return inner_->Open(); }
    void CommitPending() override { inner_->CommitPending(); }
    std::size_t PendingCount() const override { return inner_->PendingCount(); }
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue) const override {
        return inner_->GetInt(key, defaultValue);
    }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void SetInt(std::string_view key, std::int64_t value) override { inner_->SetInt(key, value); }
    std::vector<std::pair<std::string, std::int64_t>> All() const override { return inner_->All(); }

    // Commits, and asks for a copy to the browser's storage (started at once unless one
    // is under way).
    bool Flush() override;
    // Told by Deliver() once the browser has answered for the last save that flushed.
    void WhenStored(std::function<void(bool stored)> done) override;

    // Tells each waiting save what the browser said of it; the page calls it before
    // each frame and between the lines of a script, never inside a frame.
    void Deliver();
    // Saves the browser has not answered for yet.
    bool Waiting() const { return !waiting_.empty(); }

private:
    struct Wait {
        std::uint64_t copy;  // the number of the page's copy that holds the save
        std::function<void(bool)> done;
    };
    std::unique_ptr<SaveStore> inner_;
    ErrorLog& log_;
    std::uint64_t lastSave_ = 0;
    std::vector<Wait> waiting_;
};

}  // namespace kh::web
