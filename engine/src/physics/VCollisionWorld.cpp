// The collision world's singleton.
#include "physics/VCollisionWorld.h"

#include "foundation/VCoreApp.h"

#include <new>

namespace
{
VCollisionWorld* gWorld = nullptr;
} // namespace

VCollisionWorld* VCollisionWorld::GetInstance()
{
    if (gWorld == nullptr && !VCoreApp::IsExiting())
    {
        gWorld = new (std::nothrow) VCollisionWorld();
    }
    return gWorld;
}

VCollisionWorld* VCollisionWorld::GetExisting()
{
    return gWorld;
}

void VCollisionWorld::DestroyInstance()
{
    delete gWorld;
    gWorld = nullptr;
}
