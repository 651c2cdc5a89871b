// VDialogProviderComponent ("DialogProvider"): an entity that can be talked
// to. It owns the dialog tree read from its definition, the working copy a
// dialog consumes, the text and options of the page shown, the return stack
// of stacked templates, the speaker's name and portrait, its panes, and the
// named callbacks through which other subsystems build parts of the tree.
//
// Definition children: "Event" (bindings; "OnClosed" fires when a dialog
// with it closes), "Format" ("Character" with "Section"/"Text" naming the
// speaker and "Portrait" naming an entity definition; "Panel" entries) and
// "Tree" (the first is the tree, later ones append to its root). Malformed
// tree elements yield no node. Nothing is saved. Main thread only.
#pragma once

#include "behaviours/DialogText.h"
#include "entities/VSerialComponent.h"
#include "foundation/EZNode.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstdint>

class VDialogNode;
class VDialogProviderComponent;
class VEntity;

struct VDialogOption
{
    VString text;
    VDialogNode* node = nullptr; // belongs to the working tree
};

struct VDialogPanel
{
    HashedString Name;
    HashedString UsageHint;
    float W = 0.0f;
    float H = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
};

struct VDialogReturnPoint
{
    VDialogNode* node = nullptr; // owned by the entry
    bool resumable = false;
    int32_t scrollRow = -1;
    int32_t selection = -1;
};

// (provider, its consumer, the "Callback" element, the parent of the place
// being built, always false) -> a new node the caller owns, or null.
using VDialogCallbackFn = VDialogNode* (*)(VDialogProviderComponent* provider, Handle consumer,
                                           const EZNode& element, VDialogNode* parent, bool flag);

// Builds the node of one element and its descendants under the parent; null
// for elements that make no node.
VDialogNode* LoadDialogTree(VDialogProviderComponent* provider, const EZNode& element, VDialogNode* parent);

class VDialogProviderComponent : public VSerialComponent
{
    VOST_RTTI(VDialogProviderComponent, VSerialComponent)

public:
    VDialogProviderComponent();
    ~VDialogProviderComponent() override;

    // Event bindings, then (for a "DialogProvider" element) each "Format"
    // and each "Tree" child in order.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void ReadFormat(const EZNode& format);
    void LoadTree(const EZNode& tree);
    void FreeTrees();

    // The callbacks of the name: emptied, then the one function appended.
    void RegisterCallback(HashedString name, VDialogCallbackFn fn);
    // Calls each registered function of the element's "Name" in order; the
    // last answer is the result (null when none is registered).
    VDialogNode* InvokeDialogCallbacks(const EZNode& element, VDialogNode* parent);

    int32_t CountVisibleOptions() const;

    // --- the walk ---
    // Starts a dialog from the beginning on a fresh copy of the tree; does
    // nothing when called from inside a walk of this provider.
    void ResetDialog();
    // Applies the choice (an index into Options, or -1) and walks to the next
    // page; true when a page is shown. restored is set when the walk resumed
    // at a return point, whose record then goes to returnRecord.
    bool Advance(int32_t selection, bool rememberReturn, bool& restored, VDialogReturnPoint& returnRecord,
                 bool append, bool noBreak);
    void ShowPage(VDialogNode* page, bool append, bool noBreak);
    bool WalkFrom(VDialogNode*& node);
    bool WalkOnAfter(VDialogNode*& node, VDialogNode* parent);
    void AddOption(const VString& text, VDialogNode* option);
    // Expands brackets in the value of the key of the element and of all its
    // descendants.
    void ExpandTextValues(EZNode& element, HashedString key, DialogValueMode mode);
    // Deletes the nodes of the return stack and empties it.
    void ClearReturnStack();
    // The consumer component that Consumer resolves to, as an object.
    VRTTIBase* ResolveConsumer() const;

    Handle Consumer;
    VString CharacterName;
    VEntity* PortraitEntity = nullptr;
    VMap<HashedString, VDialogPanel> Panels;
    EZNode PendingOptDesc;
    VMap<HashedString, VArray<VDialogCallbackFn>> Callbacks;
    VString Text;
    VString OptDescText;
    VArray<VDialogOption> Options;
    int32_t DefaultOption = 0;
    VDialogNode* LoadedTree = nullptr;
    VDialogNode* WorkingTree = nullptr;
    VDialogNode* CurrentPage = nullptr;
    VArray<VDialogReturnPoint> ReturnStack;

    // Node runs one walk may make, and NoStop pages one advance may chain.
    static constexpr int32_t kMaxRunsPerWalk = 20000;
    static constexpr int32_t kMaxChainedPages = 256;

private:
    bool AdvanceOnce(int32_t selection, bool rememberReturn, bool& restored, VDialogReturnPoint& returnRecord,
                     bool append, bool noBreak);
    static VDialogNode* NextAfter(VDialogNode* node, VDialogNode* parent);
    void DropOptions(int32_t selection);
    void DestroyPortrait();

    Handle mPortraitHandle;
    int32_t mRunBudget = 0;
    int32_t mWalkDepth = 0;
};
