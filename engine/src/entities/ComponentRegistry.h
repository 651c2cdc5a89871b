// The engine's component registry: short component names, as written in
// entity definitions, to a get-or-add of one component class.
//
// The name table is fixed: 67 names (matching in any letter case) for 48
// classes, several names being aliases of one class. A class takes part once
// it is registered with RegisterComponentClass<T>; until then its names give
// null, as unknown names do, and the next component factory is asked.
// AddComponentByName is the engine's entry in ComponentFactoryList. Main
// thread only.
#pragma once

#include "entities/ComponentNameTable.h"
#include "entities/VEntity.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

// The entity's component of the named class, existing or new; null for a
// name the table does not hold or whose class is not registered.
VComponent* AddComponentByName(VEntity* entity, HashedString name);
// Fills the name table on the first call; later calls do nothing.
void InitComponentNameTable();
// The registry name of the class a short name stands for; the none id when
// the table does not hold the name.
HashedString GetComponentClassName(HashedString name);
int32_t GetComponentNameCount();
// Every short name of the table, in id order.
void GetComponentNames(VArray<HashedString>& out);

// Makes the class's names give its get-or-add; the engine's classes of this
// folder are registered by InitComponentNameTable.
void RegisterComponentClass(uint32_t classTypeId, ComponentGetOrAddFn fn);

template <typename T>
VComponent* GetOrAddComponentAs(VEntity* entity)
{
    return entity->GetOrAddComponent<T>();
}

template <typename T>
void RegisterComponentClass()
{
    RegisterComponentClass(T::StaticTypeId(), &GetOrAddComponentAs<T>);
}
