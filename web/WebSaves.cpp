#include "web/WebSaves.h"

#include <emscripten.h>

#include <cstdlib>

namespace kh::web {

namespace {

EM_JS(int, js_storage_refused, (), { return Module.keyholeStorage && Module.keyholeStorage.refused ? 1 : 0; });

EM_JS(void, js_persist, (), {
    const s = Module.keyholeStorage;
    if (s) s.persistIfChanged();
});

// Asks for a copy of the save folder holding everything written so far: its number.
EM_JS(double, js_request_copy, (), { return Module.keyholeStorage ? Module.keyholeStorage.requestCopy() : 0; });

// 1 once copy `number` is in the browser's storage, -1 when it failed (or storage is
// refused), 0 while the browser has not answered.
EM_JS(int, js_stored, (double number), {
    const s = Module.keyholeStorage;
    return s ? s.stored(number) : -1;
});

EM_JS(char*, js_last_error, (), {
    const s = Module.keyholeStorage;
    const text = String((s && s.lastError) || "storage is not available");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

}  // namespace

bool StorageRefused() { return js_storage_refused() != 0; }

void PersistIfChanged() { js_persist(); }

bool WebSaveStore::Flush() {
    if (!inner_->Flush()) return false;
    // Even a save that wrote nothing new waits for a copy: an earlier one may have failed.
    lastSave_ = static_cast<std::uint64_t>(js_request_copy());
    return true;
}

void WebSaveStore::WhenStored(std::function<void(bool stored)> done) {
    waiting_.push_back({lastSave_, std::move(done)});
}

void WebSaveStore::Deliver() {
    // In the order asked; a callback may save again, which waits for the next copy.
    std::vector<Wait> ready;
    std::vector<int> answers;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const int answer = js_stored(static_cast<double>(it->copy));
        if (answer == 0) {
            ++it;
            continue;
        }
        answers.push_back(answer);
        ready.push_back(std::move(*it));
        it = waiting_.erase(it);
    }
    for (std::size_t i = 0; i < ready.size(); ++i) {
        const bool stored = answers[i] > 0;
        if (!stored) {
            char* why = js_last_error();
            log_.Error(std::string("prefs: the save was not kept: the browser did not store it (") + why + ")");
            std::free(why);
        }
        ready[i].done(stored);
    }
}

}  // namespace kh::web
