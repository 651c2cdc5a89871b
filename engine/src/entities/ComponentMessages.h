// Component events and messages.
//
// A component's code fires a named event; the messages bound to that event in
// the component's own definition element are delivered to its HandleMessage,
// each with the context (the object on whose behalf it runs) and the other
// party. "Action" runs one line of script text now, or at the end of the
// fixed step when "Defer" is "true" (any case); "Query" evaluates its
// "Condition" and delivers the messages of its "True" or "False" branches to
// the same component. Other message names are ignored without stopping the
// delivery. Main thread only.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"

class VDefinedComponent;

// Delivers the messages bound to the event on that component; nothing when
// none are bound. The bound list is copied first, so a handler that loads
// the component again does not disturb the walk.
void FireComponentEvent(VDefinedComponent* component, HashedString eventId, Handle context, Handle other);
// HandleMessage of every child of the node, in order; results are ignored.
void DeliverMessages(VDefinedComponent* component, const EZNode& node, Handle context, Handle other);
void RunActionMessage(const EZNode& message, Handle context, Handle other);
void RunQueryMessage(VDefinedComponent* component, const EZNode& message, Handle context, Handle other);
