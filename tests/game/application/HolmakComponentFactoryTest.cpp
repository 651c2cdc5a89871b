// The game's component factory: its 52 names in any letter case, the
// classes they share, and names whose class is not there yet.
#include "game/application/HolmakComponentFactory.h"

#include "entities/VEntity.h"
#include "entities/VSerialComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Stands for the items library's bounding and music components.
class BoundingStandIn : public VSerialComponent
{
    VOST_RTTI_NAMED(BoundingStandIn, VSerialComponent, "BoundingComponent")

public:
    HashedString GetDataName() const override { return Id("Bounding"); }
    void Save(EZNode&, VArray<VString>&) override {}
    void OnAttached() override
    {
        // Asks the owner for this very class while attaching is under way. A null answer means
        // that the owner has not listed the component yet.
        attachedWhileListed = GetOwner()->GetComponent<BoundingStandIn>() != nullptr;
    }
    // Starts as true so that the final check also fails if OnAttached is never called.
    bool attachedWhileListed = true;
};

// A second class with aliases of its own, which shows that the factory keeps one component per
// class and does not hand out the first one for every name.
class MusicStandIn : public VSerialComponent
{
    VOST_RTTI_NAMED(MusicStandIn, VSerialComponent, "BGMusicComponent")

public:
    HashedString GetDataName() const override { return Id("BGMusic"); }
    void Save(EZNode&, VArray<VString>&) override {}
};

class HolmakComponentFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { HolmakComponentFactory::ClearClasses(); }
    void TearDown() override { HolmakComponentFactory::ClearClasses(); }
};

// A name as the data writes it and the class it must lead to. Rows with the same class name are
// aliases, such as Bound, Bounds and Bounding.
struct NameCase
{
    const char* name;
    const char* className;
};

// Every name of the table with the class it stands for.
const NameCase kNames[] = {
    {"Start", "DebugStartComponent"},
    {"DebugStart", "DebugStartComponent"},
    {"Teleport", "TeleportComponent"},
    {"Door", "DoorComponent"},
    {"Climb", "ClimbComponent"},
    {"Hidden", "HiddenComponent"},
    {"Bullet", "BulletComponent"},
    {"Group", "GroupComponent"},
    {"Pop", "PopComponent"},
    {"Crouch", "CrouchComponent"},
    {"Combat", "CombatComponent"},
    {"Idle", "IdleComponent"},
    {"Music", "BGMusicComponent"},
    {"BGMusic", "BGMusicComponent"},
    {"Cam2D", "Cam2DComponent"},
    {"Transition", "TransitionComponent"},
    {"TeleportEntry", "TeleportEntryComponent"},
    {"Overworld", "OverworldComponent"},
    {"Throw", "AttachmentInformantComponent"},
    {"AttachmentInformant", "AttachmentInformantComponent"},
    {"Bound", "BoundingComponent"},
    {"Bounds", "BoundingComponent"},
    {"Bounding", "BoundingComponent"},
    {"Equipment", "EquipmentComponent"},
    {"HUD", "HUDComponent"},
    {"Title", "TitleComponent"},
    {"Loot", "LootComponent"},
    {"DynEntRec", "DynEntRecComponent"},
    {"AutoCollect", "AutoCollectComponent"},
    {"SineWave", "SineWaveComponent"},
    {"Crawl", "CrawlComponent"},
    {"Touch", "TouchComponent"},
    {"Secret", "SecretComponent"},
    {"Damage", "DamageComponent"},
    {"Swim", "SwimComponent"},
    {"Elevator", "ElevatorComponent"},
    {"Flying", "FlyingComponent"},
    {"World", "WorldComponent"},
    {"PlayTime", "PlayTimeComponent"},
    {"Seed", "SeedComponent"},
    {"Lives", "LivesComponent"},
    {"EventLock", "EventLockComponent"},
    {"Vendor", "VendorComponent"},
    {"Salable", "SalableComponent"},
    {"Homing", "HomingComponent"},
    {"Boomerang", "BoomerangComponent"},
    {"Radial", "RadialComponent"},
    {"Contact", "ContactComponent"},
    {"NewGamePlus", "NewGamePlusComponent"},
    {"Rollover", "RolloverComponent"},
    {"Unmade", "UnmadeComponent"},
    {"Splits", "SplitsComponent"},
};
} // namespace

