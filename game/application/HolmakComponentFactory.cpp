// The game's component name table and its registered classes.
#include "game/application/HolmakComponentFactory.h"

#include "entities/VEntity.h"
#include "foundation/VMap.h"

namespace
{
struct NameRow
{
    const char* className;
    const char* names[3];
};

// Rows in the order the table is filled; names on one row share one class.
const NameRow kRows[] = {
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

// Short-name id -> class type id.
VMap<HashedString, uint32_t>& Names()
{
    static VMap<HashedString, uint32_t> names;
    return names;
}

// Class type id -> get-or-add.
VMap<uint32_t, ComponentGetOrAddFn>& Classes()
{
    static VMap<uint32_t, ComponentGetOrAddFn> classes;
    return classes;
}

void FillTable()
{
    if (!Names().IsEmpty())
    {
        return;
    }
    for (const NameRow& row : kRows)
    {
        const uint32_t classId = HashedString::FromText(row.className).GetId();
        for (const char* name : row.names)
        {
            if (name != nullptr)
            {
                Names().Set(HashedString::FromText(name), classId);
            }
        }
    }
}
} // namespace

VComponent* HolmakComponentFactory::Create(VEntity* entity, HashedString name)
{
    FillTable();
    const auto* entry = Names().Find(name);
    if (entry == nullptr || entity == nullptr)
    {
        return nullptr;
    }
    const auto* cls = Classes().Find(entry->value);
    return cls != nullptr && cls->value != nullptr ? cls->value(entity) : nullptr;
}

void HolmakComponentFactory::RegisterClass(uint32_t classTypeId, ComponentGetOrAddFn fn)
{
    Classes().Set(classTypeId, fn);
}

void HolmakComponentFactory::ClearClasses()
{
    Classes().Clear();
}

HashedString HolmakComponentFactory::GetClassName(HashedString name)
{
    FillTable();
    const auto* entry = Names().Find(name);
    return entry != nullptr ? HashedString(entry->value) : HashedString();
}

bool HolmakComponentFactory::IsTableFilled()
{
    return !Names().IsEmpty();
}

int32_t HolmakComponentFactory::GetNameCount()
{
    FillTable();
    return Names().GetCount();
}
