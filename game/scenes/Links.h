#pragma once
// Every link button of the game opens its page through here: a page that does not
// exist yet, or one the browser could not be started for, says so on the notice
// line instead of doing nothing.
#include <string_view>

namespace game {

void OpenLink(std::string_view url);

}  // namespace game
