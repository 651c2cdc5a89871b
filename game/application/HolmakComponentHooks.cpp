// The one table of the game's component hooks.
#include "game/application/HolmakComponentHooks.h"

HolmakComponentHooks& HolmakComponentHooks::Get()
{
    static HolmakComponentHooks hooks;
    return hooks;
}

void HolmakComponentHooks::Reset()
{
    Get() = HolmakComponentHooks();
}
