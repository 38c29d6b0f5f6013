#pragma once
// Sound effects by number, for components that only need to fire one. The list of
// numbers played is kept so that tests can check which effects a handler played.
#include <vector>

void PlaySoundEffect(int n);

// The numbers played since the last call, in order.
std::vector<int> TakePlayedSoundEffects();
