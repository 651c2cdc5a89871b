// VLightMgr: the registry of the entities' lights. The game creates one and
// registers it with the base game under the name "Light Manager"; light
// components join it when they are built and leave it when they go. What the
// game does with the list is its own matter. Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VRTTIBase.h"

class VLightComponent;

class VLightMgr : public VRTTIBase
{
    VOST_RTTI(VLightMgr, VRTTIBase)

public:
    // The manager registered as "Light Manager" with the base game, or null.
    static VLightMgr* Find();

    // Appends the light unless it is listed.
    void AddLight(VLightComponent* light);
    // Removes the light's first entry; later entries move down.
    void RemoveLight(VLightComponent* light);

    VArray<VLightComponent*> Lights;
};
