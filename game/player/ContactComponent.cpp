// ContactComponent: the touch-damage switch and its saved state.
#include "game/player/ContactComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"


namespace
{
// Keeps one flag that other code can query through SuppressesContactDamage; the definition, then
// the saved value, set it on load, and ApplyWord changes it at run time.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void ContactComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString suppress = Id("SuppressDamage");
    static const HashedString saved = Id("bSuppressContactDamage");
    if (node.HasValue(suppress))
    {
        bSuppressContactDamage = node.GetValue(suppress).ToBool();
    }
    // Must stay after the definition key: with "SuppressDamage" true and a saved false, the flag
    // ends up false, so a switch flipped during play survives a reload.
    EZNodeReadBool(node, saved, bSuppressContactDamage);
}

HashedString ContactComponent::GetDataName() const
{
    static const HashedString name = Id("Contact");
    return name;
}

void ContactComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString saved = Id("bSuppressContactDamage");
    EZNodeWriteBool(node, saved, bSuppressContactDamage);
}

// An entity without this component gives false, so touch damage stays on unless a component asks
// otherwise.
bool ContactComponent::SuppressesContactDamage(VEntity& entity)
{
    const ContactComponent* contact = entity.GetComponent<ContactComponent>();
    return contact != nullptr && contact->bSuppressContactDamage;
}

bool ContactComponent::ApplyWord(const VString& word)
{
    if (word == "enable")
    {
        bSuppressContactDamage = false;
        return true;
    }
    if (word == "disable")
    {
        bSuppressContactDamage = true;
        return true;
    }
    return false;
}
