// The game's component name table and its registered classes.
#include "game/application/HolmakComponentFactory.h"

#include "entities/VEntity.h"

namespace
{
// Rows in the order the table is filled; names on one row share one class.
const ComponentNameRow kRows[] = {
    {"DebugStartComponent", {"Start", "DebugStart"}},
    {"TeleportComponent", {"Teleport"}},
    {"DoorComponent", {"Door"}},
    {"ClimbComponent", {"Climb"}},
    {"HiddenComponent", {"Hidden"}},
    {"BulletComponent", {"Bullet"}},
    {"GroupComponent", {"Group"}},
    {"PopComponent", {"Pop"}},
    {"CrouchComponent", {"Crouch"}},
    {"CombatComponent", {"Combat"}},
    {"IdleComponent", {"Idle"}},
    {"BGMusicComponent", {"Music", "BGMusic"}},
    {"Cam2DComponent", {"Cam2D"}},
    {"TransitionComponent", {"Transition"}},
    {"TeleportEntryComponent", {"TeleportEntry"}},
    {"OverworldComponent", {"Overworld"}},
    {"AttachmentInformantComponent", {"Throw", "AttachmentInformant"}},
    {"BoundingComponent", {"Bound", "Bounds", "Bounding"}},
    {"EquipmentComponent", {"Equipment"}},
    {"HUDComponent", {"HUD"}},
    {"TitleComponent", {"Title"}},
    {"LootComponent", {"Loot"}},
    {"DynEntRecComponent", {"DynEntRec"}},
    {"AutoCollectComponent", {"AutoCollect"}},
    {"SineWaveComponent", {"SineWave"}},
    {"CrawlComponent", {"Crawl"}},
    {"TouchComponent", {"Touch"}},
    {"SecretComponent", {"Secret"}},
    {"DamageComponent", {"Damage"}},
    {"SwimComponent", {"Swim"}},
    {"ElevatorComponent", {"Elevator"}},
    {"FlyingComponent", {"Flying"}},
    {"WorldComponent", {"World"}},
    {"PlayTimeComponent", {"PlayTime"}},
    {"SeedComponent", {"Seed"}},
    {"LivesComponent", {"Lives"}},
    {"EventLockComponent", {"EventLock"}},
    {"VendorComponent", {"Vendor"}},
    {"SalableComponent", {"Salable"}},
    {"HomingComponent", {"Homing"}},
    {"BoomerangComponent", {"Boomerang"}},
    {"RadialComponent", {"Radial"}},
    {"ContactComponent", {"Contact"}},
    {"NewGamePlusComponent", {"NewGamePlus"}},
    {"RolloverComponent", {"Rollover"}},
    {"UnmadeComponent", {"Unmade"}},
    {"SplitsComponent", {"Splits"}},
};

// Registrations do not fill the names; the first request does.
ComponentNameTable& Unfilled()
{
    // Built on the first call, so a library that registers a class during static initialisation
    // finds a constructed table whatever the order of start-up.
    static ComponentNameTable table;
    return table;
}

// Requests that need the names come through here, while registering, clearing and IsTableFilled
// use Unfilled and so cause no fill.
ComponentNameTable& Table()
{
    // The row count is taken from the array, so a row added to kRows is picked up without a change
    // here.
    Unfilled().Fill(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return Unfilled();
}
} // namespace

// The name leads to a class row, and the get-or-add registered for that class supplies the
// component, so repeated requests for one entity can return the same object.
VComponent* HolmakComponentFactory::Create(VEntity* entity, HashedString name)
{
    return Table().Create(entity, name);
}

void HolmakComponentFactory::RegisterClass(uint32_t classTypeId, ComponentGetOrAddFn fn)
{
    Unfilled().RegisterClass(classTypeId, fn);
}

// Goes through Unfilled, so clearing before any request does not fill the names.
void HolmakComponentFactory::ClearClasses()
{
    Unfilled().ClearClasses();
}

// Names on one row give the same answer: "Music" and "BGMusic" both give "BGMusicComponent".
HashedString HolmakComponentFactory::GetClassName(HashedString name)
{
    return Table().GetClassName(name);
}

// Must not go through Table, because the question itself would then fill the names it asks about.
bool HolmakComponentFactory::IsTableFilled()
{
    return Unfilled().IsFilled();
}

// The 47 rows hold 52 names, as three rows have two names and one has three. kNameCount and
// kClassCount repeat these numbers and must change along with the rows.
int32_t HolmakComponentFactory::GetNameCount()
{
    return Table().GetNameCount();
}
