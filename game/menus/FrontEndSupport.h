// What the game's front-end menus share: the game object, their texts of
// "HolmakMenus", the developer and demo switches, the palette fade, the map
// the developer selects chose, and the start of a run at the chosen
// campaign's entry.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "game/world/WorldComponent.h"

class HolmakGame;
class VFont;
class VMenu;

namespace frontend
{
HashedString Id(const char* text);
// The running game object, or null.
HolmakGame* Game();
// A text of the table "HolmakMenus".
VString MenuText(const char* section, const char* key);
// The configuration switches "DevMode" and "DemoMode" (no section); false
// when not registered.
bool DevMode();
bool DemoMode();
// The NES palette's fade level (0 shows the picture, 1 is black).
void SetFade(float level);
// The menus' prompt font (the game's 40-pixel menu font) and the pixel font
// of the 256 x 240 scene screen; either may be null.
VFont* PromptFont();
VFont* PixelFont();
// The prompt font's line height; 0 without a font.
float PromptFontHeight();
// 56 / the prompt font's height (1 without a font).
float PromptScale();
// Hands the menu to the menu manager; deleted when refused.
bool Open(VMenu* menu);

// The start map the developer's map select chose (kept by the world), which
// a new run takes instead of the campaign's own entry map; empty: none.
VString ChosenMap();
void SetChosenMap(const VString& map);
void ClearChosenMap();

// The game's campaign document as the world's next campaign, its entry map
// (the chosen map when there is one) and room as the next location, then
// the load with the flags. False when there is no world to load into.
bool GoToCampaignEntry(RoomLoadFlags flags);
} // namespace frontend
