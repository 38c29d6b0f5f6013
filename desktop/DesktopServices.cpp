#include "desktop/DesktopServices.h"

#include <utility>

#include "adsim/AdNetwork.h"
#include "desktop/SqlitePrefStore.h"

namespace kh {

Services DesktopServices(std::string prefsPath) {
    Services s;
    s.store = [path = std::move(prefsPath)](ErrorLog& log) { return std::make_unique<SqlitePrefStore>(path, log); };
    s.ads = [](ErrorLog&) { return std::make_unique<AdNetwork>(); };
    return s;
}

}  // namespace kh
