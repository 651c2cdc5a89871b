// What the game's level scenes share: the palette fade, the staging state
// of a card (the HUD's "StagingSuppression"), the checkpoint save they
// write, and whether a scene's end may still touch the game (not while the
// program shuts down, not without a player).
#pragma once

#include "foundation/VString.h"

class HolmakGame;
class VEntity;
class VFont;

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
// The game's pixel font, drawn into the 256 x 240 game picture; null
// without one.
VFont* PixelFont();
// An end that may start what follows and write saves: a game, a player,
// and no shutdown under way.
bool CanContinue();
// A text of table "HolmakGame"; empty without the localisation manager.
VString GameText(const char* section, const char* key);
// Draws a line with the game's pixel font centred on the 256-wide scene
// screen at y, in the card colour; nothing without a font or a text.
void DrawCentred(const VString& text, float y);
// A story scene's text, its first shown characters typed at (16, 152) in a
// 224 x 80 box, while the picture's fade level is below 0.8.
void DrawTyped(const VString& text, int32_t shown, float fade);
// Every entity's state, the working set as "checkpoint_death", and the
// slot's "defaultsave" registered and written; the status line is logged.
// While the attract mode plays nothing is saved.
void WriteCheckpoint(const char* status);
bool AttractModeRuns();
// A scene that would carry a demonstration on (a death, a level exit, the
// ending) stops its playback instead, so the attract mode fades back to the
// title; true when the attract mode runs.
bool EndDemonstration();
} // namespace scenestaging
