// ComponentNameTable: short component names, as written in entity
// definitions (any letter case), to the get-or-add of one registered class.
//
// Each component factory (the engine's and the game's) keeps one table: a
// fixed list of rows fills the names once, and the libraries that own the
// classes register their get-or-add. A name whose class is not registered
// gives null, as an unknown name does, so the next factory is asked. Main
// thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"

#include <cstddef>
#include <cstdint>

class VComponent;
class VEntity;

using ComponentGetOrAddFn = VComponent* (*)(VEntity* entity);

// One class and its names (unused slots null).
struct ComponentNameRow
{
    const char* className;
    const char* names[4];
};

class ComponentNameTable
{
public:
    // Fills the names from the rows on the first call; false when they were
    // already there.
    bool Fill(const ComponentNameRow* rows, std::size_t count);
    bool IsFilled() const;

    // A later registration of the same class replaces the earlier one.
    void RegisterClass(uint32_t classTypeId, ComponentGetOrAddFn fn);
    void ClearClasses();

    // The entity's component of the named class, existing or new.
    VComponent* Create(VEntity* entity, HashedString name) const;
    // The registry name of the class a short name stands for; the none id
    // for a name the table lacks.
    HashedString GetClassName(HashedString name) const;
    int32_t GetNameCount() const;
    // Every short name, in id order.
    void GetNames(VArray<HashedString>& out) const;

private:
    VMap<HashedString, uint32_t> names;
    VMap<uint32_t, ComponentGetOrAddFn> classes;
};
