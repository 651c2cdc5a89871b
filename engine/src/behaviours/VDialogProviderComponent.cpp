// The dialog provider: definition, tree loading, callbacks and teardown.
#include "behaviours/VDialogProviderComponent.h"

#include "behaviours/DialogText.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogNode.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/TextUtils.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Compares ids and does not convert to a bool, unlike Stack and Dynamic, which are read with
// ToBool. A missing value counts as false.
bool IsTrueId(const EZNode& element, const char* key)
{
    static const HashedString trueId = Id("True");
    const HashedString k = Id(key);
    return element.HasValue(k) && element.GetValue(k).ToHashedId() == trueId;
}

// When the value is missing, the target keeps what it already holds.
void CopyIfPresent(const EZNode& element, const char* key, VString& out)
{
    const HashedString k = Id(key);
    if (element.HasValue(k))
    {
        out = element.GetValue(k);
    }
}

// Loads the element's children under the node; "OptDesc" children are
// collected into the node's description when collect is set.
void LoadChildren(VDialogProviderComponent* provider, const EZNode& element, VDialogNode* node, bool collect)
{
    static const HashedString optDesc = Id("OptDesc");
    for (const EZNode& child : element.GetChildren())
    {
        if (collect && child.GetName() == optDesc)
        {
            node->OptDesc.AddChild(child);
            continue;
        }
        // Null is normal here: some elements add no node, and those are skipped.
        if (VDialogNode* built = LoadDialogTree(provider, child, node))
        {
            node->children.Add(built);
        }
    }
}

// The nodes get the query as parent but stand in a branch list instead of its children. They join
// a children list when RunQuery splices the chosen branch.
void LoadBranch(VDialogProviderComponent* provider, const EZNode& branch, VDialogNode* query,
                VArray<VDialogNode*>& out)
{
    for (const EZNode& child : branch.GetChildren())
    {
        if (VDialogNode* built = LoadDialogTree(provider, child, query))
        {
            out.Add(built);
        }
    }
}

// A value that is not a finite number ("nan", "inf", "1e99") counts as absent:
// a pane there would never finish moving.
float ReadFloat(const EZNode& element, const char* key, float fallback)
{
    const HashedString k = Id(key);
    if (!element.HasValue(k))
    {
        return fallback;
    }
    const float value = element.GetValue(k).ToFloat();
    return std::isfinite(value) ? value : fallback;
}
} // namespace

// Builds the subtree for one element by recursion. The returned node has its parent set but is not
// yet in any list, so the caller must add it and thereby own it. Null means the element yields no
// node, as with Event, an unknown name or a callback that built nothing.
VDialogNode* LoadDialogTree(VDialogProviderComponent* provider, const EZNode& element, VDialogNode* parent)
{
    const HashedString name = element.GetName();
    if (name == Id("Event"))
    {
        return nullptr;
    }
    if (name == Id("DialogProvider") || name == Id("Tree") || name == Id("Collection"))
    {
        // The two load alike but walk differently: a list stays in the tree when run, a collection
        // gives way to its children. The list's provider link is not set here, which is why the
        // provider is passed along as an argument.
        VDialogNode* node =
            new VDialogNode(name == Id("Collection") ? VDialogNode::kCollection : VDialogNode::kList, parent);
        LoadChildren(provider, element, node, false);
        return node;
    }
    if (name == Id("Dialog") || name == Id("Option"))
    {
        const bool page = name == Id("Dialog");
        VDialogNode* node = new VDialogNode(page ? VDialogNode::kPage : VDialogNode::kOption, parent);
        CopyIfPresent(element, "Text", node->Text);
        CopyIfPresent(element, "Section", node->Section);
        CopyIfPresent(element, "File", node->File);
        node->NoLoc = IsTrueId(element, "NoLoc");
        if (page)
        {
            node->NoClose = IsTrueId(element, "NoClose");
            node->NoStop = IsTrueId(element, "NoStop");
            node->NoBreak = IsTrueId(element, "NoBreak");
            node->Unstack = IsTrueId(element, "Unstack");
        }
        else
        {
            node->Default = IsTrueId(element, "Default");
            node->Hidden = IsTrueId(element, "Hidden");
        }
        // Named up front so that the collected elements sit under an "OptDesc" element, the same
        // shape a template stores.
        node->OptDesc.SetName(Id("OptDesc"));
        LoadChildren(provider, element, node, true);
        return node;
    }
    if (name == Id("Action"))
    {
        // Child elements of an action are not loaded.
        VDialogNode* node = new VDialogNode(VDialogNode::kAction, parent);
        node->Text = element.GetValue(Id("Text"));
        node->Defer = IsTrueId(element, "Defer");
        return node;
    }
    if (name == Id("Query"))
    {
        VDialogNode* node = new VDialogNode(VDialogNode::kQuery, parent);
        // The condition is judged when the walk arrives, so the whole element is kept. Both
        // branches are still built now, which means callbacks without Dynamic inside either branch
        // run during loading, whichever branch is later taken. Several True elements add to the
        // same branch.
        node->Element = element;
        for (const EZNode& child : element.GetChildren())
        {
            if (child.GetName() == Id("True"))
            {
                LoadBranch(provider, child, node, node->trueBranch);
            }
            else if (child.GetName() == Id("False"))
            {
                LoadBranch(provider, child, node, node->falseBranch);
            }
        }
        return node;
    }
    if (name == Id("TempSrc"))
    {
        VDialogNode* node = new VDialogNode(VDialogNode::kTemplate, parent);
        node->Name = element.GetValue(Id("Name"));
        // Brackets in a template's name are expanded at load time already, whereas a reference
        // keeps its name as written until RunTemplateRef formats it.
        ExpandDialogBrackets(provider, node->Name, DialogValueMode::kDisplay);
        if (element.HasValue(Id("Stack")))
        {
            node->Stack = element.GetValue(Id("Stack")).ToBool();
        }
        // With collect off, an OptDesc child goes through LoadDialogTree and is caught by its last
        // case, which stores it on this template.
        LoadChildren(provider, element, node, false);
        return node;
    }
    if (name == Id("TempDest"))
    {
        VDialogNode* node = new VDialogNode(VDialogNode::kTemplateRef, parent);
        node->Name = element.GetValue(Id("Name"));
        return node;
    }
    if (name == Id("Callback"))
    {
        if (!element.HasValue(Id("Name")))
        {
            return nullptr;
        }
        // A dynamic callback becomes a node and is called when the walk reaches it. Any other is
        // called right here and its result takes the element's place, so it must be registered
        // before the tree is loaded.
        if (element.HasValue(Id("Dynamic")) && element.GetValue(Id("Dynamic")).ToBool())
        {
            VDialogNode* node = new VDialogNode(VDialogNode::kCallback, parent);
            node->Element = element;
            return node;
        }
        if (provider == nullptr)
        {
            return nullptr;
        }
        VDialogNode* built = provider->InvokeDialogCallbacks(element, parent);
        if (built != nullptr)
        {
            built->parent = parent;
        }
        return built;
    }
    if (name == Id("OptDesc") && parent != nullptr && parent->GetKind() == VDialogNode::kTemplate)
    {
        // Works by side effect on the parent and falls through to null, so no child is added. A
        // later OptDesc replaces an earlier one.
        parent->OptDesc = element;
    }
    return nullptr;
}

