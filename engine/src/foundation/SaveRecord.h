// SaveRecord: one record of saved state, a data-tree node named "KVPs" plus a
// list of texts. What the records hold is the entity framework's and the
// game's business; the save manager only stores, merges and writes them.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

class SaveRecord
{
public:
    // The node starts empty under the name "KVPs".
    SaveRecord();

    // No values, no children and no texts: such records are not written.
    bool IsEmpty() const;

    // One shared empty record (lookups that find nothing return it).
    static const SaveRecord& GetEmpty();

    // The id of "KVPs", interned once.
    static HashedString GetNodeName();

    EZNode node;
    VArray<VString> texts;
};
