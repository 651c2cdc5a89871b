// The words' shared helpers.
#include "game/flow/GameWordSupport.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptTargets.h"
#include "entities/VEntity.h"
#include "foundation/PathUtils.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "physics/VSpatialComponent.h"

namespace gamewords
{
// Gives the word handlers one way to reach the game, its entities and script values. Lookups pass
// null on instead of failing, so a handler tests only the final pointer it gets. Data names go
// through a check before they become paths, and a refused name comes back as an empty string.
HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

const HolmakComponentHooks& Hooks()
{
    return HolmakComponentHooks::Get();
}

VEntity* SelfEntity(Handle self)
{
    return EntityOf(self);
}

VEntity* PlayerEntity()
{
    HolmakGame* game = Game();
    return game != nullptr ? EntityOf(game->GetPlayerHandle()) : nullptr;
}

VEntity* WorldEntity()
{
    HolmakGame* game = Game();
    return game != nullptr ? game->GetWorldEntity() : nullptr;
}

VEntity* TargetEntity(const VString& word, Handle self, Handle other)
{
    // Empty text becomes the default id and is not hashed.
    const HashedString id = word.IsEmpty() ? HashedString() : word.ToHashedId();
    return ResolveTarget(id, self, other);
}

VSpatialComponent* SpatialOf(VEntity* entity)
{
    return entity != nullptr ? ObjectCast<VSpatialComponent>(entity) : nullptr;
}

VDatum ScriptValue(const VString& token, Handle self, Handle other)
{
    VDatum value;
    EvaluateToDatum(value, self, other, token);
    return value;
}

void ResetHistory(VSpatialComponent* spatial)
{
    if (spatial != nullptr)
    {
        spatial->ResetHistory();
    }
}

bool IsSafeDataName(const VString& name)
{
    // The emptiness test must stay first: the index of the last character below is length minus
    // one, which has no meaning for length 0.
    if (name.IsEmpty() || !IsContainedRelativePath(name))
    {
        return false;
    }
    // A name that is a bare "." or ends in a separator names a folder, not a file.
    const char last = name.GetText()[name.GetLength() - 1];
    // For "songs/" the length is 6, and index 5 holds the slash, so the name is refused.
    return last != '/' && last != '\\';
}

VString ResolveScriptDataPath(const VString& name, const char* extension)
{
    HolmakGame* game = Game();
    // The bare name is checked before the extension is added; afterwards "songs/" would end in a
    // file name and pass the separator test.
    if (game == nullptr || !IsSafeDataName(name))
    {
        return VString();
    }
    return game->ResolveCampaignPath(name + extension);
}
} // namespace gamewords