// Sets up the "Dialog" panel, so a Panel element of that name in a Format adjusts it and does not
// start afresh: giving just W as 300 leaves X and Y at 8.
VDialogProviderComponent::VDialogProviderComponent()
{
    VDialogPanel panel;
    panel.Name = Id("Dialog");
    panel.UsageHint = Id("Dialog");
    panel.W = 240.0f;
    panel.X = 8.0f;
    panel.Y = 8.0f;
    Panels.Set(panel.Name, panel);
}

VDialogProviderComponent::~VDialogProviderComponent()
{
    // The trees do not include the nodes on the return stack, so both have to be freed.
    FreeTrees();
    ClearReturnStack();
    DestroyPortrait();
}

HashedString VDialogProviderComponent::GetDataName() const
{
    static const HashedString name = Id("DialogProvider");
    return name;
}

void VDialogProviderComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    if (node.IsNull() || node.GetName() != Id("DialogProvider"))
    {
        return;
    }
    // Formats are read in a pass of their own, so name, portrait and panels are in place before
    // any tree loads, even if the Format stands last. Callbacks run during tree loading receive
    // this provider and can rely on that.
    for (const EZNode& child : node.GetChildren())
    {
        if (child.GetName() == Id("Format"))
        {
            ReadFormat(child);
        }
    }
    for (const EZNode& child : node.GetChildren())
    {
        if (child.GetName() == Id("Tree"))
        {
            LoadTree(child);
        }
    }
}

