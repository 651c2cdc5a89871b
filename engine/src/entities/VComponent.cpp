// VComponent: the order of components in the sorted passes.
#include "entities/VComponent.h"

int CompareComponentOrder(const VComponent* a, const VComponent* b)
{
    if (a == nullptr || b == nullptr)
    {
        return 0;
    }
    return a->orderKey - b->orderKey;
}
