// The localised names of input action groups, actions and bindings, as the
// controls screens show them. The engine's own groups take their names from
// "EngineControls", the game's from "Controls": a group's name is the key
// of its id before any section, an action's the key of its id in the
// group's section. Binding names come from "Input".
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "input/BindingDesc.h"

namespace controlnames
{
// One of the groups the engine itself makes (General, Utility, Menus,
// VisOnly, GameTimeSubs).
bool IsEngineGroup(HashedString group);
VString GroupName(HashedString group);
VString ActionName(HashedString group, HashedString action);
// The name of an effective binding, by the standard input it stands for on
// the selected device.
VString BindingName(const BindingDesc& desc);
} // namespace controlnames
