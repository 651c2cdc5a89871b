// VLightMgr: the light list and its lookup through the base game.
#include "entities/VLightMgr.h"

#include "entities/ObjectCast.h"
#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"

VLightMgr* VLightMgr::Find()
{
    static const HashedString name = HashedString::FromText("Light Manager");
    // Asks the stored game only: looking a light up never creates one.
    auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    return game != nullptr ? CheckedCast<VLightMgr>(game->FindNamedObject(name)) : nullptr;
}

void VLightMgr::AddLight(VLightComponent* light)
{
    Lights.AddUnique(light);
}

void VLightMgr::RemoveLight(VLightComponent* light)
{
    for (uint32_t i = 0; i < Lights.count; ++i)
    {
        if (Lights[i] == light)
        {
            Lights.RemoveAt(i);
            return;
        }
    }
}
