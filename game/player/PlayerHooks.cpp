// PlayerHooks: the one table.
#include "game/player/PlayerHooks.h"

namespace
{
// Holds the single hook table, built on first use, which Reset empties in place.
PlayerHooks& Table()
{
    static PlayerHooks hooks;
    return hooks;
}
} // namespace

PlayerHooks& PlayerHooks::Get()
{
    return Table();
}

void PlayerHooks::Reset()
{
    Table() = PlayerHooks();
}