void VDialogProviderComponent::ReadFormat(const EZNode& format)
{
    for (const EZNode& child : format.GetChildren())
    {
        if (child.GetName() == Id("Character"))
        {
            if (child.HasValue(Id("Section")) && child.HasValue(Id("Text")))
            {
                // Without a game to look the string up in, the name becomes empty. An element
                // lacking Section or Text leaves the name as it is.
                VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
                CharacterName = game != nullptr ? game->ResolveCampaignString(
                                                      VString("Strings"), child.GetValue(Id("Section")).ToHashedId(),
                                                      child.GetValue(Id("Text")).ToHashedId())
                                                : VString();
            }
            // One portrait per provider: once an entity exists, further Portrait values are
            // ignored.
            if (child.HasValue(Id("Portrait")) && PortraitEntity == nullptr)
            {
                // The value is a definition name without its extension, so "guard" spawns
                // "guard.vdd".
                const VString definition = child.GetValue(Id("Portrait")) + VString(".vdd");
                PortraitEntity = SpawnEntity<VEntity>(definition.ToHashedId(), GetHandle());
                if (PortraitEntity != nullptr)
                {
                    // Kept beside the pointer so that DestroyPortrait can tell whether the entity
                    // still exists.
                    mPortraitHandle = PortraitEntity->GetHandle();
                    if (auto fn = VDialogConsumerComponent::GetPresentationHooks().SetEntityVisible)
                    {
                        fn(PortraitEntity, false);
                    }
                }
            }
        }
        else if (child.GetName() == Id("Panel"))
        {
            if (!child.HasValue(Id("Name")))
            {
                continue;
            }
            const HashedString name = child.GetValue(Id("Name")).ToHashedId();
            // Has to be asked before the indexing below, which creates a missing entry and would
            // make every panel look known.
            const bool known = Panels.Find(name) != nullptr;
            VDialogPanel& panel = Panels[name];
            if (!known)
            {
                panel = VDialogPanel();
                panel.Name = name;
                panel.UsageHint = HashedString(0u);
            }
            if (child.HasValue(Id("UsageHint")))
            {
                panel.UsageHint = child.GetValue(Id("UsageHint")).ToHashedId();
            }
            // The current value is the fallback, so a later Panel element of the same name changes
            // just the sizes and positions it gives.
            panel.W = ReadFloat(child, "W", panel.W);
            panel.H = ReadFloat(child, "H", panel.H);
            panel.X = ReadFloat(child, "X", panel.X);
            panel.Y = ReadFloat(child, "Y", panel.Y);
        }
    }
}

// The first tree becomes the root and later ones hand their children to it. That puts the
// templates of every tree directly under one root, where RunTemplateRef looks for them.
void VDialogProviderComponent::LoadTree(const EZNode& tree)
{
    if (LoadedTree == nullptr)
    {
        LoadedTree = LoadDialogTree(this, tree, nullptr);
        return;
    }
    for (const EZNode& child : tree.GetChildren())
    {
        if (VDialogNode* built = LoadDialogTree(this, child, LoadedTree))
        {
            LoadedTree->children.Add(built);
        }
    }
}

void VDialogProviderComponent::FreeTrees()
{
    // Options and the current page point into the working tree.
    Options.RemoveAll();
    DefaultOption = 0;
    CurrentPage = nullptr;
    // The two trees are deleted separately, each with all its nodes. Return points are left alone;
    // ClearReturnStack handles those.
    delete LoadedTree;
    delete WorkingTree;
    LoadedTree = nullptr;
    WorkingTree = nullptr;
}

void VDialogProviderComponent::ClearReturnStack()
{
    for (VDialogReturnPoint& point : ReturnStack)
    {
        // Each return point owns its node, which hangs in no tree, so nothing else would free it.
        delete point.node;
    }
    ReturnStack.RemoveAll();
}

void VDialogProviderComponent::DestroyPortrait()
{
    // The entity may have been destroyed elsewhere, leaving the pointer stale. It is destroyed
    // just when the handle still leads to it; otherwise it is merely forgotten.
    if (PortraitEntity != nullptr && mPortraitHandle.Resolve() == PortraitEntity)
    {
        DestroyEntity(PortraitEntity);
    }
    PortraitEntity = nullptr;
    mPortraitHandle = Handle();
}

// A name has one callback at a time: registering again replaces the earlier one. A null function
// is stored too, but InvokeDialogCallbacks passes over it.
void VDialogProviderComponent::RegisterCallback(HashedString name, VDialogCallbackFn fn)
{
    VArray<VDialogCallbackFn>& list = Callbacks[name];
    list.RemoveAll();
    list.Add(fn);
}

// Returns a node the caller must place and own, or null if nothing is registered or built. An
// empty name looks up the callback registered under id 0.
VDialogNode* VDialogProviderComponent::InvokeDialogCallbacks(const EZNode& element, VDialogNode* parent)
{
    const VString& text = element.GetValue(Id("Name"));
    const HashedString name = text.IsEmpty() ? HashedString(0u) : text.ToHashedId();
    const auto* entry = Callbacks.Find(name);
    if (entry == nullptr)
    {
        return nullptr;
    }
    // A copy: a callback may register callbacks itself.
    const VArray<VDialogCallbackFn> fns = entry->value;
    VDialogNode* result = nullptr;
    for (VDialogCallbackFn fn : fns)
    {
        if (fn != nullptr)
        {
            // Just the last result is kept. An earlier one is deleted, so a callback must not also
            // put its returned node into a list itself.
            delete result;
            result = fn(this, Consumer, element, parent, false);
        }
    }
    return result;
}

// Hidden options stay in Options, so this can be lower than the list's count. DefaultOption
// indexes the full list: with three options and the first hidden, the count is 2 while the last
// option's index is also 2.
int32_t VDialogProviderComponent::CountVisibleOptions() const
{
    int32_t n = 0;
    for (const VDialogOption& option : Options)
    {
        if (option.node != nullptr && !option.node->Hidden)
        {
            ++n;
        }
    }
    return n;
}

// Looked up from the handle on each call and not cached; null when the handle does not lead to a
// consumer component.
VRTTIBase* VDialogProviderComponent::ResolveConsumer() const
{
    return ObjectCast<VDialogConsumerComponent>(Consumer);
}
