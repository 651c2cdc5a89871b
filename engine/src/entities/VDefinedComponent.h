// VDefinedComponent: a component that loads from a definition element and
// answers messages.
//
// Its event bindings come from the "Event" children of every node Load is
// given: the messages of all elements with one event name add up, in
// document order. The bindings are copies, so a definition that is freed or
// reloaded later does not change them. The base HandleMessage understands
// "Action" and "Query" (ComponentMessages.h); every component answers
// messages through it.
#pragma once

#include "entities/VComponent.h"
#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

class VDefinedComponent : public VComponent
{
    VOST_RTTI(VDefinedComponent, VComponent)

public:
    using EventBindingMap = VMap<HashedString, EZNode>;

    // True for "Action" and "Query" (handled), false for any other message.
    virtual bool HandleMessage(const EZNode& message, Handle context, Handle other);
    // Reads the node's "Event" children; components call this first, then read
    // their own keys. The node may be EZNode::Null() (nothing to read).
    virtual void Load(const EZNode& node, VArray<VString>& strings, bool fromSave);

    // The bound messages of the event (a node whose children are the
    // messages), or null when none are bound.
    const EZNode* FindEventBinding(HashedString eventId) const;
    const EventBindingMap& GetEventBindings() const { return eventBindings; }

protected:
    EventBindingMap eventBindings;
};
