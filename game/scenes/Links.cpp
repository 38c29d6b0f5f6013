#include "game/scenes/Links.h"

#include "game/text/Translation.h"
#include "platform/App.h"

namespace game {

namespace {

const Translation kNotAvailable{{"This page is not available yet.", "このページはまだ公開されていません。",
                                 "이 페이지는 아직 준비되지 않았습니다."}};
const Translation kCouldNotOpen{{"The page could not be opened.", "ページを開けませんでした。",
                                 "페이지를 열 수 없습니다."}};

}  // namespace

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
