#pragma once
// The network check the title, room and ending controllers run every frame: the
// notice follows reachability, and flags[0] tells the blinker (and anyone else)
// that the device is offline.
#include "platform/Object.h"
#include "platform/Ref.h"

namespace game {

namespace NetworkNotice {

void Follow(const kh::Ref<kh::Object>& window);

}  // namespace NetworkNotice

}  // namespace game
