// SalableInfo: what the economy reads of an item's definition, the entity
// definition known by the item's name. Its "Salable" elements (there may be
// several; for a single value the last one that has the key decides) say
// whether it trades, its base value, whether it is equipped or consumed,
// where it is equipped, how it sorts, its price classes, its description and
// its purchase conditions; its "Title" element names it. An item without a
// definition answers every query with the default. Read-only; main thread.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class EZNode;

class SalableInfo
{
public:
    // The definition registered under the name, or the shared empty node.
    static const EZNode& GetDefinition(const VString& item);

    static bool IsSalable(const VString& item);
    static float GetBaseValue(const VString& item);
    static bool IsEquippable(const VString& item);
    static bool IsConsumable(const VString& item);
    static float GetListPriority(const VString& item);
    // The id of the empty text when the item has no location.
    static HashedString GetLocation(const VString& item);
    // Whether a location id stands for "no location".
    static bool IsNoLocation(HashedString location);
    // Replaces out with the class ids in order of first appearance.
    static void GetClasses(const VString& item, VArray<int32_t>& out);
    // The localised title, with "article title" when asked and the article
    // is not empty.
    static VString GetTitle(const VString& item, bool withArticle);
    static VString GetDescription(const VString& item);
    // Every purchase condition holds for the customer (true without any).
    static bool CanBuy(const VString& item, Handle customer);

    // A text of the game's string file "Strings".
    static VString ResolveString(const VString& section, const VString& key);
};
