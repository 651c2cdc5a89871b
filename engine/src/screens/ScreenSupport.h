// What the engine's screens share: opening a menu they made and the texts of
// the engine's menu table.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

class VMenu;
class VMenuElement;
class VMenuLabel;
class VMenuUnderlay;

namespace screens
{
// Hands the menu to the menu manager; a refused or null menu is deleted
// here. True when it was queued.
bool OpenScreen(VMenu* menu);
// The text of a key of a section of the engine's "Menus" table.
VString MenuText(const char* section, const char* key);
// A centred button (anchor mode 0) with the menus' font at a size factor.
VMenuElement* NewButton(float x, float y, const VString& text, float factor = 1.0f);
// The same hanging from its anchor by another anchor mode.
VMenuElement* NewButtonAt(float x, float y, int32_t anchorMode, const VString& text, float factor);
// A label (never selected) likewise.
VMenuLabel* NewLabel(float x, float y, int32_t anchorMode, const VString& text, float factor);
// Centres a panel on the screen's middle, at least 960 units wide, keeping
// what it covered on its side.
void WidenPanel(VMenuUnderlay* panel);
} // namespace screens
