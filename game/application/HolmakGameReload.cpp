// HolmakGame: the world's teardown for a reload from a save.
#include "game/application/HolmakGame.h"

#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "foundation/VSaveMgr.h"

bool HolmakGame::CanLoadSave(HashedString slot, HashedString save)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr || !saves->HasSave(slot, save))
    {
        return false;
    }
    // Read into a manager of its own, with no live entity told of its
    // records, so the running game is untouched.
    const VSaveMgr::LoadedRecordHook hook = VSaveMgr::GetLoadedRecordHook();
    VSaveMgr::SetLoadedRecordHook(nullptr);
    VSaveMgr scratch;
    const bool readable = scratch.Load(slot, save);
    VSaveMgr::SetLoadedRecordHook(hook);
    return readable;
}

void HolmakGame::TearDownWorldForLoad()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.tearDownWorldForLoad != nullptr)
    {
        hooks.tearDownWorldForLoad(*this);
    }
    if (mWorldEntity != nullptr && hooks.clearDynamicRecords != nullptr)
    {
        hooks.clearDynamicRecords(*mWorldEntity);
    }
    if (mPlayer != nullptr)
    {
        VEntity* player = mPlayer;
        mPlayer = nullptr;
        DestroyEntity(player);
    }
}
