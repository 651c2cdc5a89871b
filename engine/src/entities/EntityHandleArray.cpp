// EntityHandleArray: removal by resolved object.
#include "entities/EntityHandleArray.h"

// Resolves the target once, compares objects and not handle values, and stops after removing the
// first match.
void EntityHandleArray::Remove(VArray<Handle>& array, Handle handle)
{
    const VRTTIBase* target = handle.Resolve();
    for (uint32_t i = 0; i < array.count; ++i)
    {
        if (array[i].Resolve() == target)
        {
            array.RemoveAt(i);
            return;
        }
    }
}
