// Entity definition documents: the root children read before any component.
#include "entities/EntityDefinitions.h"

#include "foundation/TempStringPool.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"

namespace
{
// Reads the facts about a definition document that are needed before an entity is built from it.
// GetDefinitionState sorts an id into none, missing, damaged or sound, and GetEntityDefinition
// hands out the root only for a sound one. The other readers can therefore make one null test and
// fall back to their default. CanSpawnEntity combines that state with the saved record of the GUID
// to decide whether a spawn may go ahead.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// A file that exists but loaded as a nameless empty root was refused by the
// reader: every document we write has a named root element.
bool LooksRefused(const EZNode& root)
{
    // All three tests must hold: a named root without children or values is an empty but sound
    // definition.
    return root.GetName().IsNone() && root.GetChildCount() == 0 && root.GetValues().IsEmpty();
}
} // namespace

DefinitionState GetDefinitionState(HashedString definitionId)
{
    if (definitionId.IsNone())
    {
        // Kept apart from Missing because CanSpawnEntity lets an entity without a document
        // through.
        return DefinitionState::None;
    }
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr)
    {
        return DefinitionState::Missing;
    }
    const EZNode& root = cache->Get(definitionId);
    if (root.IsNull())
    {
        return DefinitionState::Missing;
    }
    return LooksRefused(root) ? DefinitionState::Damaged : DefinitionState::Sound;
}

const EZNode& GetEntityDefinition(HashedString definitionId)
{
    if (GetDefinitionState(definitionId) != DefinitionState::Sound)
    {
        return EZNode::Null();
    }
    // The cache cannot be null here, since the state is Sound only after the cache has answered.
    return VDataTreeCache::GetInstance()->Get(definitionId);
}

uint32_t ReadDefinitionGuid(uint32_t defaultGuid, HashedString definitionId)
{
    uint32_t guid = defaultGuid;
    const EZNode& document = GetEntityDefinition(definitionId);
    if (document.IsNull())
    {
        return guid;
    }
    const HashedString key = Name("GUID");
    // The loop runs to the end so that the last usable child wins. "assign" does not reset an
    // earlier find: "1f" followed by "assign" still gives 0x1f.
    for (EZNode::ChildIterator it(key, document); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (!child.HasValue(key))
        {
            continue;
        }
        const VString& text = child.GetValue(key);
        if (!text.EqualsNoCase("assign"))
        {
            guid = static_cast<uint32_t>(text.ToHexInt());
        }
    }
    return guid;
}

HashedString GetDefinitionTemplate(HashedString definitionId)
{
    const EZNode& document = GetEntityDefinition(definitionId);
    if (document.IsNull())
    {
        return HashedString();
    }
    const HashedString key = Name("Template");
    // An "EntInst" child without a "Template" is passed over; the first one that has the value
    // decides.
    for (EZNode::ChildIterator it(Name("EntInst"), document); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(key))
        {
            return it.Get().GetValue(key).ToHashedId();
        }
    }
    return HashedString();
}

bool DefinitionHasChild(HashedString definitionId, HashedString name)
{
    const EZNode& document = GetEntityDefinition(definitionId);
    return !document.IsNull() && !document.FindChild(0, name).IsNull();
}

bool CanSpawnEntity(HashedString definitionId, uint32_t guid)
{
    // The None state passes both tests below, leaving only the record check.
    const DefinitionState state = GetDefinitionState(definitionId);
    if (state == DefinitionState::Missing)
    {
        return false;
    }
    if (state == DefinitionState::Damaged)
    {
        VLog::Log(FormatTemp("Entity definition %s could not be read; nothing is spawned from it",
                             definitionId.GetText()));
        return false;
    }
    // The document's GUID replaces the caller's before the record is looked up: with 0x10 passed
    // in and "2a" in the document, the record of 0x2a decides.
    guid = ReadDefinitionGuid(guid, definitionId);
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (guid == kNoEntityGuid || saves == nullptr || !saves->HasRecord(guid))
    {
        return true;
    }
    const EZNode& record = saves->GetRecord(guid).node;
    const HashedString dead = Name("Dead");
    // One matching child is enough to refuse, wherever it stands among the "Delete" children.
    for (EZNode::ChildIterator it(Name("Delete"), record); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(dead) && it.Get().GetValue(dead).EqualsNoCase("true"))
        {
            return false;
        }
    }
    return true;
}
