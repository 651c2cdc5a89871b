// VendorComponent's dialog parts: the shop list and the healer's rest
// option, built from the templates "Vendor.vdd" and "Healer.vdd".
#include "game/items/VendorComponent.h"

#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "game/items/DialogTemplateFilling.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/PlayerInventoryDialog.h"
#include "game/items/SalableInfo.h"

#include <climits>
#include <string>

namespace
{
// Turns a vendor's stock or a customer's goods into dialog options by filling copies of a
// localised template, and makes the healer's rest option in the same way. Each builder loads its
// template, fills the bracketed script tokens and then the percent text tokens, gathers finished
// options under a "Collection" node and hands that to LoadDialogTree. Prices depend on the
// vendor's rate table; a default-constructed static table stands in when the provider is no
// vendor.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

VString Decimal(int64_t value)
{
    return VString(std::to_string(value).c_str());
}

// A localised copy of a template document.
EZNode LoadTemplate(const char* file)
{
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    // Without a cache a default node stands in for the document and goes through the same
    // localising step, so the callers need no separate failure path.
    EZNode copy = cache != nullptr ? cache->Get(Id(file)) : EZNode();
    LocalizeDialogTree(copy);
    return copy;
}

const EZNode& First(const EZNode& node, const char* name)
{
    // This is a reference and not a copy, so the searched tree must stay alive and unchanged while
    // the result is in use. Callers tell a missing child by IsNull.
    return node.FindChild(0, Id(name));
}

// A name that a script line can carry as one quoted word.
bool IsQuotable(const VString& item)
{
    // A double quote inside the name would close the word early in the script line. Find gives a
    // negative index when there is none.
    return !item.IsEmpty() && item.Find(VString("\"")) < 0;
}

int32_t CoinsOf(Handle customer)
{
    // A customer without a data component or without a "Coins" datum counts as having 0 coins,
    // which puts anything priced above 0 in the "NoBuy" block.
    VDataComponent* data = ObjectCast<VDataComponent>(customer.Resolve());
    VDatum coins;
    return data != nullptr && data->GetDatum(Id("Coins"), coins) ? coins.AsInt() : 0;
}

// Appends copies of the element's children.
void AppendChildrenOf(EZNode& target, const EZNode& element)
{
    for (const EZNode& child : element.GetChildren())
    {
        target.AddChild(child);
    }
}

// The option element: the template's first "Option" of "Listing", named
// "Option", with the line as its literal text.
EZNode MakeOption(const EZNode& templateOption, const VString& line)
{
    // A missing template option is replaced by a fresh node, so the line still gets an element to
    // carry it.
    EZNode option = templateOption.IsNull() ? EZNode() : templateOption;
    option.SetName(Id("Option"));
    option.SetText(Id("Text"), line);
    option.SetText(Id("NoLoc"), "true");
    return option;
}

} // namespace