TEST_F(HolmakComponentFactoryTest, EveryNameInAnyLetterCaseStandsForItsClass)
{
    // Ties this table to the factory's own count: a name added there without a row here fails at
    // once, so no name can go untested by accident.
    ASSERT_EQ(sizeof kNames / sizeof kNames[0], static_cast<size_t>(HolmakComponentFactory::kNameCount));
    EXPECT_EQ(HolmakComponentFactory::GetNameCount(), HolmakComponentFactory::kNameCount);
    for (const NameCase& c : kNames)
    {
        std::string lower = c.name;
        std::string upper = c.name;
        for (char& ch : lower)
        {
            // The cast to unsigned char is needed because tolower and toupper are undefined for
            // negative char values.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        for (char& ch : upper)
        {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        // Each name is asked for in three spellings, for example "BGMusic", "bgmusic" and
        // "BGMUSIC", and all must give the same class.
        for (const std::string& written : {std::string(c.name), lower, upper})
        {
            EXPECT_EQ(HolmakComponentFactory::GetClassName(Id(written.c_str())), Id(c.className)) << written;
        }
    }
}

TEST_F(HolmakComponentFactoryTest, NamesThatAreNoGameComponentGiveNothing)
{
    VEntity entity;
    // The list includes near misses such as "Bonding" and "Teleporter": a name must match as a
    // whole, not by its beginning or by likeness.
    for (const char* name : {"Class", "GUID", "EntInst", "Bonding", "Spatial", "Teleporter", ""})
    {
        EXPECT_EQ(HolmakComponentFactory::GetClassName(Id(name)), HashedString()) << name;
        EXPECT_EQ(HolmakComponentFactory::Create(&entity, Id(name)), nullptr) << name;
    }
    // A refused name must not leave a half-made component on the entity either.
    EXPECT_EQ(entity.GetComponents().GetCount(), 0);
}

TEST_F(HolmakComponentFactoryTest, AClassNotRegisteredYetGivesNothingAndAddsNothing)
{
    VEntity entity;
    for (const NameCase& c : kNames)
    {
        // The names are known here but no class is registered, so Create has nothing to build. It
        // returns null and leaves the entity as it was, and data that names such a component does
        // no harm.
        EXPECT_EQ(HolmakComponentFactory::Create(&entity, Id(c.name)), nullptr) << c.name;
    }
    EXPECT_EQ(entity.GetComponents().GetCount(), 0);
    // A null entity gives null as well, rather than a crash.
    EXPECT_EQ(HolmakComponentFactory::Create(nullptr, Id("Bound")), nullptr);
}

TEST_F(HolmakComponentFactoryTest, AliasesAndRepeatedRequestsReachOneComponent)
{
    HolmakComponentFactory::RegisterClass<BoundingStandIn>();
    HolmakComponentFactory::RegisterClass<MusicStandIn>();
    VEntity entity;
    // The first request, through an alias, creates the component. The later ones have to find it
    // on the entity by its class, whatever alias or letter case they use.
    VComponent* first = HolmakComponentFactory::Create(&entity, Id("Bound"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsA(BoundingStandIn::StaticTypeId()));
    for (const char* name : {"Bounds", "Bounding", "bound", "BOUNDING"})
    {
        EXPECT_EQ(HolmakComponentFactory::Create(&entity, Id(name)), first) << name;
    }
    VComponent* music = HolmakComponentFactory::Create(&entity, Id("bgmusic"));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(HolmakComponentFactory::Create(&entity, Id("Music")), music);
    EXPECT_NE(music, first);
    // Seven requests were made, five for bounds and two for music, and they leave two components.
    EXPECT_EQ(entity.GetComponents().GetCount(), 2);
    // A component is attached before it is listed, as every get-or-add does.
    EXPECT_FALSE(static_cast<BoundingStandIn*>(first)->attachedWhileListed);
}
