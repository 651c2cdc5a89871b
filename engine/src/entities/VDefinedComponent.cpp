// VDefinedComponent: event bindings and the base message handler.
#include "entities/VDefinedComponent.h"

#include "entities/ComponentMessages.h"

// Answers the two built-in messages and gathers event bindings. Load copies the children of each
// named "Event" element into a map keyed by the hashed event name, and FindEventBinding looks the
// event up there. HandleMessage picks the action or query runner by hashed message name and
// returns true whatever came of the run; false leaves the message to the caller or an overriding
// class.
bool VDefinedComponent::HandleMessage(const EZNode& message, Handle context, Handle other)
{
    static const HashedString action = HashedString::FromText("Action");
    static const HashedString query = HashedString::FromText("Query");
    if (message.GetName() == action)
    {
        RunActionMessage(message, context, other);
        return true;
    }
    if (message.GetName() == query)
    {
        RunQueryMessage(this, message, context, other);
        return true;
    }
    return false;
}

void VDefinedComponent::Load(const EZNode& node, VArray<VString>&, bool)
{
    static const HashedString event = HashedString::FromText("Event");
    static const HashedString name = HashedString::FromText("Name");
    for (EZNode::ChildIterator it(event, node); it.IsValid(); it.Next())
    {
        const EZNode& element = it.Get();
        if (!element.HasValue(name))
        {
            continue;
        }
        const HashedString id = element.GetValue(name).ToHashedId();
        // The entry is made on first use, so a second element of the same name, or a second Load,
        // appends behind the messages already bound.
        EZNode& bound = eventBindings[id];
        for (const EZNode& message : element.GetChildren())
        {
            bound.AddChild(message);
        }
    }
}

const EZNode* VDefinedComponent::FindEventBinding(HashedString eventId) const
{
    const EventBindingMap::Node* entry = eventBindings.Find(eventId);
    return entry != nullptr ? &entry->value : nullptr;
}