// The name in the element's "List" child picks the side of the trade, ignoring case: "buy" lists
// the vendor's stock, "sell" what the customer's equipment component reports. With any other name
// the list stays empty and the dialog holds just the template's "Empty" part.
VDialogNode* VendorComponent::BuildInventoryDialog(VDialogProviderComponent* provider, Handle customer,
                                                   const EZNode& element, VDialogNode* parent, bool)
{
    // A provider that is no vendor gives null here; the buy list then stays empty and prices use
    // noRates.
    VendorComponent* vendor = ObjectCast<VendorComponent>(static_cast<VRTTIBase*>(provider));
    EquipmentComponent* equipment = ObjectCast<EquipmentComponent>(customer.Resolve());
    const EZNode templ = LoadTemplate("Vendor.vdd");

    const VString& listName = First(element, "List").GetValue(Id("Name"));
    Listing list;
    int32_t mode = 0;
    if (listName.EqualsNoCase("buy"))
    {
        mode = kBuy;
        if (vendor != nullptr)
        {
            list = vendor->Stock;
        }
        if (list.count > 1)
        {
            SortListing(list.count, list.begin(), 1);
        }
    }
    else if (listName.EqualsNoCase("sell"))
    {
        mode = kSell;
        if (equipment != nullptr)
        {
            equipment->BuildSellListing(list);
        }
    }
    static const VendorRateTable noRates;
    const VendorRateTable& rates = vendor != nullptr ? vendor->Rates : noRates;
    const int32_t coins = CoinsOf(customer);

    EZNode collection;
    collection.SetName(Id("Collection"));
    for (const ListingEntry& entry : list)
    {
        // Only definitions that trade reach the script texts, and only as one word.
        if (!SalableInfo::IsSalable(entry.name) || entry.count == 0 || !IsQuotable(entry.name) ||
            !SalableInfo::CanBuy(entry.name, customer))
        {
            // An entry with a count of 0 is dropped, while a negative count passes because it
            // stands for an unlimited supply.
            continue;
        }
        // Stays empty when the customer has no equipment component or nothing is displaced. The
        // old item's names then become blank and its price 0.
        VString displaced;
        if (equipment != nullptr)
        {
            equipment->FindDisplacedItem(entry.name, displaced);
        }
        // A displaced name that would break the script line is treated as none, so the offer
        // itself still appears.
        if (!displaced.IsEmpty() && !IsQuotable(displaced))
        {
            displaced = VString();
        }
        // The listed item is priced for the current side of the trade, the displaced one with
        // kSell in both modes, as it would be leaving the customer's hands.
        const int32_t price = GetPrice(entry.name, mode, rates, customer);
        const int32_t oldPrice = displaced.IsEmpty() ? 0 : GetPrice(displaced, kSell, rates, customer);
        // An unlimited entry has no count to multiply.
        int64_t total = entry.count < 0 ? price : static_cast<int64_t>(price) * entry.count;
        // The product is formed in 64 bits and then capped, so that the cast to 32 bits further
        // down cannot wrap. For example, 100000 pieces at 50000 make 5000000000, which is held to
        // 2147483647.
        if (total > INT32_MAX)
        {
            total = INT32_MAX;
        }

        // Two maps are needed because script texts take raw item names and plain digits, while the
        // texts shown to the player take titles and formatted prices.
        DialogTokenMap scriptTokens;
        scriptTokens.Set(VString("[ItemEntName]"), ScriptWordOf(entry.name));
        scriptTokens.Set(VString("[ItemCount]"), Decimal(entry.count));
        scriptTokens.Set(VString("[ActItemCost]"), Decimal(price));
        scriptTokens.Set(VString("[OldItemEntName]"), displaced.IsEmpty() ? VString() : ScriptWordOf(displaced));
        scriptTokens.Set(VString("[ActOldItemCost]"), Decimal(oldPrice));
        DialogTokenMap textTokens;
        textTokens.Set(VString("%item"), SalableInfo::GetTitle(entry.name, false));
        textTokens.Set(VString("%artitem"), SalableInfo::GetTitle(entry.name, true));
        textTokens.Set(VString("%desc"), SalableInfo::GetDescription(entry.name));
        textTokens.Set(VString("%costalgn"), AlignedPriceText(price));
        textTokens.Set(VString("%costcmpt"), CompactPriceText(price));
        textTokens.Set(VString("%costall"), CompactPriceText(static_cast<int32_t>(total)));
        textTokens.Set(VString("%olditem"), displaced.IsEmpty() ? VString() : SalableInfo::GetTitle(displaced, false));
        textTokens.Set(VString("%artolditem"), displaced.IsEmpty() ? VString() : SalableInfo::GetTitle(displaced, true));
        textTokens.Set(VString("%oldcostalgn"), AlignedPriceText(oldPrice));
        textTokens.Set(VString("%oldcostcmpt"), CompactPriceText(oldPrice));

        // Each item starts from an untouched copy. Substitution replaces the tokens in place, so a
        // shared copy would show the first item's values for all later ones.
        EZNode copy = templ;
        SubstituteScriptTexts(copy, scriptTokens);
        SubstituteDialogTexts(copy, textTokens);

        const EZNode& descriptionHolder = First(copy, "Description");
        // Copied because it is used twice: inside the block's "Dialog" nodes and directly under
        // the option. Only the first child of "Description" counts, and an empty node takes its
        // place if there is none.
        const EZNode description =
            descriptionHolder.GetChildCount() > 0 ? descriptionHolder.GetChild(0) : EZNode();
        const char* blockName = nullptr;
        // An exact match is enough to buy: with 120 coins an item at 120 gets "Buy" and one at 121
        // gets "NoBuy". On the selling side the equipped test comes first, so a worn item gets
        // "NoSell" whatever its value.
        if (mode == kBuy)
        {
            blockName = coins >= price ? "Buy" : "NoBuy";
        }
        else if (entry.equipped != 0)
        {
            blockName = "NoSell";
        }
        else
        {
            blockName = SalableInfo::GetBaseValue(entry.name) > 0.0f ? "Sell" : "NoSellWorthless";
        }
        EZNode block = First(copy, blockName);
        if (block.IsNull())
        {
            block = EZNode();
        }
        // This has to happen before AppendChildrenOf copies the block's children into the option;
        // a later change to the block would not reach those copies.
        AppendToNamedNodes(block, Id("Dialog"), description);

        // The line shows the price of one piece even for a stack; the total goes only into the
        // %costall token.
        const VString line =
            PadPriceLine(InventoryEntryText(SalableInfo::GetTitle(entry.name, false), entry.equipped, entry.count), AlignedPriceText(price));
        EZNode option = MakeOption(First(First(copy, "Listing"), "Option"), line);
        option.AddChild(description);
        AppendChildrenOf(option, block);
        collection.AddChild(option);
    }
    // The child count is read before anything is appended, so it is still the number of options
    // made, and 0 picks "Empty". The closing part comes from the unfilled template because it
    // belongs to no single item.
    AppendChildrenOf(collection, First(templ, collection.GetChildCount() > 0 ? "EndOfList" : "Empty"));
    return LoadDialogTree(provider, collection, parent);
}

