// VHandlerComponent: the handler chain.
#include "entities/VHandlerComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"

namespace
{
// Finds out who answers for an entity by following MyHandler links from one handler component to
// the next. SetHandler follows them once and stores the first handler that does not pass through,
// while GetEffectiveHandler walks on from the stored link at every call and ignores PassThrough.
// Both count their links, so a looping chain cannot hold them.
HashedString Key(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void VHandlerComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString handlerKey = Key("MyHandler");
    static const HashedString passKey = Key("PassThrough");
    Handle handler;
    // Read through a local so that an element without the reference leaves MyHandler as it was.
    if (EZNodeReadEntityRef(node, handlerKey, handler))
    {
        MyHandler = handler;
    }
    if (node.HasValue(passKey))
    {
        PassThrough = node.GetValue(passKey).ToBool();
    }
}

HashedString VHandlerComponent::GetDataName() const
{
    static const HashedString name = Key("Handler");
    return name;
}

void VHandlerComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString handlerKey = Key("MyHandler");
    EZNodeWriteEntityRef(node, handlerKey, MyHandler);
}

void VHandlerComponent::SetHandler(Handle handler)
{
    for (int32_t links = 0; links < kMaxChain; ++links)
    {
        VHandlerComponent* next = ObjectCast<VHandlerComponent>(handler);
        if (next == nullptr || !next->PassThrough || next == this)
        {
            // If this component is given B, and B passes through to this one, the second link
            // finds this component and an empty handle is stored.
            MyHandler = next == this ? Handle() : handler;
            return;
        }
        handler = next->MyHandler;
    }
    MyHandler = Handle();
}

Handle VHandlerComponent::GetEffectiveHandler() const
{
    const Handle self = owner != nullptr ? owner->GetHandle() : Handle();
    const VHandlerComponent* at = this;
    for (int32_t links = 0; links < kMaxChain; ++links)
    {
        VRTTIBase* object = at->MyHandler.Resolve();
        if (object == nullptr)
        {
            return at == this ? self : (at->owner != nullptr ? at->owner->GetHandle() : Handle());
        }
        VHandlerComponent* next = ObjectCast<VHandlerComponent>(object);
        if (next == nullptr)
        {
            return at->MyHandler;
        }
        // Catches loops that lead back here; one that closes further along, as A to B to C to B,
        // ends by the link count.
        if (next == this)
        {
            return self;
        }
        at = next;
    }
    return self;
}
