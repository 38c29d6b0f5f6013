#pragma once
// The engine checks its promises with the platform's one assert.
#include "platform/Assert.h"
#include "platform/Registry.h"
