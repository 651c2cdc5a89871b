// The dialog walk: from the current page through the working tree to the
// next page, running the nodes on the way.
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogNode.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void VDialogProviderComponent::ResetDialog()
{
    // The guard reads mWalkDepth, which Advance raises for as long as it runs, so a nested call
    // leaves the options, page and tree as they are.
    if (mWalkDepth > 0)
    {
        // Started again by a command the walk runs: the tree being walked
        // must not be deleted under it.
        return;
    }
    // Options and CurrentPage point at nodes of the working tree, so they are cleared before that
    // tree is deleted.
    Options.RemoveAll();
    DefaultOption = 0;
    CurrentPage = nullptr;
    delete WorkingTree;
    WorkingTree = nullptr;
    if (LoadedTree == nullptr)
    {
        return;
    }
    // The walk deletes consumed nodes and dropped options, so it works on a clone and LoadedTree
    // stays whole for the next reset.
    WorkingTree = LoadedTree->Clone(nullptr);
    WorkingTree->provider = this;
    bool restored = false;
    VDialogReturnPoint record;
    // With CurrentPage null the walk starts at the root of the new copy; -1 applies no choice, and
    // append being false makes the first page replace the old Text.
    Advance(-1, false, restored, record, false, false);
}

void VDialogProviderComponent::AddOption(const VString& text, VDialogNode* option)
{
    VDialogOption entry;
    entry.text = text;
    entry.node = option;
    Options.Add(entry);
}

// Works depth first: the element's own value is rewritten before its children are visited. An
// element without the key keeps its content, but its descendants are still searched.
void VDialogProviderComponent::ExpandTextValues(EZNode& element, HashedString key, DialogValueMode mode)
{
    if (element.HasValue(key))
    {
        VString text = element.GetValue(key);
        FormatDialogText(this, text, mode);
        element.SetText(key, text);
    }
    for (uint32_t i = 0; i < element.GetChildCount(); ++i)
    {
        ExpandTextValues(element.GetChild(i), key, mode);
    }
}

void VDialogProviderComponent::DropOptions(int32_t selection)
{
    // The loop runs over a copy so that Options is already empty while the nodes its entries point
    // at are being deleted.
    const VArray<VDialogOption> offered = Options;
    Options.RemoveAll();
    for (uint32_t i = 0; i < offered.count; ++i)
    {
        VDialogNode* option = offered[i].node;
        if (option == nullptr)
        {
            continue;
        }
        // With three options and selection 1, options 0 and 2 are detached and deleted with
        // nothing kept, while the children of option 1 go to the current page before option 1
        // itself is deleted. A selection past the end matches no entry, so each option is dropped.
        if (static_cast<int32_t>(i) == selection && CurrentPage != nullptr)
        {
            if (VDataComponent* data = ObjectCast<VDataComponent>(this))
            {
                // Datums is set from the chosen option before AdvanceOnce starts the walk, so
                // nodes run after the choice find that option's snapshot in place.
                data->Datums = option->Snapshot;
            }
            option->RemoveFromParent();
            VDialogNode::Splice(option->children, CurrentPage, -1);
            delete option;
            continue;
        }
        option->RemoveFromParent();
        delete option;
    }
}

