// The component name table and the registered classes.
#include "entities/ComponentRegistry.h"

#include "entities/VAIControllerComponent.h"
#include "entities/VAchievementsComponent.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VAudioComponent.h"
#include "entities/VCameraComponent.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VCollectComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VGodModeComponent.h"
#include "entities/VHandlerComponent.h"
#include "entities/VInventoryComponent.h"
#include "entities/VLifetimeComponent.h"
#include "entities/VLightComponent.h"
#include "entities/VLocProxyComponent.h"
#include "entities/VManaComponent.h"
#include "entities/VNameComponent.h"
#include "entities/VPlayerControllerComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VSPIComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VShieldComponent.h"
#include "entities/VTagComponent.h"
#include "entities/VTimerComponent.h"
#include "entities/VWalkComponent.h"

namespace
{
// Rows and names in the table's order.
const ComponentNameRow kRows[] = {
    {"VAchievementsComponent", {"Achievements"}},
    {"VAIComponent", {"AI"}},
    {"VAllegianceComponent", {"Allegiance", "Alleg"}},
    {"VAnimComponent", {"Anim", "Animate", "Animation"}},
    {"VAttachmentComponent", {"Attach", "Attachment"}},
    {"VAudioComponent", {"Audio"}},
    {"VBasingComponent", {"Base", "Basing"}},
    {"VCameraComponent", {"Cam", "Camera"}},
    {"VCheckpointComponent", {"Check", "Checkpoint"}},
    {"VCollectComponent", {"Collect"}},
    {"VCollisionComponent", {"Coll", "Collision", "Collide"}},
    {"VPlayerControllerComponent", {"PlayerController"}},
    {"VAIControllerComponent", {"AIController"}},
    {"VDataComponent", {"Data"}},
    {"VDeleteComponent", {"Delete", "Deletion"}},
    {"VDialogConsumerComponent", {"DialogConsumer"}},
    {"VDialogProviderComponent", {"DialogProvider"}},
    {"VFacingComponent", {"Facing"}},
    {"VFrobComponent", {"Frob"}},
    {"VGodModeComponent", {"God", "GodMode"}},
    {"VGUIDComponent", {"GUID"}},
    {"VHandlerComponent", {"Handler"}},
    {"VHealthComponent", {"Health"}},
    {"VInventoryComponent", {"Inventory"}},
    {"VLifetimeComponent", {"Lifetime"}},
    {"VLightComponent", {"Light"}},
    {"VLocProxyComponent", {"Loc", "LocProxy"}},
    {"VManaComponent", {"Mana"}},
    {"VMeleeComponent", {"Melee"}},
    {"VNameComponent", {"Name"}},
    {"VPhysicsComponent", {"Physics", "Jump", "Gravity"}},
    {"VPickupComponent", {"Pickup"}},
    {"VPopupComponent", {"Popup"}},
    {"VPusherComponent", {"Pusher"}},
    {"VRenderableComponent", {"Renderable", "Render"}},
    {"VRespawnComponent", {"Respawn"}},
    {"VRNGComponent", {"RNG"}},
    {"VScriptComponent", {"Script", "Scripts", "Scripted", "Scripting"}},
    {"VShadowComponent", {"Shadow"}},
    {"VShieldComponent", {"Shield"}},
    {"VSpatialComponent", {"Space", "Spatial"}},
    {"VSpawnComponent", {"Spawn"}},
    {"VSPIComponent", {"SPI"}},
    {"VSurfaceOverrideComponent", {"SurfaceOverride"}},
    {"VSpriteComponent", {"Sprite"}},
    {"VTagComponent", {"Tag"}},
    {"VTimerComponent", {"Timer"}},
    {"VWalkComponent", {"Walk"}},
};

// The table is built on first use, so a registration made during another file's static
// initialisation still finds it constructed.
ComponentNameTable& Table()
{
    static ComponentNameTable table;
    return table;
}
} // namespace

