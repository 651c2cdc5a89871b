// Component events and the two message kinds of the base handler.
#include "entities/ComponentMessages.h"

#include "entities/ScriptCommands.h"
#include "entities/VDefinedComponent.h"

// Turns a component's event into calls of its HandleMessage, and carries out the two kinds of
// message that run script or choose between branches. A query's chosen branches go back through
// DeliverMessages to the same component, so queries can nest. Context and other are passed along
// unchanged at each step.
void FireComponentEvent(VDefinedComponent* component, HashedString eventId, Handle context, Handle other)
{
    if (component == nullptr)
    {
        return;
    }
    const EZNode* bound = component->FindEventBinding(eventId);
    if (bound == nullptr)
    {
        return;
    }
    const EZNode messages = *bound;
    DeliverMessages(component, messages, context, other);
}

void DeliverMessages(VDefinedComponent* component, const EZNode& node, Handle context, Handle other)
{
    if (component == nullptr)
    {
        return;
    }
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        component->HandleMessage(node.GetChild(i), context, other);
    }
}

void RunActionMessage(const EZNode& message, Handle context, Handle other)
{
    static const HashedString text = HashedString::FromText("Text");
    static const HashedString defer = HashedString::FromText("Defer");
    const VString& command = message.GetValue(text);
    // Without "Defer", or with a value such as "1" or "yes", the command runs at once.
    if (message.HasValue(defer) && message.GetValue(defer).EqualsNoCase("true"))
    {
        QueueDeferredCommand(command, context, other);
    }
    else
    {
        ExecuteScriptCommand(command, context, other);
    }
}

void RunQueryMessage(VDefinedComponent* component, const EZNode& message, Handle context, Handle other)
{
    static const HashedString yes = HashedString::FromText("True");
    static const HashedString no = HashedString::FromText("False");
    // Evaluated once, before delivery, so a message that changes the condition's outcome cannot
    // switch branches midway. Each matching branch is delivered, not just the first.
    const bool result = EvaluateConditionNode(message, context, other);
    const VArray<EZNode> branches = message.FindChildren(result ? yes : no);
    for (const EZNode& branch : branches)
    {
        DeliverMessages(component, branch, context, other);
    }
}
