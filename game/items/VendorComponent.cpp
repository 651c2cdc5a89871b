// VendorComponent: stock, rates, prices and the heal cost.
#include "game/items/VendorComponent.h"

#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "game/items/SalableInfo.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// VendorRateMap::Get returns a reference to this for an unknown id, so it must live as long as the
// program; multiplying by its 1.0 leaves a price unchanged.
const VendorRate kUnitRate;

// floor(m * base + 0.5) in single precision, at least 1; 0 for a free item.
int32_t RoundPrice(float m, float base)
{
    // Written as a negated comparison so that a NaN base also counts as free.
    if (!(base > 0.0f))
    {
        return 0;
    }
    // A factor of 1.5 on a base of 25 gives 37.5, then 38.0, so the price is 38; 0.01 on a base of
    // 10 gives 0.6, which floors to 0 and is raised to 1.
    float v = m * base;
    v = v + 0.5f;
    const float floored = std::floor(v);
    if (std::isnan(floored) || floored < 1.0f)
    {
        return 1;
    }
    // This is the largest float below 2 to the power 31. The next one no longer fits an int32_t
    // and converting it would be undefined, so large and infinite results are clamped first.
    if (floored >= 2147483520.0f)
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(floored);
}

// Multiplies in the dynamic rates for the customer's datums, in map order.
void ApplyDynamicRates(float& m, const VendorRateTable& rates, Handle customer, int32_t mode)
{
    VDataComponent* data = ObjectCast<VDataComponent>(customer.Resolve());
    if (data == nullptr)
    {
        return;
    }
    for (auto it = rates.dynamic.GetRates().Begin(); it.IsValid(); it.Next())
    {
        VDatum datum;
        if (!data->GetDatum(it.node->key, datum))
        {
            continue;
        }
        // A datum of another type counts as 0, and any rate to the power 0 is 1, so it leaves the
        // price alone. A rate of 0.9 with a datum of 2 multiplies by 0.81.
        const float d = datum.GetType() == VDatum::kFloat ? datum.AsFloat() : 0.0f;
        const float rate = mode == VendorComponent::kBuy ? it.node->value.buy : it.node->value.sell;
        m *= std::pow(rate, d);
    }
}

float Pick(const VendorRate& rate, int32_t mode)
{
    return mode == VendorComponent::kBuy ? rate.buy : rate.sell;
}
} // namespace

const VendorRate& VendorRateMap::Get(HashedString id) const
{
    const auto* node = mRates.Find(id);
    return node != nullptr ? node->value : kUnitRate;
}

void VendorRateTable::Clear()
{
    global = VendorRate();
    items.Clear();
    classes.Clear();
    dynamic.Clear();
}

VendorComponent::~VendorComponent()
{
    Rates.Clear();
}

