// HolmakComponentFactory: the game's entry in ComponentFactoryList, from the
// short component names of entity definitions to the game's component
// classes.
//
// The name table is fixed: 52 names (matching in any letter case) for 47
// classes, filled by the first request whichever name it carries. The game
// libraries that own the classes (player, items, world) register each class's
// get-or-add at the program's start; until a class is registered its names
// give null, as unknown names do, so a definition that names it still loads
// without that component. Main thread only.
#pragma once

#include "entities/ComponentRegistry.h"
#include "foundation/HashedString.h"

#include <cstdint>

class VComponent;
class VEntity;

class HolmakComponentFactory
{
public:
    static constexpr int32_t kNameCount = 52;
    static constexpr int32_t kClassCount = 47;

    // The factory hook: the entity's component of the named class, existing
    // or new; null for a name the table lacks or whose class is not there.
    static VComponent* Create(VEntity* entity, HashedString name);

    // Makes the class's names give its get-or-add; a later registration of
    // the same class replaces the earlier one.
    static void RegisterClass(uint32_t classTypeId, ComponentGetOrAddFn fn);
    template <typename T>
    static void RegisterClass()
    {
        RegisterClass(T::StaticTypeId(), &GetOrAddComponentAs<T>);
    }
    // Forgets every registered class (tests).
    static void ClearClasses();

    // The registry name of the class a short name stands for; the none id
    // when the table lacks the name.
    static HashedString GetClassName(HashedString name);
    // Whether the table has been filled (it is filled by the first request).
    static bool IsTableFilled();
    static int32_t GetNameCount();
};
