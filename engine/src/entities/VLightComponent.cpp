// VLightComponent: joins and leaves the light manager.
#include "entities/VLightComponent.h"

#include "entities/VLightMgr.h"

// Lists the light with the manager found at construction and strikes it off at destruction; a
// light built before the manager exists is not added later.
VLightComponent::VLightComponent()
{
    if (VLightMgr* lights = VLightMgr::Find())
    {
        lights->AddLight(this);
    }
}

VLightComponent::~VLightComponent()
{
    if (VLightMgr* lights = VLightMgr::Find())
    {
        lights->RemoveLight(this);
    }
}

HashedString VLightComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Light");
    return name;
}