// Reads rates, then inventory, then stock deltas. The deltas must come last because they only
// adjust entries the inventory has already created.
void VendorComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString traitsKey = Id("Traits");
    static const HashedString rateKey = Id("Rate");
    static const HashedString typeKey = Id("Type");
    static const HashedString specifierKey = Id("Specifier");
    static const HashedString buyKey = Id("BuyRate");
    static const HashedString sellKey = Id("SellRate");
    static const HashedString inventoryKey = Id("Inventory");
    static const HashedString itemKey = Id("Item");
    static const HashedString entityKey = Id("Entity");
    static const HashedString stockKey = Id("Stock");
    static const HashedString deltasKey = Id("StockDeltas");
    static const HashedString deltaKey = Id("StockDelta");
    for (EZNode::ChildIterator t(traitsKey, node); t.IsValid(); t.Next())
    {
        for (EZNode::ChildIterator r(rateKey, t.Get()); r.IsValid(); r.Next())
        {
            const EZNode& rate = r.Get();
            if (!rate.HasValue(typeKey))
            {
                continue;
            }
            const VString& type = rate.GetValue(typeKey);
            // Only a global rate may omit the specifier, since it is not stored under a key.
            if (!rate.HasValue(specifierKey) && !type.EqualsNoCase("global"))
            {
                continue;
            }
            // A rate is taken only with both directions given; a half-filled one is dropped whole
            // instead of being completed with 1.0.
            if (!rate.HasValue(buyKey) || !rate.HasValue(sellKey))
            {
                continue;
            }
            const VendorRate value{rate.GetValue(buyKey).ToFloat(), rate.GetValue(sellKey).ToFloat()};
            const HashedString typeId = type.ToHashedId();
            const HashedString specifier = rate.GetValue(specifierKey).ToHashedId();
            if (typeId == Id("Global"))
            {
                Rates.global = value;
            }
            else if (typeId == Id("Item"))
            {
                // A later rate with the same specifier replaces the earlier one; the two are not
                // multiplied.
                Rates.items.FindOrAdd(specifier) = value;
            }
            else if (typeId == Id("Class"))
            {
                Rates.classes.FindOrAdd(specifier) = value;
            }
            else if (typeId == Id("Dynamic"))
            {
                Rates.dynamic.FindOrAdd(specifier) = value;
            }
        }
    }
    for (EZNode::ChildIterator inv(inventoryKey, node); inv.IsValid(); inv.Next())
    {
        for (EZNode::ChildIterator it(itemKey, inv.Get()); it.IsValid(); it.Next())
        {
            const EZNode& item = it.Get();
            if (!item.HasValue(entityKey) || !item.HasValue(stockKey))
            {
                continue;
            }
            const VString& name = item.GetValue(entityKey);
            const int32_t stock = item.GetValue(stockKey).ToInt();
            bool merged = false;
            for (ListingEntry& entry : Stock)
            {
                if (entry.name.EqualsNoCase(name))
                {
                    // Repeated items share one entry: stocks of 2 and 3 become 5 under the first
                    // spelling of the name, as the comparison ignores case.
                    entry.count += stock;
                    merged = true;
                    break;
                }
            }
            if (!merged)
            {
                Stock.Add(ListingEntry{name, stock, 0, 0});
            }
        }
    }
    for (EZNode::ChildIterator ds(deltasKey, node); ds.IsValid(); ds.Next())
    {
        for (EZNode::ChildIterator d(deltaKey, ds.Get()); d.IsValid(); d.Next())
        {
            const EZNode& delta = d.Get();
            if (!delta.HasValue(entityKey) || !delta.HasValue(stockKey))
            {
                continue;
            }
            for (ListingEntry& entry : Stock)
            {
                if (entry.name.EqualsNoCase(delta.GetValue(entityKey)))
                {
                    // Despite the element's name the value is the full count, not a difference: an
                    // item defined with 10 and saved with 7 is set to 7. A delta for an item no
                    // longer in the inventory is ignored.
                    entry.count = delta.GetValue(stockKey).ToInt();
                    // Marked again so that the next save writes this count too; otherwise a second
                    // save and load would bring back the defined stock.
                    entry.changed = 1;
                    break;
                }
            }
        }
    }
}

void VendorComponent::PostSpawn(Handle, bool)
{
    // The callbacks live on the owner's dialog provider, so an owner without one gets neither the
    // shop nor the healer dialog part.
    VDialogProviderComponent* provider = ObjectCast<VDialogProviderComponent>(GetOwner());
    if (provider == nullptr)
    {
        return;
    }
    provider->RegisterCallback(Id("VendorInventory"), &VendorComponent::BuildInventoryDialog);
    provider->RegisterCallback(Id("HealerRestCostOption"), &VendorComponent::BuildHealerOption);
}

HashedString VendorComponent::GetDataName() const
{
    static const HashedString name = Id("Vendor");
    return name;
}

void VendorComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNode deltas;
    deltas.SetName(Id("StockDeltas"));
    for (const ListingEntry& entry : Stock)
    {
        if (entry.changed == 0)
        {
            continue;
        }
        EZNode delta;
        delta.SetName(Id("StockDelta"));
        delta.SetText(Id("Entity"), entry.name);
        delta.SetInt(Id("Stock"), entry.count);
        deltas.AddChild(delta);
    }
    // An untouched stock writes no element at all, and loading then takes the counts from the
    // definition alone.
    if (deltas.GetChildCount() > 0)
    {
        node.AddChild(deltas);
    }
}

void VendorComponent::DecrementStock(const VString& item)
{
    for (ListingEntry& entry : Stock)
    {
        // The test for a positive count keeps a sold-out item at 0 and an unlimited one at its
        // negative value, and neither gets marked as changed.
        if (entry.name == item && entry.count > 0)
        {
            --entry.count;
            entry.changed = 1;
        }
    }
}

