// VendorComponent ("Vendor"): a shop keeper and healer. It holds its stock
// (items in order of first appearance; a negative count is unlimited, 0 is
// sold out) and its price rates (global, per item, per class, and dynamic
// ones raised to the power of a datum of the customer), prices an item for
// a customer who buys or sells, prices a rest at the healer from its own
// "HealRate" datum, and builds the shop ("VendorInventory") and healer
// ("HealerRestCostOption") dialog parts for its entity's dialog provider.
//
// Definition: "Traits"/"Rate" (Type, Specifier, BuyRate, SellRate),
// "Inventory"/"Item" (Entity, Stock), and on restore "StockDeltas"/
// "StockDelta" (Entity, Stock: the count when saved). Only stock entries
// that changed are saved. Main thread only.
#pragma once

#include "behaviours/VDialogProviderComponent.h"
#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"
#include "game/items/ListingEntry.h"

#include <cstdint>

struct VendorRate
{
    float buy = 1.0f;
    float sell = 1.0f;
};

class VendorRateMap
{
public:
    // The rate of the id, or a shared 1.0/1.0 without inserting.
    const VendorRate& Get(HashedString id) const;
    VendorRate& FindOrAdd(HashedString id) { return mRates[id]; }
    bool Has(HashedString id) const { return mRates.Find(id) != nullptr; }
    const VMap<HashedString, VendorRate>& GetRates() const { return mRates; }
    void Clear() { mRates.Clear(); }

private:
    VMap<HashedString, VendorRate> mRates;
};

struct VendorRateTable
{
    VendorRate global;
    VendorRateMap items;
    VendorRateMap classes;
    VendorRateMap dynamic;

    void Clear();
};

class VendorComponent : public VSerialComponent
{
    VOST_RTTI(VendorComponent, VSerialComponent)

public:
    static constexpr int32_t kBuy = 1;
    static constexpr int32_t kSell = 2;

    ~VendorComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // One unit less of every entry of exactly that name that has some left.
    void DecrementStock(const VString& item);
    // The stock entry of exactly that name, or null.
    const ListingEntry* FindStock(const VString& item) const;
    // Whether a customer with that many coins may buy one unit at the price:
    // the item is stocked (or unlimited) here and the coins cover it.
    bool CanSell(const VString& item, int32_t price, int32_t coins) const;

    static int32_t GetPrice(const VString& item, int32_t mode, const VendorRateTable& rates, Handle customer);
    static int32_t GetHealCost(const VendorComponent* vendor, const VendorRateTable& rates, Handle customer);

    // The dialog callbacks.
    static VDialogNode* BuildInventoryDialog(VDialogProviderComponent* provider, Handle customer,
                                             const EZNode& element, VDialogNode* parent, bool flag);
    static VDialogNode* BuildHealerOption(VDialogProviderComponent* provider, Handle customer,
                                          const EZNode& element, VDialogNode* parent, bool flag);

    Listing Stock;
    VendorRateTable Rates;
};

// The price texts: "<coin>%04d" and "<coin>%d", image tokens expanded.
VString AlignedPriceText(int32_t price);
VString CompactPriceText(int32_t price);
// An option's line: the text padded with spaces so that it and the aligned
// price are 24 characters long, then the price.
VString PadPriceLine(const VString& text, const VString& alignedPrice);
// An item name as one script word (quoted).
VString ScriptWordOf(const VString& item);
