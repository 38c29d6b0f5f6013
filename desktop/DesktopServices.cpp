#include "desktop/DesktopServices.h"

#include <utility>

#include "adsim/AdNetwork.h"
#include "desktop/NoAds.h"
#include "desktop/SqlitePrefStore.h"

namespace kh {

Services DesktopServices(std::string prefsPath, DesktopAds ads) {
    Services s;
    s.store = [path = std::move(prefsPath)](ErrorLog& log) { return std::make_unique<SqlitePrefStore>(path, log); };
    if (ads == DesktopAds::None)
        s.ads = [](ErrorLog&) { return MakeNoAds(); };
    else
        s.ads = [](ErrorLog&) -> std::unique_ptr<AdService> { return std::make_unique<AdNetwork>(); };
    return s;
}

}  // namespace kh