bool VDialogProviderComponent::Advance(int32_t selection, bool rememberReturn, bool& restored,
                                       VDialogReturnPoint& returnRecord, bool append, bool noBreak)
{
    // A NoStop page walks on at once, appending the next page's text. The
    // chain is bounded: a template that refers to itself would not end it.
    struct Depth
    {
        // A reference to the member, so the destructor lowers the depth on each way out of
        // Advance.
        int32_t& depth;
        explicit Depth(int32_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } walking(mWalkDepth);
    bool found = AdvanceOnce(selection, rememberReturn, restored, returnRecord, append, noBreak);
    for (int32_t chained = 0; chained < kMaxChainedPages; ++chained)
    {
        if (CurrentPage == nullptr || CurrentPage->GetKind() != VDialogNode::kPage || !CurrentPage->NoStop)
        {
            return found;
        }
        // Chained steps make no choice and append. The NoBreak of the page being left, read before
        // the call moves CurrentPage, decides whether a newline separates the two texts.
        found = AdvanceOnce(-1, false, restored, returnRecord, true, CurrentPage->NoBreak);
    }
    return found;
}

bool VDialogProviderComponent::AdvanceOnce(int32_t selection, bool rememberReturn, bool& restored,
                                           VDialogReturnPoint& returnRecord, bool append, bool noBreak)
{
    // The budget is refilled for each step and shared by both WalkFrom calls below, so resuming at
    // a return point does not earn fresh runs.
    mRunBudget = kMaxRunsPerWalk;
    VDialogNode* node = CurrentPage != nullptr ? CurrentPage : WorkingTree;
    restored = false;
    if (node == nullptr)
    {
        return false;
    }
    if (rememberReturn && ReturnStack.count > 0)
    {
        VDialogReturnPoint& top = ReturnStack[ReturnStack.count - 1];
        VDialogConsumerComponent* consumer = ObjectCast<VDialogConsumerComponent>(Consumer);
        // An entry already marked resumable keeps the row and selection noted first.
        if (consumer != nullptr && !top.resumable)
        {
            top.resumable = true;
            top.scrollRow = consumer->FirstVisibleRow;
            top.selection = consumer->Selection;
        }
    }
    if (CurrentPage != nullptr && selection >= 0)
    {
        // Must come before the walk, which would otherwise still meet the option nodes that were
        // not chosen.
        DropOptions(selection);
    }
    Options.RemoveAll();
    DefaultOption = 0;

    bool found = WalkFrom(node);
    if (found)
    {
        ShowPage(node, append, noBreak);
    }
    else
    {
        bool taken = false;
        VDialogReturnPoint point;
        // Entries are popped from the top. Those not resumable are deleted on the way, and the
        // search stops at the first resumable one, leaving the entries below it for later.
        while (ReturnStack.count > 0)
        {
            VDialogReturnPoint top = ReturnStack[ReturnStack.count - 1];
            ReturnStack.RemoveAt(ReturnStack.count - 1);
            if (top.resumable)
            {
                point = top;
                taken = true;
                break;
            }
            delete top.node;
        }
        if (!taken || CurrentPage == nullptr)
        {
            // Without a page to return into, the dialog is over.
            delete point.node;
            CurrentPage = nullptr;
            return false;
        }
        // The page takes over the popped node as its last child. The walk then starts at that page
        // again and reaches the node through the page's children.
        point.node->parent = CurrentPage;
        CurrentPage->children.Add(point.node);
        node = CurrentPage;
        found = WalkFrom(node);
        if (!found)
        {
            CurrentPage = nullptr;
            return false;
        }
        ShowPage(node, append, noBreak);
        restored = true;
        // The record carries only the flag, row and selection; its node stays null because the
        // tree now owns the node.
        returnRecord = VDialogReturnPoint();
        returnRecord.resumable = point.resumable;
        returnRecord.scrollRow = point.scrollRow;
        returnRecord.selection = point.selection;
    }
    return found;
}

// Runs a node until it answers with itself, then stops at a new page, enters the first enterable
// child, or moves on through NextAfter. On false, node is null.
bool VDialogProviderComponent::WalkFrom(VDialogNode*& node)
{
    while (true)
    {
        while (node != nullptr)
        {
            // With a budget of 20000, the 20001st run takes the counter to -1 and ends the walk.
            if (--mRunBudget < 0)
            {
                // Data that rewrites itself without end: the walk gives up.
                node = nullptr;
                return false;
            }
            bool consumed = false;
            VDialogNode* next = node->Run(consumed);
            if (consumed)
            {
                // Detached first, so the parent's child list keeps no pointer to the deleted node.
                node->RemoveFromParent();
                delete node;
                node = next;
                continue;
            }
            if (next == node)
            {
                break;
            }
            node = next;
        }
        if (node == nullptr)
        {
            return false;
        }
        // The page being left does not count as a find; otherwise a walk starting at CurrentPage
        // would end where it began.
        if (node->GetKind() == VDialogNode::kPage && node != CurrentPage)
        {
            return true;
        }
        VDialogNode* enter = nullptr;
        if (node->WalksChildren())
        {
            for (VDialogNode* child : node->children)
            {
                if (child->IsEnterable())
                {
                    enter = child;
                    break;
                }
            }
        }
        node = enter != nullptr ? enter : NextAfter(node, node->parent);
        if (node == nullptr)
        {
            return false;
        }
    }
}

// Looks for the next enterable sibling, then climbs. For child 1 of four it tries children 2 and
// 3, then the siblings after the parent, and so on up to the root, where null means the tree is
// used up.
VDialogNode* VDialogProviderComponent::NextAfter(VDialogNode* node, VDialogNode* parent)
{
    while (parent != nullptr)
    {
        if (parent->WalksChildren())
        {
            const int32_t at = node->IndexInParent();
            // A node not found in its parent gives a negative index; the check on at then skips
            // the siblings and the search climbs.
            for (uint32_t i = static_cast<uint32_t>(at + 1); at >= 0 && i < parent->children.count; ++i)
            {
                if (parent->children[i]->IsEnterable())
                {
                    return parent->children[i];
                }
            }
        }
        node = parent;
        parent = parent->parent;
    }
    return nullptr;
}

// Continues on what is left of the run budget, as only AdvanceOnce refills it.
bool VDialogProviderComponent::WalkOnAfter(VDialogNode*& node, VDialogNode* parent)
{
    node = NextAfter(node, parent);
    return node != nullptr && WalkFrom(node);
}

void VDialogProviderComponent::ShowPage(VDialogNode* page, bool append, bool noBreak)
{
    CurrentPage = page;
    if (page == nullptr)
    {
        return;
    }
    VString text = ResolveDialogText(page->Text, page->Section, page->File, page->NoLoc);
    FormatDialogText(this, text);
    // Runs after formatting, so escaped newlines in text that the formatting put in are turned
    // too.
    text = text.UnescapeNewlines();
    if (text.Find(VString("<img>")) >= 0)
    {
        text = text.ExpandImageTokens();
    }
    if (!append)
    {
        Text = text;
    }
    else if (!text.IsEmpty())
    {
        if (!noBreak)
        {
            Text += "\n";
        }
        Text += text;
    }
    // Cleared first so that a page without a description does not keep the last one. With several
    // matching children, the last one wins.
    OptDescText = VString();
    static const HashedString optDesc = Id("OptDesc");
    for (const EZNode& child : page->OptDesc.GetChildren())
    {
        if (child.GetName() == optDesc)
        {
            OptDescText = ResolveDialogText(child);
        }
    }
    FormatDialogText(this, OptDescText);
}
