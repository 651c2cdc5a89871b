// VGUIDComponent: the GUID element of a definition.
#include "entities/VGUIDComponent.h"

#include "entities/EntityDefinitions.h"
#include "foundation/VSaveMgr.h"

// Turns the element's GUID text into the entity's guid: a key drawn from the save manager for
// "assign", a fixed hexadecimal number otherwise.
void VGUIDComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VDefinedComponent::Load(node, strings, fromSave);
    static const HashedString key = HashedString::FromText("GUID");
    if (node.IsNull() || !node.HasValue(key))
    {
        return;
    }
    VSaveMgr* saves = VSaveMgr::GetInstance();
    const VString& text = node.GetValue(key);
    if (text.EqualsNoCase("assign"))
    {
        if (guid == kNoEntityGuid && saves != nullptr)
        {
            guid = saves->NextFreeKey();
        }
        return;
    }
    // The old run-time key must be handed back before the assignment below overwrites it.
    if (guid != kNoEntityGuid && IsRuntimeGuid(guid) && saves != nullptr)
    {
        saves->SetCurrentKey(guid);
    }
    guid = static_cast<uint32_t>(text.ToHexInt());
}
