/*
 * Fills a Services with factories for the preference store and the ad service; neither object is
 * made until its factory is called with an error log.
 */
#include "desktop/DesktopServices.h"

#include <utility>

#include "adsim/AdNetwork.h"
#include "desktop/NoAds.h"
#include "desktop/SqlitePrefStore.h"

namespace kh {

Services DesktopServices(std::string prefsPath, DesktopAds ads, bool prefsFromPlayer) {
    Services s;
    const auto from = prefsFromPlayer ? SqlitePrefStore::PathFrom::Player : SqlitePrefStore::PathFrom::Default;
    // The closure owns its copy of the path, so it stays valid after this function returns.
    s.store = [path = std::move(prefsPath), from](ErrorLog& log) {
        return std::make_unique<SqlitePrefStore>(path, log, from);
    };
    if (ads == DesktopAds::None)
        s.ads = [](ErrorLog&) { return MakeNoAds(); };
    else
        s.ads = [](ErrorLog&) -> std::unique_ptr<AdService> { return std::make_unique<AdNetwork>(); };
    return s;
}

}  // namespace kh
