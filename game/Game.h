#pragma once
// What the app needs to know of the game: its component types, its additions to
// the automation driver and its first scene.
#include "platform/Registry.h"
#include "platform/ScriptExtensions.h"

namespace game {

constexpr const char* kFirstScene = "splash";

void RegisterTypes(kh::Registry& registry);
void RegisterScriptExtensions(kh::ScriptExtensions& driver);

}  // namespace game
