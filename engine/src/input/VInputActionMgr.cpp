// Input actions and the per-pass update.
#include "input/VInputActionMgr.h"

#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"
#include "shell/VSequenceMgr.h"

#include <new>

namespace
{
VInputActionMgr* gActionMgr = nullptr;
} // namespace

VInputActionMgr* VInputActionMgr::GetInstance()
{
    if (gActionMgr == nullptr && !VCoreApp::IsExiting())
    {
        gActionMgr = new (std::nothrow) VInputActionMgr();
    }
    return gActionMgr;
}

VInputActionMgr* VInputActionMgr::GetExisting()
{
    return gActionMgr;
}

void VInputActionMgr::DestroyInstance()
{
    delete gActionMgr;
    gActionMgr = nullptr;
}

void VInputActionMgr::Update(float, float, int32_t)
{
    // Ask without creating: a bare application object has no cursor mode.
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->UpdateCursorClip(false);
    }
}

bool VInputActionMgr::IsPressed(HashedString set, HashedString, float) const
{
    if (IsBlocked(set))
    {
        return false;
    }
    // No action carries a value yet.
    return false;
}

void VInputActionMgr::SetBlockable(HashedString set, bool blockable)
{
    for (uint32_t i = 0; i < mBlockableSets.count; ++i)
    {
        if (mBlockableSets[i] == set)
        {
            if (!blockable)
            {
                mBlockableSets.RemoveAt(i);
            }
            return;
        }
    }
    if (blockable)
    {
        mBlockableSets.Add(set);
    }
}

bool VInputActionMgr::IsBlocked(HashedString set) const
{
    bool blockable = false;
    for (const HashedString& marked : mBlockableSets)
    {
        blockable = blockable || marked == set;
    }
    if (!blockable)
    {
        return false;
    }
    const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->IsInputBlocked();
}
