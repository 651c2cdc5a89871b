// The shell's own answers about entities: those of a program without any.
#include "shell/VEntityServices.h"

namespace
{
// Its do-nothing methods answer whenever nothing is installed, so Get can return a reference and
// callers need no null check.
VEntityServices gNone;
VEntityServices* gInstalled = nullptr;
} // namespace

bool VEntityServices::IsDead(VEntity*)
{
    return false;
}

void VEntityServices::ReleaseFollowers(VEntity*)
{
}

void VEntityServices::Kill(VEntity*)
{
}

void VEntityServices::Destroy(VEntity*)
{
}

VEntity* VEntityServices::AsLiveEntity(VRTTIBase*)
{
    return nullptr;
}

VRTTIBase* VEntityServices::AsObject(VEntity*)
{
    return nullptr;
}

void VEntityServices::SetVisible(VEntity*, bool)
{
}

void VEntityServices::RunPendingRespawns()
{
}

VEntity* VEntityServices::SpawnDepthBackdrop()
{
    return nullptr;
}

void VEntityServices::ResetAchievements(Handle)
{
}

void VEntityServices::UnlockAchievement(Handle, HashedString)
{
}

VEntityServices& VEntityServices::Get()
{
    // Chosen anew on each call: a reference kept from before a Set goes on naming the earlier
    // object.
    return gInstalled != nullptr ? *gInstalled : gNone;
}

void VEntityServices::Set(VEntityServices* services)
{
    gInstalled = services;
}
