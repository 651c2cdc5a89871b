// The tuning document's character list.
#include "game/menus/TuningCharacters.h"

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VDataTreeCache.h"

// Reads the tuning document's characters into the caller's list. The list is emptied before
// anything can fail, so a missing cache or "Characters" node leaves it empty instead of holding
// old entries. Otherwise the "Character" nodes are taken in document order, and those with both a
// name and a definition are appended.
void LoadTuningCharacters(VArray<CharacterEntry>& out)
{
    out.RemoveAll();
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr)
    {
        return;
    }
    static const HashedString document = HashedString::FromText(kTuningCharactersDocument);
    static const HashedString characters = HashedString::FromText("Characters");
    static const HashedString character = HashedString::FromText("Character");
    static const HashedString name = HashedString::FromText("Name");
    static const HashedString definition = HashedString::FromText("Definition");
    static const HashedString mapDef = HashedString::FromText("MapDef");
    const EZNode& list = cache->Get(document).FindChild(0, characters);
    if (list.IsNull())
    {
        return;
    }
    for (EZNode::ChildIterator it(character, list); it.IsValid(); it.Next())
    {
        const EZNode& node = it.Get();
        if (!node.HasValue(name) || !node.HasValue(definition))
        {
            continue;
        }
        CharacterEntry entry;
        entry.Name = node.GetValue(name);
        entry.Definition = node.GetValue(definition);
        // Not part of the test above because it is optional: a character without it still gets an
        // entry.
        entry.MapDef = node.GetValue(mapDef);
        out.Add(entry);
    }
}
