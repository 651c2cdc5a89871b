// SalableInfo: queries over an item's definition.
#include "game/items/SalableInfo.h"

#include "entities/ScriptConditions.h"
#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Built during static initialisation, whose order across source files is unspecified, so another
// file's static initialiser must not run these queries.
const HashedString kSalable = Id("Salable");

// The value of the last "Salable" child that has the key; null when none has.
const VString* LastValue(const VString& item, HashedString key)
{
    // The scan does not stop at the first hit: with "BaseValue" 10 in one element and 25 in a
    // later one the result is 25, and a later element without the key leaves it alone. The pointer
    // leads to the definition's own value, so callers convert it at once instead of keeping it.
    const VString* found = nullptr;
    const EZNode& root = SalableInfo::GetDefinition(item);
    for (EZNode::ChildIterator it(kSalable, root); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(key))
        {
            found = &it.Get().GetValue(key);
        }
    }
    return found;
}

bool BoolOf(const VString& item, const char* key)
{
    const VString* value = LastValue(item, Id(key));
    return value != nullptr && value->ToBool();
}

float FloatOf(const VString& item, const char* key)
{
    const VString* value = LastValue(item, Id(key));
    return value != nullptr ? value->ToFloat() : 0.0f;
}
} // namespace

// Without a cache or a name the result is the null node rather than a null pointer, so the queries
// can iterate over it unchecked and fall through to their defaults.
const EZNode& SalableInfo::GetDefinition(const VString& item)
{
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr || item.IsEmpty())
    {
        return EZNode::Null();
    }
    return cache->GetByKey(item.ToHashedId());
}

bool SalableInfo::IsSalable(const VString& item)
{
    return BoolOf(item, "Salable");
}

float SalableInfo::GetBaseValue(const VString& item)
{
    return FloatOf(item, "BaseValue");
}

bool SalableInfo::IsEquippable(const VString& item)
{
    return BoolOf(item, "Equippable");
}

bool SalableInfo::IsConsumable(const VString& item)
{
    return BoolOf(item, "Consumable");
}

float SalableInfo::GetListPriority(const VString& item)
{
    return FloatOf(item, "ListPriority");
}

// Callers should test the result with IsNoLocation rather than compare it themselves, since an id
// can mean "no location" in two ways.
HashedString SalableInfo::GetLocation(const VString& item)
{
    const VString* value = LastValue(item, Id("Location"));
    return value != nullptr ? value->ToHashedId() : Id("");
}

bool SalableInfo::IsNoLocation(HashedString location)
{
    static const HashedString empty = Id("");
    return location == empty || location.IsNone();
}

void SalableInfo::GetClasses(const VString& item, VArray<int32_t>& out)
{
    static const HashedString classKey = Id("Class");
    static const HashedString nameKey = Id("Name");
    out.RemoveAll();
    const EZNode& root = GetDefinition(item);
    for (EZNode::ChildIterator s(kSalable, root); s.IsValid(); s.Next())
    {
        for (EZNode::ChildIterator c(classKey, s.Get()); c.IsValid(); c.Next())
        {
            if (c.Get().HasValue(nameKey))
            {
                // A class repeated in several elements is kept once, so its rate enters a price
                // only once. The id is stored as a signed number, which may turn negative;
                // GetPrice casts it back to the same 32 bits.
                out.AddUnique(static_cast<int32_t>(c.Get().GetValue(nameKey).ToHashedId().GetId()));
            }
        }
    }
}

// The plain table is asked first, so a text found there wins over a campaign's text with the same
// section and key. Without a localisation manager the result is empty.
VString SalableInfo::ResolveString(const VString& section, const VString& key)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return VString();
    }
    const HashedString table = Id("Strings");
    bool localized = false;
    if (loc->HasString(table, section.ToHashedId(), key.ToHashedId(), localized))
    {
        return loc->GetString(table, section.ToHashedId(), key.ToHashedId());
    }
    // A campaign's tables carry its prefix ("HM_Strings"); the game knows it.
    if (const VBaseGame* game = VBaseGame::GetInstance())
    {
        const VString text = game->ResolveCampaignString(VString("Strings"), section.ToHashedId(), key.ToHashedId());
        if (!text.IsEmpty())
        {
            return text;
        }
    }
    // Reached when both lookups fail; the caller gets whatever the manager returns for a key it
    // does not have.
    return loc->GetString(table, section.ToHashedId(), key.ToHashedId());
}

VString SalableInfo::GetTitle(const VString& item, bool withArticle)
{
    static const HashedString titleKey = Id("Title");
    static const HashedString articleKey = Id("Article");
    static const HashedString textKey = Id("Text");
    static const HashedString sectionKey = Id("Section");
    VString title;
    const EZNode* titleElement = nullptr;
    const EZNode& root = GetDefinition(item);
    for (EZNode::ChildIterator it(titleKey, root); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(textKey))
        {
            title = ResolveString(it.Get().GetValue(sectionKey), it.Get().GetValue(textKey));
            // Remembers the element that supplied the title, so the article comes from that same
            // element and not from another "Title". A later element without "Text" changes
            // neither.
            titleElement = &it.Get();
        }
    }
    if (!withArticle || titleElement == nullptr)
    {
        return title;
    }
    const EZNode& article = titleElement->FindChild(0, articleKey);
    if (article.IsNull())
    {
        return title;
    }
    const VString articleText = ResolveString(article.GetValue(sectionKey), article.GetValue(textKey));
    // An article "a" with the title "sword" gives "a sword"; an empty article adds no leading
    // space.
    return articleText.IsEmpty() ? title : articleText + " " + title;
}

// Descriptions sit inside the "Salable" elements, whereas titles sit directly under the
// definition's root. The last "Desc" with a "Text" wins, even across several "Salable" elements.
VString SalableInfo::GetDescription(const VString& item)
{
    static const HashedString descKey = Id("Desc");
    static const HashedString textKey = Id("Text");
    static const HashedString sectionKey = Id("Section");
    VString description;
    const EZNode& root = GetDefinition(item);
    for (EZNode::ChildIterator s(kSalable, root); s.IsValid(); s.Next())
    {
        for (EZNode::ChildIterator d(descKey, s.Get()); d.IsValid(); d.Next())
        {
            if (d.Get().HasValue(textKey))
            {
                description = ResolveString(d.Get().GetValue(sectionKey), d.Get().GetValue(textKey));
            }
        }
    }
    return description;
}

// Conditions are joined by "and" across all "Salable" and "Rules" elements, and the first failure
// ends the walk. An item without a definition passes, so this does not replace IsSalable.
bool SalableInfo::CanBuy(const VString& item, Handle customer)
{
    static const HashedString rulesKey = Id("Rules");
    static const HashedString canBuyKey = Id("CanBuy");
    static const HashedString conditionKey = Id("Condition");
    // The definition may change under a condition's script; walk a copy.
    const EZNode root = GetDefinition(item);
    for (EZNode::ChildIterator s(kSalable, root); s.IsValid(); s.Next())
    {
        for (EZNode::ChildIterator r(rulesKey, s.Get()); r.IsValid(); r.Next())
        {
            for (EZNode::ChildIterator c(canBuyKey, r.Get()); c.IsValid(); c.Next())
            {
                // Only the first "Condition" of a "CanBuy" element is evaluated, and a "CanBuy"
                // without one refuses the purchase.
                const EZNode& condition = c.Get().FindChild(0, conditionKey);
                if (condition.IsNull() || !ParseConditionExpression(condition, customer, customer))
                {
                    return false;
                }
            }
        }
    }
    return true;
}
