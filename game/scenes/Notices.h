#pragma once
// The words of the notice line (kh::App().Notice), in the game's languages.
#include "game/text/Translation.h"

namespace game::notices {

extern const Translation kNotAvailable;      // a link whose page does not exist yet
extern const Translation kCouldNotOpen;      // a page the browser could not be started for
extern const Translation kRecordingStopped;  // the window's recording could not be written

}  // namespace game::notices
