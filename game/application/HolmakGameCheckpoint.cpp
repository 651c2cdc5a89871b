// HolmakGame: checkpoint saves.
#include "game/application/HolmakGame.h"

#include "entities/EntityState.h"
#include "entities/ObjectCast.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"

#include <string>

namespace
{
bool PlayerAlive(Handle player)
{
    VEntity* entity = ObjectCast<VEntity>(player);
    if (entity == nullptr)
    {
        return false;
    }
    const VDeleteComponent* life = entity->GetComponent<VDeleteComponent>();
    return life == nullptr || !life->Dead;
}
} // namespace

VString HolmakGame::CheckpointSaveName(const VString& hint)
{
    if (!VCheckpointComponent::IsPlainHint(hint))
    {
        return VString();
    }
    const char* text = hint.GetText();
    const std::string name = std::string("checkpoint_") + (text != nullptr && *text != '\0' ? text : "death");
    return VString(name.c_str());
}

void HolmakGame::SaveCheckpoint(Handle checkpoint, Handle, const VString& hint)
{
    const VString name = CheckpointSaveName(hint);
    if (name.IsEmpty())
    {
        VLog::Log("Checkpoint not saved: its hint is not a plain name");
        return;
    }
    if (!PlayerAlive(GetPlayerHandle()))
    {
        return;
    }
    VEntity* checkpointEntity = ObjectCast<VEntity>(checkpoint);
    mRecordedCheckpoint = checkpointEntity != nullptr ? checkpointEntity->GetHandle() : Handle();
    SaveAllEntityStates();
    static const HashedString slot = HashedString::FromText("defaultsave");
    VSaveMgr::GetInstance()->Save(slot, name.ToHashedId());
    const char* text = hint.GetText();
    VLog::Log(std::string("SAVING: Checkpoint (") + (text != nullptr ? text : "") + ")");
    mRecordedCheckpoint = Handle();
}