const ListingEntry* VendorComponent::FindStock(const VString& item) const
{
    for (const ListingEntry& entry : Stock)
    {
        if (entry.name == item)
        {
            return &entry;
        }
    }
    return nullptr;
}

bool VendorComponent::CanSell(const VString& item, int32_t price, int32_t coins) const
{
    const ListingEntry* entry = FindStock(item);
    // Only a count of exactly 0 means sold out; a negative one passes as unlimited. Coins equal to
    // the price are enough.
    if (entry != nullptr && entry->count == 0)
    {
        return false;
    }
    return coins >= price;
}

// Multiplies the global, item, class and dynamic rates into one factor and rounds once at the end,
// so rounding errors do not add up. Base 100 with a global rate of 1.2, an item rate of 0.5 and
// one class at 1.5 has the factor 0.9 and costs 90.
int32_t VendorComponent::GetPrice(const VString& item, int32_t mode, const VendorRateTable& rates, Handle customer)
{
    const float base = SalableInfo::GetBaseValue(item);
    if (!(base > 0.0f))
    {
        return 0;
    }
    float m = Pick(rates.global, mode);
    const HashedString itemId = item.ToHashedId();
    if (rates.items.Has(itemId))
    {
        m *= Pick(rates.items.Get(itemId), mode);
    }
    VArray<int32_t> classes;
    SalableInfo::GetClasses(item, classes);
    for (int32_t id : classes)
    {
        const HashedString classId(static_cast<uint32_t>(id));
        if (rates.classes.Has(classId))
        {
            m *= Pick(rates.classes.Get(classId), mode);
        }
    }
    ApplyDynamicRates(m, rates, customer, mode);
    int32_t price = RoundPrice(m, base);
    if (mode == kSell)
    {
        // Caps the selling price at the buying price for the same rates and customer, so buying
        // and reselling cannot make a profit: 120 against 90 pays 90. The recursion goes one level
        // deep, because the kBuy call skips this branch.
        const int32_t buyPrice = GetPrice(item, kBuy, rates, customer);
        if (buyPrice < price)
        {
            price = buyPrice;
        }
    }
    return price;
}

// Item and class rates play no part here, since a rest is not an item; only the global buy rate
// and the customer's dynamic rates apply. Without a vendor, its data component or the datum, the
// rest costs 0.
int32_t VendorComponent::GetHealCost(const VendorComponent* vendor, const VendorRateTable& rates, Handle customer)
{
    VDataComponent* data = vendor != nullptr ? ObjectCast<VDataComponent>(vendor->GetOwner()) : nullptr;
    VDatum rate;
    if (data == nullptr || !data->GetDatum(Id("HealRate"), rate))
    {
        return 0;
    }
    const float base = rate.AsFloat();
    float m = rates.global.buy;
    ApplyDynamicRates(m, rates, customer, kBuy);
    return RoundPrice(m, base);
}

VString AlignedPriceText(int32_t price)
{
    // The fixed text takes 18 characters and the longest int32_t 11, so the buffer also has room
    // for the terminator.
    char text[48];
    // Pads with zeros, so 7 becomes 0007 and prices up to 9999 line up; larger ones are not cut
    // and make the text wider.
    std::snprintf(text, sizeof text, "<img>hud:coin<img>%04d", price);
    return VString(text).ExpandImageTokens();
}

VString CompactPriceText(int32_t price)
{
    char text[48];
    std::snprintf(text, sizeof text, "<img>hud:coin<img>%d", price);
    return VString(text).ExpandImageTokens();
}

VString PadPriceLine(const VString& text, const VString& alignedPrice)
{
    constexpr int32_t kLineChars = 24;
    VString line = text;
    // Counts characters, not bytes, so multi-byte letters do not shorten the padding. A text of 10
    // and a price of 5 get 9 spaces; from 24 characters on nothing is added or cut, and the price
    // follows the text directly.
    int32_t chars = line.CountChars() + alignedPrice.CountChars();
    while (chars < kLineChars)
    {
        line += " ";
        ++chars;
    }
    return line + alignedPrice;
}

// Quotes inside the name are not escaped, so callers must keep such names out beforehand.
VString ScriptWordOf(const VString& item)
{
    return VString("\"") + item + "\"";
}
