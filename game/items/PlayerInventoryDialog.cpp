// The player's inventory dialog.
#include "game/items/PlayerInventoryDialog.h"

#include "entities/ObjectCast.h"
#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "game/items/DialogTemplateFilling.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/SalableInfo.h"
#include "game/items/VendorComponent.h"

#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Gives back a reference into the node passed in, so that node has to outlive the result; a
// missing child is tested with IsNull, as the option building below does.
const EZNode& First(const EZNode& node, const char* name)
{
    return node.FindChild(0, Id(name));
}

void AppendChildrenOf(EZNode& target, const EZNode& element)
{
    for (const EZNode& child : element.GetChildren())
    {
        target.AddChild(child);
    }
}
} // namespace

// The equipped mark takes precedence over the count, and a negative count adds nothing. An
// unequipped "Rope" with count 3 reads "Rope ×3", and a count of 0 still shows "×0". The escaped
// bytes are the UTF-8 form of the multiplication sign.
VString InventoryEntryText(const VString& title, uint8_t equipped, int32_t count)
{
    VString text = title;
    if (equipped != 0)
    {
        text += VString(" <img>hud:equipped<img>").ExpandImageTokens();
    }
    else if (count >= 0)
    {
        text += VString(" \xC3\x97") + VString(std::to_string(count).c_str());
    }
    return text;
}

VDialogNode* BuildPlayerInventoryDialog(VDialogProviderComponent* provider, Handle consumer, const EZNode&,
                                        VDialogNode* parent, bool)
{
    EquipmentComponent* equipment = ObjectCast<EquipmentComponent>(static_cast<VRTTIBase*>(provider));
    if (equipment == nullptr)
    {
        // When neither the provider nor the consumer yields an equipment component, the listing
        // stays empty and the dialog ends in the "Empty" branch.
        equipment = ObjectCast<EquipmentComponent>(consumer.Resolve());
    }
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    EZNode templ = cache != nullptr ? cache->Get(Id("InventoryList.vdd")) : EZNode();
    // Localised once ahead of the loop, so each item's copy starts from localised text and the
    // titles and descriptions filled in later do not pass through this call.
    LocalizeDialogTree(templ);

    Listing listing;
    if (equipment != nullptr)
    {
        equipment->BuildInventoryListing(listing);
    }
    EZNode collection;
    collection.SetName(Id("Collection"));
    for (const ListingEntry& entry : listing)
    {
        // Only definitions that trade reach the script texts, and only as one word.
        if (!SalableInfo::IsSalable(entry.name) || entry.name.Find(VString("\"")) >= 0)
        {
            // ScriptWordOf adds quotes without escaping, so a quote inside the name would end the
            // script word early.
            continue;
        }
        const VString title = SalableInfo::GetTitle(entry.name, false);
        DialogTokenMap scriptTokens;
        scriptTokens.Set(VString("[ItemEntName]"), ScriptWordOf(entry.name));
        DialogTokenMap textTokens;
        textTokens.Set(VString("%desc"), SalableInfo::GetDescription(entry.name));
        textTokens.Set(VString("%item"), title);
        textTokens.Set(VString("%artitem"), SalableInfo::GetTitle(entry.name, true));
        // Each item needs its own copy, because the substitution replaces the tokens that the next
        // item still has to find.
        EZNode copy = templ;
        SubstituteScriptTexts(copy, scriptTokens);
        SubstituteDialogTexts(copy, textTokens);

        const EZNode& descriptionHolder = First(copy, "Description");
        const EZNode description =
            descriptionHolder.GetChildCount() > 0 ? descriptionHolder.GetChild(0) : EZNode();
        const bool equippable = SalableInfo::IsEquippable(entry.name);
        // An item that cannot be equipped gets "General" even if its entry is marked as equipped.
        const char* blockName = !equippable ? "General" : (entry.equipped != 0 ? "Unequip" : "Equip");
        EZNode block = First(copy, blockName);
        if (block.IsNull())
        {
            block = EZNode();
        }
        AppendToNamedNodes(block, Id("Dialog"), description);

        const EZNode& templateOption = First(First(copy, "Listing"), "Option");
        EZNode option = templateOption.IsNull() ? EZNode() : templateOption;
        option.SetName(Id("Option"));
        option.SetText(Id("Text"), InventoryEntryText(title, entry.equipped, entry.count));
        option.SetText(Id("NoLoc"), "true");
        // The description goes in ahead of the block's actions, so it comes first among the
        // children added here.
        option.AddChild(description);
        AppendChildrenOf(option, block);
        collection.AddChild(option);
    }
    // Chosen by the options built, not by the listing's size, so a listing whose entries were all
    // skipped also shows "Empty".
    AppendChildrenOf(collection, First(templ, collection.GetChildCount() > 0 ? "EndOfList" : "Empty"));
    return LoadDialogTree(provider, collection, parent);
}
