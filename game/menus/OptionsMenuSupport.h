// What the game's option menus share: their texts, the "< title: value >"
// switch text, opening a menu they made and the tuner pictures.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

class VMenu;
class VMenuElement;

namespace optionsmenus
{
// A key of a section of the game's "HolmakMenus" table.
VString GameText(const char* section, const char* key);
// A key of a section of the engine's "Menus" table.
VString EngineText(const char* section, const char* key);
// "< title: value >".
VString SwitchText(const VString& title, const VString& value);
// A centred button in the menus' font at text factor 1, with an id (null: none).
VMenuElement* NewButton(float x, float y, const VString& text, const char* id = nullptr);
// The same as a switch (left and right halves).
VMenuElement* NewSwitch(float x, float y, const VString& text, const char* id);
// The element's id is the text's.
bool HasId(const VMenuElement* element, const char* id);
// Hands the menu to the menu manager; one refused is deleted here.
bool Open(VMenu* menu);
// Closes the top menu.
void CloseTop();
// Shows or hides the tuner's backdrop and ball (nothing without the game).
void SetTunerVisible(bool visible);
// The menu's elements but the first (Back), and Back alone, each with an
// underlay of margins 80 by 64; the first at least minWidth wide.
void AddSplitUnderlays(VMenu& menu, float minWidth);
} // namespace optionsmenus
