// VDialogNode: one node of a dialog tree, of one of the kinds below.
//
// A node owns its children (and a query its two branches); deleting a node
// deletes what it owns. The kind decides what the walk does when it reaches
// the node (VDialogProviderComponent's walk), whether the walk may step into
// it and whether it descends into its children. Only a list node at the root
// of a working copy links to its provider; every other node asks its parent.
// Main thread only.
#pragma once

#include "entities/VDatum.h"
#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstdint>

class VDialogProviderComponent;

class VDialogNode
{
public:
    enum Kind : int32_t
    {
        kBase = 0,
        kAction = 1,
        kOption = 2,
        kQuery = 3,
        kPage = 4,
        kList = 5,
        kTemplate = 6,
        kTemplateRef = 7,
        kCallback = 9,
        kCollection = 10,
    };

    explicit VDialogNode(Kind kind, VDialogNode* parent = nullptr);
    ~VDialogNode();
    VDialogNode(const VDialogNode&) = delete;
    VDialogNode& operator=(const VDialogNode&) = delete;

    VDialogProviderComponent* GetProvider() const;
    VDialogNode* GetRoot();
    Kind GetKind() const { return kind; }
    // What the walk does on reaching the node; consumed is set when the walk
    // is to remove and delete it. Returns the node to continue with.
    VDialogNode* Run(bool& consumed);
    // Templates are never stepped into; they are only copied from.
    bool IsEnterable() const { return kind != kTemplate; }
    // Options and templates keep their children until chosen or copied.
    bool WalksChildren() const { return kind != kOption && kind != kTemplate; }
    // A deep copy under the given parent; a list's provider link and an
    // option's datum snapshot are not copied.
    VDialogNode* Clone(VDialogNode* newParent) const;

    // Position among the parent's children; -1 without parent or when absent.
    int32_t IndexInParent() const;
    // Takes the node out of its parent's children (it is not deleted).
    void RemoveFromParent();
    // Gives each node the parent and inserts them from the index on (past the
    // end appends); the list is emptied, the nodes now belong to the parent.
    static void Splice(VArray<VDialogNode*>& nodes, VDialogNode* newParent, int32_t index);
    // Deletes every node of the list and empties it.
    static void DeleteAll(VArray<VDialogNode*>& nodes);

    VDialogNode* parent = nullptr;
    VArray<VDialogNode*> children;

    // Text reference of pages and options (text, section, file); the text
    // of an action; the name of templates and their references.
    VString Text;
    VString Section;
    VString File;
    VString Name;
    bool Defer = false;   // action
    bool Default = false; // option
    bool NoLoc = false;   // option, page
    bool Hidden = false;  // option
    bool NoClose = false; // page
    bool NoStop = false;
    bool NoBreak = false;
    bool Unstack = false;
    bool Stack = false; // template
    // Descriptions: a page or option collects its "OptDesc" elements as
    // children; a template stores one "OptDesc" element whole.
    EZNode OptDesc;
    // Query: the whole condition element; callback: the whole element.
    EZNode Element;
    VArray<VDialogNode*> trueBranch;
    VArray<VDialogNode*> falseBranch;
    // Option: the provider's datums when the option was offered.
    VMap<HashedString, VDatum> Snapshot;
    // List at the root of a working copy.
    VDialogProviderComponent* provider = nullptr;

private:
    VDialogNode* RunAction(bool& consumed);
    VDialogNode* RunQuery(bool& consumed);
    VDialogNode* RunTemplateRef(bool& consumed);
    VDialogNode* RunCallback(bool& consumed);
    VDialogNode* RunCollection(bool& consumed);
    VDialogNode* RunPage();
    VDialogNode* RunOption();
    // The continuation after the node left its parent at index.
    VDialogNode* ContinueAt(VDialogNode* oldParent, int32_t index, bool& consumed);

    Kind kind;
};
