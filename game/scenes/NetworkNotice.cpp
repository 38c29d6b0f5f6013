/*
 * Reads reachability once per call, so the window and the NoNetwork flag are set from the same
 * answer.
 */
#include "game/scenes/NetworkNotice.h"

#include "game/state/FlagManager.h"
#include "platform/App.h"

namespace game {

namespace NetworkNotice {

void Follow(const kh::Ref<kh::Object>& window) {
    const bool offline = !kh::App().NetworkReachable();
    window->SetActive(offline);
    FlagManager::Instance().Set(flag::NoNetwork, offline);
}

}  // namespace NetworkNotice

}  // namespace game
