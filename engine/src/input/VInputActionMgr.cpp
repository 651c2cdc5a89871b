// Input actions and the per-pass update.
#include "input/VInputActionMgr.h"

#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"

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

bool VInputActionMgr::IsPressed(HashedString, HashedString, float) const
{
    return false;
}
