/*
 * Passes the flag array to FlagStore under the prefix "flag", so entry 7 is stored as flag007.
 */
#include "game/state/FlagManager.h"

#include "game/state/FlagStore.h"

void FlagManager::ResetFlags() { FlagStore::Reset(flags); }
bool FlagManager::SaveFlags() { return FlagStore::Save(flags, "flag"); }
void FlagManager::LoadFlags() { FlagStore::Load(flags, "flag"); }

void FlagManager::Bind(kh::Registry& r) { r.Type<FlagManager>("FlagManager").Field("flags", &FlagManager::flags); }
