/*
 * Runs a new StateSearch for each call and returns its report.
 */
#include "tools/explorer/Explorer.h"

#include "tools/explorer/StateSearch.h"

namespace explorer {

Report Explore(const Options& options) {
    return StateSearch(options).Run();
}

}  // namespace explorer
