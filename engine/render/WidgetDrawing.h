#pragma once
// The controls the engine draws itself: the slider, the drop-down's caption box and
// its open list, and the advertising placeholders.
#include "engine/render/Renderer.h"

namespace kh {

class Engine;

// Adds the slider and drop-down rows to a renderer's widget table.
void AddControlWidgets(Renderer& renderer);
// Draws `engine`'s open list and ads over its scene from now on.
void ShowOverlaysOf(Renderer& renderer, Engine& engine);

}  // namespace kh