// Fills the names and registers the classes listed here, once; later calls return at the fill. The
// lookups below call it themselves, so they work without earlier setup. Rows whose class is not
// registered here, such as VHealthComponent or VPopupComponent, have a name but create nothing
// until RegisterComponentClass is called for them.
void InitComponentNameTable()
{
    // Fill answers false once the table holds names. Registered classes do not count towards that,
    // so a class registered early from elsewhere does not stop the fill or the registrations
    // below.
    if (!Table().Fill(kRows, sizeof(kRows) / sizeof(kRows[0])))
    {
        return;
    }
    // Each class registered here needs a row in kRows as well: the row supplies its short names,
    // and without one no name leads to the class.
    RegisterComponentClass<VDataComponent>();
    RegisterComponentClass<VDeleteComponent>();
    RegisterComponentClass<VGUIDComponent>();
    RegisterComponentClass<VRespawnComponent>();
    RegisterComponentClass<VScriptComponent>();
    RegisterComponentClass<VTagComponent>();
    RegisterComponentClass<VAchievementsComponent>();
    RegisterComponentClass<VAIControllerComponent>();
    RegisterComponentClass<VAllegianceComponent>();
    RegisterComponentClass<VGodModeComponent>();
    RegisterComponentClass<VLifetimeComponent>();
    RegisterComponentClass<VLocProxyComponent>();
    RegisterComponentClass<VManaComponent>();
    RegisterComponentClass<VNameComponent>();
    RegisterComponentClass<VPlayerControllerComponent>();
    RegisterComponentClass<VRNGComponent>();
    RegisterComponentClass<VShieldComponent>();
    RegisterComponentClass<VTimerComponent>();
    RegisterComponentClass<VWalkComponent>();
    RegisterComponentClass<VRenderableComponent>();
    RegisterComponentClass<VCameraComponent>();
    RegisterComponentClass<VLightComponent>();
    RegisterComponentClass<VSPIComponent>();
    // Registering the renderable class goes together with its kill hook, which is kept in a list
    // owned by VDeleteComponent and not in this table.
    VDeleteComponent::KillHookList& killHooks = VDeleteComponent::GetKillHooks();
    // The fill guard covers only this function. The list can be reached from elsewhere, so the
    // test keeps the hook from being entered twice and called twice for one kill.
    if (!killHooks.callbacks.Contains(&VRenderableComponent::HideOnKill))
    {
        killHooks.Add(&VRenderableComponent::HideOnKill);
    }
    RegisterComponentClass<VAudioComponent>();
    RegisterComponentClass<VCheckpointComponent>();
    RegisterComponentClass<VCollectComponent>();
    RegisterComponentClass<VHandlerComponent>();
    RegisterComponentClass<VInventoryComponent>();
}

// Does not fill the names, so it can be called before or after InitComponentNameTable. The last
// registration of a class wins: one made before the first fill is replaced if that class is also
// in the list above.
void RegisterComponentClass(uint32_t classTypeId, ComponentGetOrAddFn fn)
{
    Table().RegisterClass(classTypeId, fn);
}

// Answers from the names alone, so a result does not mean the component can be created: "Popup"
// gives the id of VPopupComponent even while no function is registered for it.
HashedString GetComponentClassName(HashedString name)
{
    InitComponentNameTable();
    return Table().GetClassName(name);
}

// Counts short names, not classes: "Physics", "Jump" and "Gravity" share one row but count as
// three.
int32_t GetComponentNameCount()
{
    InitComponentNameTable();
    return Table().GetNameCount();
}

// Null for a null entity, an unknown name or a class without a registered function; the caller
// cannot tell these apart from the result.
VComponent* AddComponentByName(VEntity* entity, HashedString name)
{
    InitComponentNameTable();
    return Table().Create(entity, name);
}

void GetComponentNames(VArray<HashedString>& out)
{
    // Filled first, or a call made before other lookups would return an empty list.
    InitComponentNameTable();
    Table().GetNames(out);
}