// Produces a collection with exactly one option. Only the "Option" element is taken from
// "Healing", so other children of that node do not reach the dialog.
VDialogNode* VendorComponent::BuildHealerOption(VDialogProviderComponent* provider, Handle customer,
                                                const EZNode&, VDialogNode* parent, bool)
{
    VendorComponent* vendor = ObjectCast<VendorComponent>(static_cast<VRTTIBase*>(provider));
    const EZNode templ = LoadTemplate("Healer.vdd");
    static const VendorRateTable noRates;
    const int32_t cost = GetHealCost(vendor, vendor != nullptr ? vendor->Rates : noRates, customer);

    DialogTokenMap scriptTokens;
    scriptTokens.Set(VString("[ActHealCost]"), Decimal(cost));
    DialogTokenMap textTokens;
    textTokens.Set(VString("%costalgn"), AlignedPriceText(cost));
    textTokens.Set(VString("%costcmpt"), CompactPriceText(cost));
    EZNode copy = templ;
    SubstituteScriptTexts(copy, scriptTokens);
    SubstituteDialogTexts(copy, textTokens);

    // Read from the filled copy, so the substitutions must have run by now. The option's own text
    // becomes the left part of the padded line, and MakeOption then puts the whole line in its
    // place.
    const EZNode& templateOption = First(First(copy, "Healing"), "Option");
    const VString line = PadPriceLine(templateOption.GetValue(Id("Text")), AlignedPriceText(cost));
    EZNode collection;
    collection.SetName(Id("Collection"));
    collection.AddChild(MakeOption(templateOption, line));
    return LoadDialogTree(provider, collection, parent);
}
