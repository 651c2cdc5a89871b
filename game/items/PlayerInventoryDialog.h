// The player's inventory dialog: the dialog callback "PlayerInventory"
// builds one option per salable item the player carries (equipped items
// marked, carried ones with their count), each leading to the item's
// description and the template's "Equip", "Unequip" or "General" actions,
// from the template document "InventoryList.vdd". Main thread only.
#pragma once

#include "behaviours/VDialogProviderComponent.h"

VDialogNode* BuildPlayerInventoryDialog(VDialogProviderComponent* provider, Handle consumer, const EZNode& element,
                                        VDialogNode* parent, bool flag);

// The listed text of an inventory entry: the title, then the equipped
// picture or " ×count".
VString InventoryEntryText(const VString& title, uint8_t equipped, int32_t count);
