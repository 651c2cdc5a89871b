// Dialog tree nodes: ownership, copies and what each kind does when the walk
// reaches it.
#include "behaviours/VDialogNode.h"

#include "behaviours/DialogText.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// An element that has just a name counts as empty, which matters for pages and options: their
// OptDesc is given a name on loading even when nothing is collected in it.
bool HasContent(const EZNode& node)
{
    return node.GetValues().GetCount() > 0 || node.GetChildCount() > 0;
}

// Recurses through Clone, so whole subtrees are copied in order. The copies are appended to the
// target list and belong to it, while the source nodes stay as they were.
void CloneList(const VArray<VDialogNode*>& from, VArray<VDialogNode*>& to, VDialogNode* parent)
{
    for (const VDialogNode* node : from)
    {
        to.Add(node->Clone(parent));
    }
}
} // namespace

VDialogNode::VDialogNode(Kind k, VDialogNode* p) : parent(p), kind(k)
{
}

// Frees what the node owns but does not take the node out of its parent's list. A node that still
// stands in a tree must go through RemoveFromParent first, or the parent would delete it a second
// time.
VDialogNode::~VDialogNode()
{
    DeleteAll(children);
    DeleteAll(trueBranch);
    DeleteAll(falseBranch);
}

void VDialogNode::DeleteAll(VArray<VDialogNode*>& nodes)
{
    // Taken out first: a node's destructor never sees a half-emptied list.
    VArray<VDialogNode*> doomed;
    doomed.Append(nodes);
    nodes.RemoveAll();
    for (VDialogNode* node : doomed)
    {
        delete node;
    }
}

// Climbs to the top of the tree, so the answer depends on the node still being attached. After
// RemoveFromParent a node is its own top and its own provider link is what comes back, which is
// why the Run methods fetch the provider before they detach the node.
VDialogProviderComponent* VDialogNode::GetProvider() const
{
    const VDialogNode* node = this;
    while (node->parent != nullptr)
    {
        node = node->parent;
    }
    return node->provider;
}

VDialogNode* VDialogNode::GetRoot()
{
    VDialogNode* node = this;
    while (node->parent != nullptr)
    {
        node = node->parent;
    }
    return node;
}

