// What the game's level scenes share: the palette fade, the staging state
// of a card (the HUD's "StagingSuppression"), the checkpoint save they
// write, and whether a scene's end may still touch the game (not while the
// program shuts down, not without a player).
#pragma once

#include "foundation/VString.h"

class HolmakGame;
class VEntity;

namespace scenestaging
{
float Clamp01(float v);
// The NES palette's fade level (0 shows the picture, 1 fully faded).
void SetFade(float level);
// The running game object, or null.
HolmakGame* Game();
// The game's player entity, or null.
VEntity* PlayerEntity();
// A card is up: "StagingSuppression" into (or out of) the player's HUD set.
void SetStaging(VEntity& player, bool on);
// Shows or hides the player's renderable.
void ShowPlayer(bool visible);
// An end that may start what follows and write saves: a game, a player,
// and no shutdown under way.
bool CanContinue();
// Every entity's state, the working set as "checkpoint_death", and the
// slot's "defaultsave" registered and written; the status line is logged.
void WriteCheckpoint(const char* status);
} // namespace scenestaging
