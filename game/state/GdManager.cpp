/*
 * Passes the consent flags to FlagStore under the prefix "gd", which keeps their keys apart from
 * FlagManager's.
 */
#include "game/state/GdManager.h"

#include "game/state/FlagStore.h"

void GdManager::ResetFlags() { FlagStore::Reset(flags); }
bool GdManager::SaveFlags() { return FlagStore::Save(flags, "gd"); }
void GdManager::LoadFlags() { FlagStore::Load(flags, "gd"); }

void GdManager::Bind(kh::Registry& r) { r.Type<GdManager>("GdManager").Field("flags", &GdManager::flags); }
