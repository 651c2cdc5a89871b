// TitleComponent: the name keys and their lookup.
#include "game/player/TitleComponent.h"

#include "foundation/EZNode.h"
#include "shell/VBaseGame.h"

namespace
{
void ReadName(const EZNode& node, const char* key, HashedString& out)
{
    const HashedString id = HashedString::FromText(key);
    // The test keeps out as it was when the key is absent, so a later Load can override single
    // fields.
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToHashedId();
    }
}

VString Lookup(HashedString section, HashedString key)
{
    VBaseGame* game = VBaseGame::GetInstance();
    // Without a running game the text is empty, not a placeholder.
    if (game == nullptr)
    {
        return VString();
    }
    static const VString table("Strings");
    return game->ResolveCampaignString(table, section, key);
}
} // namespace

void TitleComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ReadName(node, "Text", Text);
    ReadName(node, "Section", Section);
    static const HashedString archetype = HashedString::FromText("Archetype");
    // The kind's text sits under the same key name "Text", one level down, so it has to be read
    // from the child and not from node.
    const EZNode& kind = node.FindChild(0, archetype);
    if (!kind.IsNull())
    {
        ReadName(kind, "Text", ArchetypeText);
    }
}

HashedString TitleComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Title");
    return name;
}

VString TitleComponent::GetTitleText() const
{
    return Lookup(Section, Text);
}

VString TitleComponent::GetSubtitleText() const
{
    // Uses the title's own Section, so both keys must lie in the same section of the table.
    return Lookup(Section, ArchetypeText);
}
