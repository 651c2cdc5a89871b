// VScriptComponent: gathering script blocks and running them.
#include "entities/VScriptComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/VEntity.h"

namespace
{
// Gathers definition nodes into Script and delivers named blocks out of it. DeliverBlocks serves
// the three loading stages, OnLoad, PostLoad and OnFullyLoaded, which differ in block name,
// handles and whether the restored state filters blocks. CallFunction does its own walk because it
// selects by the "Name" value, and RunMessages delivers a node the caller supplies without looking
// into Script.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

void DeliverBlocks(VScriptComponent* component, const char* blockName, Handle context, Handle other,
                   const bool* restored)
{
    if (component == nullptr)
    {
        return;
    }
    static const HashedString withSerial = Name("WithSerial");
    const VArray<EZNode> blocks = component->Script.FindChildren(Name(blockName));
    for (const EZNode& block : blocks)
    {
        // A null restored switches the filter off, which is how OnLoad blocks run in either case;
        // a block without "WithSerial" passes as well. With "WithSerial" false and an entity that
        // was restored, false differs from true and the block is skipped.
        if (restored != nullptr && block.HasValue(withSerial) &&
            block.GetValue(withSerial).ToBool() != *restored)
        {
            continue;
        }
        DeliverMessages(component, block, context, other);
    }
}
} // namespace

VScriptComponent::VScriptComponent()
{
    Script.SetName(HashedString());
}

void VScriptComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    for (const EZNode& child : node.GetChildren())
    {
        Script.AddChild(child);
    }
    for (auto it = node.GetValues().Begin(); it.IsValid(); it.Next())
    {
        Script.SetText(it.node->key, it.node->value);
    }
    // Fires over everything gathered so far, not just this node, so a second Load runs the first
    // node's "OnLoad" blocks again. It comes after the merge so that the new node's blocks are
    // included. The context here is the component's own handle, while PostSpawn passes the
    // owner's.
    FireOnLoad(this, GetHandle(), Handle());
}

void VScriptComponent::PostSpawn(Handle spawner, bool restored)
{
    DeliverBlocks(this, "PostLoad", Handle::FromObject(owner), spawner, &restored);
}

HashedString VScriptComponent::GetDataName() const
{
    static const HashedString name = Name("Script");
    return name;
}

void VScriptComponent::FireOnLoad(VScriptComponent* component, Handle context, Handle other)
{
    DeliverBlocks(component, "OnLoad", context, other, nullptr);
}

void VScriptComponent::FireOnFullyLoaded(VScriptComponent* component, Handle context, Handle other,
                                         bool restored)
{
    DeliverBlocks(component, "OnFullyLoaded", context, other, &restored);
}

void VScriptComponent::CallFunction(VScriptComponent* component, const VString& name, Handle context,
                                    Handle other)
{
    if (component == nullptr)
    {
        return;
    }
    static const HashedString nameKey = Name("Name");
    const VArray<EZNode> functions = component->Script.FindChildren(Name("Function"));
    for (const EZNode& function : functions)
    {
        const VString& fname = function.GetValue(nameKey);
        // A name without text matches no function, and the test keeps a null pointer out of the
        // comparison. The walk goes on after a match, so functions that share a name all run.
        if (name.GetText() != nullptr && fname.EqualsNoCase(name.GetText()))
        {
            DeliverMessages(component, function, context, other);
        }
    }
}

void VScriptComponent::RunMessages(Handle context, Handle other, VScriptComponent* component,
                                   const EZNode& node)
{
    DeliverMessages(component, node, context, other);
}
