// ResolveTarget: target words, datum references and tags.
#include "entities/ScriptTargets.h"

#include "entities/ObjectCast.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"

namespace
{
// The reserved words as hashed ids, so ResolveTarget compares ids instead of texts.
struct TargetWords
{
    HashedString self = HashedString::FromText("Self");
    HashedString context = HashedString::FromText("Context");
    HashedString other = HashedString::FromText("Other");
    HashedString player = HashedString::FromText("Player");
    HashedString world = HashedString::FromText("World");
    HashedString enemy = HashedString::FromText("Enemy");
    HashedString friendWord = HashedString::FromText("Friend");
    HashedString friendly = HashedString::FromText("Friendly");
};

const TargetWords& Words()
{
    // Built on the first call and shared afterwards, so no word is hashed during static
    // initialisation or again on each lookup.
    static const TargetWords words;
    return words;
}

// 1: a live entity in a Handle datum; 0: a datum of another kind (go to the
// tags); -1: no such datum.
int FromDatum(Handle holder, HashedString id, VEntity*& out)
{
    VDataComponent* data = ObjectCast<VDataComponent>(holder);
    VDatum datum;
    if (data == nullptr || !data->GetDatum(id, datum))
    {
        return -1;
    }
    if (datum.type == VDatum::kHandle)
    {
        // A handle that no longer leads to an entity leaves out null and falls through to 0, the
        // same answer as a datum of another kind.
        out = EntityOf(datum.value.Ref);
        if (out != nullptr)
        {
            return 1;
        }
    }
    return 0;
}
} // namespace

VBaseGame* StoredGame()
{
    // Null when nothing is stored or when the stored app is not a VBaseGame, so callers must test
    // the result.
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

VEntity* EntityOf(Handle handle)
{
    return ObjectCast<VEntity>(handle);
}

bool AllegianceAllows(Handle context, Handle other, bool hostile)
{
    const VAllegianceComponent* a = ObjectCast<VAllegianceComponent>(context);
    const VAllegianceComponent* b = ObjectCast<VAllegianceComponent>(other);
    // Tested here because AreHostile answers false for a null side, which would make "Enemy"
    // reject an entity without allegiance.
    if (a == nullptr || b == nullptr)
    {
        return true;
    }
    return hostile ? VAllegianceComponent::AreHostile(a, b) : VAllegianceComponent::AreFriendly(a, b);
}

VEntity* ResolveTarget(HashedString id, Handle context, Handle other)
{
    const TargetWords& w = Words();
    if (id == w.self || id == w.context)
    {
        return EntityOf(context);
    }
    if (id == w.other)
    {
        return EntityOf(other);
    }
    if (id == w.player || id == w.world)
    {
        VBaseGame* game = StoredGame();
        if (game == nullptr)
        {
            return nullptr;
        }
        return EntityOf(id == w.player ? game->GetPlayerHandle() : game->GetWorldHandle());
    }
    if (id == w.enemy || id == w.friendWord || id == w.friendly)
    {
        // The argument order matters: a Player context does not get a Passive other as "Enemy",
        // while a Passive context does get a Player.
        return AllegianceAllows(context, other, id == w.enemy) ? EntityOf(other) : nullptr;
    }
    VEntity* found = nullptr;
    int answer = FromDatum(context, id, found);
    // Only -1 moves on to the other's data. If the context has a number named "Boss", the answer
    // is 0 and a "Boss" handle held by the other is not looked at; the tags are next.
    if (answer < 0)
    {
        answer = FromDatum(other, id, found);
    }
    if (answer > 0)
    {
        return found;
    }
    VArray<Handle> tagged;
    VTagComponent::FindTagged(tagged, id);
    return tagged.count != 0 ? EntityOf(tagged[0]) : nullptr;
}
