// Helpers for arrays of entity handles.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VArray.h"

class EntityHandleArray
{
public:
    // Removes the first entry that resolves to the same object as the handle
    // (two handles that resolve to nothing count as the same); nothing when
    // none matches.
    static void Remove(VArray<Handle>& array, Handle handle);
};
