// RolloverComponent: the exception list and the marker.
#include "game/player/RolloverComponent.h"

#include "foundation/EZNode.h"

namespace
{
// Keeps a list of exception ids and turns it to and from child nodes of one shape, so that Load
// reads back what Save wrote. Load adds to the list and does not clear it, so loading a definition
// and then a save merges the two. ExceptionName and TextKey are shared by both directions and must
// stay in step.
const HashedString& ExceptionName()
{
    static const HashedString name = HashedString::FromText("Exception");
    return name;
}

const HashedString& TextKey()
{
    static const HashedString key = HashedString::FromText("Text");
    return key;
}
} // namespace

void RolloverComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    for (EZNode::ChildIterator it(ExceptionName(), node); it.IsValid(); it.Next())
    {
        if (!it.Get().HasValue(TextKey()))
        {
            continue;
        }
        const HashedString id = it.Get().GetValue(TextKey()).ToHashedId();
        bool listed = false;
        // The scan stops at the first match; it keeps an id that appears in both sources from
        // being saved twice.
        for (uint32_t i = 0; i < Exceptions.count && !listed; ++i)
        {
            listed = Exceptions[i] == id;
        }
        if (!listed)
        {
            Exceptions.Add(id);
        }
    }
}

HashedString RolloverComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Rollover");
    return name;
}

void RolloverComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString marker = HashedString::FromText("Rollover");
    // Written even when the list is empty, since the node itself marks the record.
    node.SetText(marker, "True");
    for (uint32_t i = 0; i < Exceptions.count; ++i)
    {
        EZNode exception;
        exception.SetName(ExceptionName());
        exception.SetText(TextKey(), Exceptions[i].GetText());
        node.AddChild(exception);
    }
}
