#include "web/WebSaves.h"

#include <emscripten.h>

namespace kh::web {

namespace {

EM_JS(int, js_storage_refused, (), { return Module.keyholeStorage && Module.keyholeStorage.refused ? 1 : 0; });

EM_JS(void, js_persist, (), {
    const s = Module.keyholeStorage;
    if (s) s.persistIfChanged();
});

}  // namespace

bool StorageRefused() { return js_storage_refused() != 0; }

void PersistIfChanged() { js_persist(); }

}  // namespace kh::web
