// Dialog template filling: the shop, healer and inventory dialogs are copies
// of a template document filled per listed item. These operations work on a
// private copy of the template: localisation references ("File", "Section",
// "Text") become literals ("Text" with "NoLoc" true), tokens are replaced in
// literal display texts and in the listed values of command and condition
// nodes, and a node is appended below every element of a name. Token maps
// are visited in key order, so a replacement may be replaced again by a
// later token. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

class EZNode;

using DialogTokenMap = VMap<VString, VString>;

void LocalizeDialogTree(EZNode& node);
void SubstituteDialogTexts(EZNode& node, DialogTokenMap tokens);
void SubstituteNodeValues(EZNode& node, const VArray<HashedString>& names, const VArray<HashedString>& keys,
                          DialogTokenMap tokens);
void AppendToNamedNodes(EZNode& node, HashedString name, const EZNode& appended);

// SubstituteNodeValues on the "Text" of every "Action" and "Expression".
void SubstituteScriptTexts(EZNode& node, const DialogTokenMap& tokens);