// Looks through the children list alone: a node standing in a query's true or false branch has the
// query as parent and still gets -1.
int32_t VDialogNode::IndexInParent() const
{
    if (parent == nullptr)
    {
        return -1;
    }
    for (uint32_t i = 0; i < parent->children.count; ++i)
    {
        if (parent->children[i] == this)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void VDialogNode::RemoveFromParent()
{
    const int32_t index = IndexInParent();
    if (index >= 0)
    {
        parent->children.RemoveAt(static_cast<uint32_t>(index));
    }
    parent = nullptr;
}

// Keeps the order of the nodes. Splicing [c, d] at index 1 into [a, b] gives [a, c, d, b], as the
// index moves on after each insertion. Without a new parent nobody would own the nodes, so they
// are deleted.
void VDialogNode::Splice(VArray<VDialogNode*>& nodes, VDialogNode* newParent, int32_t index)
{
    VArray<VDialogNode*> moving;
    moving.Append(nodes);
    nodes.RemoveAll();
    for (VDialogNode* node : moving)
    {
        node->parent = newParent;
        if (newParent == nullptr)
        {
            delete node;
            continue;
        }
        if (index < 0 || static_cast<uint32_t>(index) >= newParent->children.count)
        {
            newParent->children.Add(node);
            // The index now equals the count, so the nodes still to come are appended too, even
            // when the index began as -1.
            index = static_cast<int32_t>(newParent->children.count);
        }
        else
        {
            newParent->children.InsertAt(node, static_cast<uint32_t>(index));
            ++index;
        }
    }
}

// The copy knows its new parent but is not in that parent's children; the caller has to place it
// in a list or own it in some other way.
VDialogNode* VDialogNode::Clone(VDialogNode* newParent) const
{
    VDialogNode* copy = new VDialogNode(kind, newParent);
    copy->Text = Text;
    copy->Section = Section;
    copy->File = File;
    copy->Name = Name;
    copy->Defer = Defer;
    copy->Default = Default;
    copy->NoLoc = NoLoc;
    copy->Hidden = Hidden;
    copy->NoClose = NoClose;
    copy->NoStop = NoStop;
    copy->NoBreak = NoBreak;
    copy->Unstack = Unstack;
    copy->Stack = Stack;
    copy->OptDesc = OptDesc;
    copy->Element = Element;
    // The copied node, not the original, becomes the parent, so GetProvider and GetRoot climb the
    // new tree from any depth.
    CloneList(children, copy->children, copy);
    CloneList(trueBranch, copy->trueBranch, copy);
    CloneList(falseBranch, copy->falseBranch, copy);
    return copy;
}

// Once the node is gone, its old index names whatever moved into its place. With [a, query, b] and
// a branch [c], the list becomes [a, c, b] and index 1 gives c; with an empty branch it gives b.
// Past the end, or with index -1, the walk goes back to the parent.
VDialogNode* VDialogNode::ContinueAt(VDialogNode* oldParent, int32_t index, bool& consumed)
{
    consumed = true;
    if (oldParent == nullptr)
    {
        return nullptr;
    }
    if (index >= 0 && static_cast<uint32_t>(index) < oldParent->children.count)
    {
        return oldParent->children[static_cast<uint32_t>(index)];
    }
    return oldParent;
}

VDialogNode* VDialogNode::Run(bool& consumed)
{
    consumed = false;
    switch (kind)
    {
    case kPage:
        return RunPage();
    case kOption:
        return RunOption();
    case kAction:
        return RunAction(consumed);
    case kQuery:
        return RunQuery(consumed);
    case kTemplate:
        // Done in place so that the name has had the same formatting as a reference's name by the
        // time RunTemplateRef compares the two.
        FormatDialogText(GetProvider(), Name);
        return this;
    case kTemplateRef:
        return RunTemplateRef(consumed);
    case kCallback:
        return RunCallback(consumed);
    case kCollection:
        return RunCollection(consumed);
    case kBase:
    case kList:
    default:
        return this;
    }
}

VDialogNode* VDialogNode::RunPage()
{
    VDialogProviderComponent* provider = GetProvider();
    if (Unstack)
    {
        // Cleared on the first visit, so that running the same page again does not drop a second
        // return point.
        Unstack = false;
        if (provider != nullptr && provider->ReturnStack.count > 0)
        {
            const uint32_t top = provider->ReturnStack.count - 1;
            delete provider->ReturnStack[top].node;
            provider->ReturnStack.RemoveAt(top);
        }
    }
    FormatDialogText(provider, Text);
    if (provider != nullptr && HasContent(provider->PendingOptDesc))
    {
        // Left here by RunTemplateRef for the next page that runs. It is emptied after use so that
        // later pages do not receive it as well.
        OptDesc.AddChild(provider->PendingOptDesc);
        provider->PendingOptDesc = EZNode();
    }
    return this;
}

VDialogNode* VDialogNode::RunOption()
{
    VDialogProviderComponent* provider = GetProvider();
    FormatDialogText(provider, Text);
    VString display = ResolveDialogText(Text, Section, File, NoLoc);
    // A second pass, because the text found through the reference can hold values of its own to
    // fill in.
    FormatDialogText(provider, display);
    if (provider == nullptr)
    {
        return this;
    }
    provider->AddOption(display, this);
    if (Default)
    {
        // Taken as the last entry, so the third option gives 2. When several options are marked,
        // the last one reached wins.
        provider->DefaultOption = static_cast<int32_t>(provider->Options.count) - 1;
    }
    VDataComponent* data = ObjectCast<VDataComponent>(provider);
    if (data != nullptr)
    {
        Snapshot = data->Datums;
    }
    else
    {
        Snapshot.Clear();
    }
    return this;
}

VDialogNode* VDialogNode::RunAction(bool& consumed)
{
    VDialogProviderComponent* provider = GetProvider();
    FormatDialogText(provider, Text, DialogValueMode::kScriptToken);
    VDialogNode* oldParent = parent;
    // Index, provider and parent must all be read before the node is detached; afterwards they can
    // no longer be found from it.
    const int32_t index = IndexInParent();
    RemoveFromParent();
    const Handle self = provider != nullptr ? provider->GetHandle() : Handle();
    const Handle consumerHandle = provider != nullptr ? provider->Consumer : Handle();
    VDialogConsumerComponent* consumer = ObjectCast<VDialogConsumerComponent>(consumerHandle);
    if (Defer && consumer != nullptr)
    {
        consumer->AddDeferredAction(Text);
    }
    else
    {
        // Without a consumer there is no close to wait for: a deferred
        // action runs at once rather than being lost.
        ExecuteScriptCommand(Text, self, consumer != nullptr ? consumer->GetHandle() : Handle());
    }
    Splice(children, oldParent, index);
    return ContinueAt(oldParent, index, consumed);
}

VDialogNode* VDialogNode::RunQuery(bool& consumed)
{
    VDialogProviderComponent* provider = GetProvider();
    // Values are expanded in a copy, so Element keeps the condition as it was loaded.
    EZNode condition = Element;
    VDialogNode* oldParent = parent;
    const int32_t index = IndexInParent();
    RemoveFromParent();
    // Stays false without a provider, so the false branch is taken then.
    bool result = false;
    if (provider != nullptr)
    {
        provider->ExpandTextValues(condition, Id("Text"), DialogValueMode::kScriptToken);
        VDialogConsumerComponent* consumer = ObjectCast<VDialogConsumerComponent>(provider->Consumer);
        result = EvaluateConditionNode(condition, provider->GetHandle(),
                                       consumer != nullptr ? consumer->GetHandle() : Handle());
    }
    // Must come before the deletions: Splice empties the chosen list, so the calls below free just
    // the branch that was not taken.
    Splice(result ? trueBranch : falseBranch, oldParent, index);
    DeleteAll(trueBranch);
    DeleteAll(falseBranch);
    DeleteAll(children);
    return ContinueAt(oldParent, index, consumed);
}

VDialogNode* VDialogNode::RunTemplateRef(bool& consumed)
{
    VDialogProviderComponent* provider = GetProvider();
    // Read while still attached, since a detached node is its own root and would find no
    // templates.
    VDialogNode* root = GetRoot();
    FormatDialogText(provider, Name);
    VDialogNode* oldParent = parent;
    const int32_t index = IndexInParent();
    RemoveFromParent();
    const VDialogNode* found = nullptr;
    if (root != this)
    {
        // Searches the root's direct children, not deeper levels, and the first template with the
        // name wins. If there is none, the reference expands to nothing.
        for (const VDialogNode* child : root->children)
        {
            if (child->kind == kTemplate && child->Name == Name)
            {
                found = child;
                break;
            }
        }
    }
    if (found != nullptr)
    {
        if (provider != nullptr && HasContent(found->OptDesc))
        {
            provider->PendingOptDesc = found->OptDesc;
        }
        VArray<VDialogNode*> copies;
        // Copies are spliced in, so the template stays whole and can be expanded by any number of
        // references.
        CloneList(found->children, copies, oldParent);
        Splice(copies, oldParent, index);
    }
    DeleteAll(children);
    VDialogNode* next = ContinueAt(oldParent, index, consumed);
    if (found != nullptr && found->Stack && provider != nullptr)
    {
        VDialogReturnPoint point;
        // This copy stands in no children list. The return stack owns it until RunPage pops it or
        // ClearReturnStack deletes it.
        point.node = Clone(oldParent);
        point.resumable = false;
        point.scrollRow = -1;
        point.selection = -1;
        provider->ReturnStack.Add(point);
    }
    return next;
}

VDialogNode* VDialogNode::RunCallback(bool& consumed)
{
    VDialogProviderComponent* provider = GetProvider();
    VDialogNode* oldParent = parent;
    const int32_t index = IndexInParent();
    RemoveFromParent();
    // The children go in first and the built node then takes the same index, so it ends up ahead
    // of them: [a, callback, b] with child k becomes [a, k, b], then [a, built, k, b].
    Splice(children, oldParent, index);
    VDialogNode* built = nullptr;
    if (provider != nullptr && oldParent != nullptr)
    {
        built = provider->InvokeDialogCallbacks(Element, oldParent);
    }
    if (built == nullptr)
    {
        // Nothing registered, or nothing built: the node expands to nothing.
        return ContinueAt(oldParent, index, consumed);
    }
    // The callback must return a node that is in no list yet, because it is inserted here and
    // would otherwise have two owners.
    built->parent = oldParent;
    if (static_cast<uint32_t>(index) >= oldParent->children.count || index < 0)
    {
        oldParent->children.Add(built);
    }
    else
    {
        oldParent->children.InsertAt(built, static_cast<uint32_t>(index));
    }
    consumed = true;
    return built;
}

// Dissolves the collection: its children become siblings at its old place and the walk goes on
// with the first of them, or with the next sibling if it was empty.
VDialogNode* VDialogNode::RunCollection(bool& consumed)
{
    VDialogNode* oldParent = parent;
    const int32_t index = IndexInParent();
    RemoveFromParent();
    Splice(children, oldParent, index);
    return ContinueAt(oldParent, index, consumed);
}
