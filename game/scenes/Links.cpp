/*
 * Hands the address to the platform and turns its answer into a notice: at once for NotAvailable
 * and Failed, while Opened only leaves a callback that shows the same words as Failed.
 */
#include "game/scenes/Links.h"

#include "game/scenes/Notices.h"
#include "platform/App.h"

namespace game {

using notices::kCouldNotOpen;
using notices::kNotAvailable;

void OpenLink(std::string_view url) {
    switch (kh::App().OpenURL(url)) {
        case kh::UrlOpened::Opened:
            // The browser may still turn out not to start.
            kh::App().SetOpenFailedLater([] { kh::App().Notice(kCouldNotOpen.ForDevice()); });
            return;
        case kh::UrlOpened::NotAvailable:
            kh::App().Notice(kNotAvailable.ForDevice());
            return;
        case kh::UrlOpened::Failed:
            kh::App().Notice(kCouldNotOpen.ForDevice());
            return;
    }
}

}  // namespace game
