// The component name table shared by the component factories.
#include "entities/ComponentNameTable.h"

// Resolves a short name in two steps: the name gives a class id, hashed from the class name's
// text, and that id gives the registered function. Names and functions are stored apart, so
// classes may be registered before or after the fill, and clearing them leaves the names in place.
bool ComponentNameTable::Fill(const ComponentNameRow* rows, std::size_t count)
{
    if (!names.IsEmpty())
    {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint32_t classId = HashedString::FromText(rows[i].className).GetId();
        for (const char* name : rows[i].names)
        {
            // Unused slots are skipped.
            if (name != nullptr)
            {
                names.Set(HashedString::FromText(name), classId);
            }
        }
    }
    return true;
}

bool ComponentNameTable::IsFilled() const
{
    return !names.IsEmpty();
}

void ComponentNameTable::RegisterClass(uint32_t classTypeId, ComponentGetOrAddFn fn)
{
    classes.Set(classTypeId, fn);
}

void ComponentNameTable::ClearClasses()
{
    classes.Clear();
}

VComponent* ComponentNameTable::Create(VEntity* entity, HashedString name) const
{
    const auto* entry = names.Find(name);
    if (entry == nullptr || entity == nullptr)
    {
        return nullptr;
    }
    // The id registered for a class must equal the hash of its className in the rows, or this
    // lookup misses.
    const auto* cls = classes.Find(entry->value);
    return cls != nullptr && cls->value != nullptr ? cls->value(entity) : nullptr;
}

HashedString ComponentNameTable::GetClassName(HashedString name) const
{
    const auto* entry = names.Find(name);
    return entry != nullptr ? HashedString(entry->value) : HashedString();
}

int32_t ComponentNameTable::GetNameCount() const
{
    return names.GetCount();
}

void ComponentNameTable::GetNames(VArray<HashedString>& out) const
{
    out.RemoveAll();
    // The list was emptied first, so the caller's earlier contents are lost.
    for (auto it = names.Begin(); it.IsValid(); it.Next())
    {
        out.Add(it.node->key);
    }
}
