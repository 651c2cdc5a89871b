// The engine's and the game's hook lists.
#include "entities/EntityHookLists.h"

namespace
{
// Function-local statics: registration may run before other globals exist,
// and the lists live until the process ends.
VArray<ObjectFactoryList::Factory>& Objects()
{
    static VArray<ObjectFactoryList::Factory> list;
    return list;
}

VArray<ComponentFactoryList::Factory>& Components()
{
    static VArray<ComponentFactoryList::Factory> list;
    return list;
}

VArray<CommandHandlerList::Hook>& Commands()
{
    static VArray<CommandHandlerList::Hook> list;
    return list;
}

VArray<ConditionHandlerList::Hook>& Conditions()
{
    static VArray<ConditionHandlerList::Hook> list;
    return list;
}
} // namespace

// Stores the entry as given, without a check for null or duplicates; Create skips the nulls.
void ObjectFactoryList::Register(Factory factory)
{
    Objects().Add(factory);
}

// Ownership of the new object passes to the caller. When two factories know the same class, the
// one registered first makes the object and the second is not called.
VRTTIBase* ObjectFactoryList::Create(uint32_t classTypeId)
{
    // The range is fixed before the first call, so a factory must not register further entries
    // while it is being asked.
    for (Factory f : Objects())
    {
        if (f == nullptr)
        {
            continue;
        }
        if (VRTTIBase* object = f(classTypeId))
        {
            return object;
        }
    }
    return nullptr;
}

const VArray<ObjectFactoryList::Factory>& ObjectFactoryList::GetEntries()
{
    // This is the list itself and not a copy, so later registrations show up in it.
    return Objects();
}

void ComponentFactoryList::Register(Factory factory)
{
    Components().Add(factory);
}

// A factory may attach a component as it answers, so stopping at the first answer keeps one name
// from being handled by two factories.
VComponent* ComponentFactoryList::Create(VEntity* entity, HashedString name)
{
    for (Factory f : Components())
    {
        if (f == nullptr)
        {
            continue;
        }
        if (VComponent* component = f(entity, name))
        {
            return component;
        }
    }
    return nullptr;
}

const VArray<ComponentFactoryList::Factory>& ComponentFactoryList::GetEntries()
{
    return Components();
}

void CommandHandlerList::Register(Hook hook)
{
    Commands().Add(hook);
}

bool CommandHandlerList::Invoke(const HashedString* word, const VArray<VString>& tokens, Handle context,
                                Handle other)
{
    for (Hook h : Commands())
    {
        // A hook that answers false should have done nothing, because the next one gets the same
        // word and tokens and may run them.
        if (h != nullptr && h(word, tokens, context, other))
        {
            return true;
        }
    }
    return false;
}

const VArray<CommandHandlerList::Hook>& CommandHandlerList::GetEntries()
{
    return Commands();
}

void ConditionHandlerList::Register(Hook hook)
{
    Conditions().Add(hook);
}

// The return value and the condition's outcome are separate: a known word whose condition fails
// gives true here with false in result.
bool ConditionHandlerList::Invoke(bool* result, const HashedString* word, const VArray<VString>& tokens,
                                  Handle context, Handle other)
{
    for (Hook h : Conditions())
    {
        // The same result pointer goes to each hook in turn, so a hook that does not know the word
        // has to leave it alone.
        if (h != nullptr && h(result, word, tokens, context, other))
        {
            return true;
        }
    }
    return false;
}

const VArray<ConditionHandlerList::Hook>& ConditionHandlerList::GetEntries()
{
    return Conditions();
}
