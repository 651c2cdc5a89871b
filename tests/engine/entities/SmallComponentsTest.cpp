// Allegiance, tag, name, localisation proxy, god mode, mana, shield, walk and
// achievements.
#include "ComponentTestNodes.h"
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntitySpawning.h"
#include "entities/VAchievementsComponent.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VGodModeComponent.h"
#include "entities/VLocProxyComponent.h"
#include "entities/VManaComponent.h"
#include "entities/VNameComponent.h"
#include "entities/VTagComponent.h"

using namespace entitytest;

namespace
{

// Adds nothing to the base fixture. Tests of loading and rules build a component or an entity on
// the stack, while tests of saved state spawn "lifetime.vdd", change a component, destroy the
// entity and spawn the same definition again.
class SmallComponentsTest : public EntityTest
{
};

// The game designates one entity's achievements.
class AchievementsGame : public RecordingGame
{
public:
    // Reads holder at the time of the call, so a test can point the game at another component, or
    // at none, while the game stays installed.
    Handle GetAchievementsHandle() const override { return holder; }
    // Empty until a test sets it, which stands for a game that has designated no achievements.
    Handle holder;
};

TEST_F(SmallComponentsTest, HostilityIsTheFullOneSidedTable)
{
    using A = VAllegianceComponent;
    // The order of this list is also the order of the rows and columns below, so the two must be
    // changed together.
    const int32_t sides[] = {A::kNone, A::kPlayer, A::kEnemy, A::kEnvironmental, A::kPassive};
    // Rows ask about a, columns about b.
    const bool hostile[5][5] = {
        {false, true, true, true, true}, {true, false, true, true, false}, {true, true, false, true, true},
        {true, true, true, false, true}, {true, true, true, true, false},
    };
    A a;
    A b;
    // All 25 pairs are checked because the relation is not symmetric. Player asking about Passive
    // is not hostile, but Passive asking about Player is. Two equal sides are never hostile to
    // each other.
    for (int i = 0; i < 5; ++i)
    {
        for (int j = 0; j < 5; ++j)
        {
            a.MyAllegiance = sides[i];
            b.MyAllegiance = sides[j];
            EXPECT_EQ(A::AreHostile(&a, &b), hostile[i][j]) << i << " " << j;
            // Friendly is the exact opposite of hostile, with no neutral answer in between.
            EXPECT_EQ(A::AreFriendly(&a, &b), !hostile[i][j]) << i << " " << j;
        }
    }
    // A missing side is never hostile and therefore counts as friendly, whichever of the two it
    // is.
    EXPECT_FALSE(A::AreHostile(&a, nullptr));
    EXPECT_FALSE(A::AreHostile(nullptr, &b));
    EXPECT_TRUE(A::AreFriendly(nullptr, &b));
    EXPECT_TRUE(A::AreFriendly(&a, nullptr));
}

TEST_F(SmallComponentsTest, AllegianceNamesInAnyCase)
{
    const struct
    {
        const char* name;
        int32_t value;
    } cases[] = {{"passiveenemy", 4},  {"PASSIVE", 4}, {"Player", 1},  {"enemy", 2},
                 {"Environmental", 3}, {"none", 0},    {"Friendly", 2}}; // unknown: unchanged
    for (const auto& c : cases)
    {
        VAllegianceComponent allegiance;
        // Starting from 2 makes an ignored name visible: "Friendly" is unknown and must leave the
        // 2, while the other names replace it with their own value.
        allegiance.MyAllegiance = 2;
        allegiance.SetAllegianceByName(Id(c.name));
        EXPECT_EQ(allegiance.MyAllegiance, c.value) << c.name;
    }
}

// The definition names the enemy side, and destroying the entity saves the changed value. The
// second spawn reads the name first and the saved value after it, so the player side wins. In the
// opposite order the definition would undo every saved change.
TEST_F(SmallComponentsTest, TheSavedAllegianceIsReadAfterTheName)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    VAllegianceComponent* allegiance = entity->GetComponent<VAllegianceComponent>();
    ASSERT_NE(allegiance, nullptr);
    EXPECT_EQ(allegiance->MyAllegiance, VAllegianceComponent::kEnemy);
    allegiance->MyAllegiance = VAllegianceComponent::kPlayer;
    DestroyEntity(entity);
    entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetComponent<VAllegianceComponent>()->MyAllegiance, VAllegianceComponent::kPlayer);
}

// Four children give two tags. "DOOR" is the same name as "Door", and the child without a Name
// adds no entry. The tags keep the order in which they were first seen.
TEST_F(SmallComponentsTest, TagsKeepOneEntryPerNameInAnyCase)
{
    VEntity entity;
    VTagComponent* tags = entity.GetOrAddComponent<VTagComponent>();
    tags->Load(MakeNode("Tag", {},
                        {MakeNode("Tag", {{"Name", "Door"}}), MakeNode("Tag", {{"Name", "DOOR"}}),
                         MakeNode("Tag", {}), MakeNode("Tag", {{"Name", "Key"}})}),
               Strings(), false);
    ASSERT_EQ(tags->Tags.count, 2u);
    EXPECT_EQ(tags->Tags[0], Id("door"));
    EXPECT_EQ(tags->Tags[1], Id("key"));
}

TEST_F(SmallComponentsTest, NameAndLocalisationProxy)
{
    VEntity entity;
    VNameComponent* name = entity.GetOrAddComponent<VNameComponent>();
    EXPECT_TRUE(name->Name.IsNone());
    name->Load(MakeNode("Name", {{"Name", "EntryWest"}}), Strings(), false);
    EXPECT_EQ(name->Name, Id("entrywest"));
    // A node without a Name keeps the name loaded before and does not reset it to none.
    name->Load(MakeNode("Name", {}), Strings(), false);
    EXPECT_EQ(name->Name, Id("entrywest"));

    // An entry is stored only when both "Text" and "Section" are present, so these loads leave the
    // map empty. Looking up a key that is not there gives the id 0.
    VLocProxyComponent* loc = entity.GetOrAddComponent<VLocProxyComponent>();
    loc->Load(MakeNode("Loc", {{"Key", "Hello"}, {"Section", "Town"}}), Strings(), false); // no "Text"
    loc->Load(MakeNode("Loc", {{"Key", "Bye"}, {"Text", "x"}}), Strings(), false);         // no "Section"
    loc->Load(EZNode::Null(), Strings(), false);
    EXPECT_EQ(loc->Sections.GetCount(), 0);
    EXPECT_EQ(loc->GetSection(Id("Hello")).GetId(), 0u);
    // It is the presence of "Text" that counts, not its content: an empty one is enough. The key
    // is then found in any case.
    loc->Load(MakeNode("Loc", {{"Key", "Hello"}, {"Text", ""}, {"Section", "Town"}}), Strings(), false);
    EXPECT_EQ(loc->GetSection(Id("HELLO")), Id("Town"));
}

// Each row loads two nodes into one component. With a Max of 5, a Default of 9 is cut to 5 and one
// of -2 is raised to 0. An empty second node keeps both numbers. A second node that lowers Max to
// 2 also pulls the current 4 down to 2.
TEST_F(SmallComponentsTest, ManaStaysWithinItsBound)
{
    const struct
    {
        NodeValues first;
        NodeValues second;
        int32_t value;
        int32_t max;
    } cases[] = {
        {{}, {}, 3, 3},
        {{{"Max", "5"}, {"Default", "9"}}, {}, 5, 5},
        {{{"Max", "5"}, {"Default", "-2"}}, {}, 0, 5},
        {{{"Max", "5"}, {"Default", "4"}}, {{"Max", "2"}}, 2, 2},
        {{{"Default", "1"}}, {}, 1, 3},
    };
    for (const auto& c : cases)
    {
        VManaComponent mana;
        mana.Load(MakeNode("Mana", c.first), Strings(), false);
        mana.Load(MakeNode("Mana", c.second), Strings(), false);
        EXPECT_EQ(mana.Value, c.value);
        EXPECT_EQ(mana.Max, c.max);
    }
}

TEST_F(SmallComponentsTest, GodFlagsComeBackFromTheSave)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    VGodModeComponent* god = entity->GetComponent<VGodModeComponent>();
    ASSERT_NE(god, nullptr);
    EXPECT_FALSE(god->bEnabled);
    EXPECT_FALSE(god->bInfiniteLivesEnabled);
    EXPECT_FALSE(god->bNoGameOverEnabled);
    // Two of the three flags are set and the middle one is left alone, so the checks after the
    // second spawn show that each flag is stored by itself.
    god->bEnabled = true;
    god->bNoGameOverEnabled = true;
    // Destroying is what writes the save. The old pointers must not be used afterwards, which is
    // why entity and god are both assigned again.
    DestroyEntity(entity);
    entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    god = entity->GetComponent<VGodModeComponent>();
    EXPECT_TRUE(god->bEnabled);
    EXPECT_FALSE(god->bInfiniteLivesEnabled);
    EXPECT_TRUE(god->bNoGameOverEnabled);
}

TEST_F(SmallComponentsTest, AchievementsLoadSaveInIdOrderAndReset)
{
    VEntity entity;
    VAchievementsComponent* achievements = entity.GetOrAddComponent<VAchievementsComponent>();
    // Four children leave two entries. "Only" has no "Unlocked" and is skipped, and a locked
    // achievement is kept as an entry. "twice" and "TWICE" are one name, for which the later false
    // replaces the earlier true.
    achievements->Load(MakeNode("Achievements", {},
                                {MakeNode("Ach", {{"Name", "Only"}}),
                                 MakeNode("Ach", {{"Name", "Locked"}, {"Unlocked", "false"}}),
                                 MakeNode("Ach", {{"Name", "twice"}, {"Unlocked", "true"}}),
                                 MakeNode("Ach", {{"Name", "TWICE"}, {"Unlocked", "false"}})}),
                       Strings(), false);
    EXPECT_EQ(achievements->Achievements.GetCount(), 2);
    EXPECT_FALSE(achievements->IsUnlocked(Id("Twice")));

    AchievementsGame game;
    game.holder = entity.GetHandle();
    // The application keeps a pointer to this local game, so it has to be cleared at the end of
    // the test, before game goes out of scope.
    VCoreApp::SetStored(&game);
    game.ResetAchievements();
    EXPECT_TRUE(achievements->Achievements.IsEmpty());
    // The names are neither in alphabetical order nor chosen for their ids. The saved order is
    // checked by hashed id further down, so it does not depend on the order of unlocking.
    const char* unlocked[] = {"Zebra", "Aardvark", "Moth"};
    for (const char* name : unlocked)
    {
        game.UnlockAchievement(Id(name));
    }
    EZNode saved;
    achievements->Save(saved, Strings());
    ASSERT_EQ(saved.GetChildCount(), 3u);
    for (uint32_t i = 0; i < saved.GetChildCount(); ++i)
    {
        EXPECT_EQ(saved.GetChild(i).GetValue(Id("Unlocked")), "true");
        if (i > 0)
        {
            EXPECT_LT(saved.GetChild(i - 1).GetValue(Id("Name")).ToHashedId().GetId(),
                      saved.GetChild(i).GetValue(Id("Name")).ToHashedId().GetId());
        }
    }
    // After a reset, saving adds no children at all, not even entries marked as locked.
    game.ResetAchievements();
    EZNode empty;
    achievements->Save(empty, Strings());
    EXPECT_EQ(empty.GetChildCount(), 0u);
    // Without a designated component both steps do nothing.
    game.holder = Handle();
    game.UnlockAchievement(Id("Zebra"));
    EXPECT_TRUE(achievements->Achievements.IsEmpty());
    VCoreApp::SetStored(nullptr);
}

// A locked achievement must be written with an explicit "false". Loading skips an entry that has
// no "Unlocked", so leaving the value out would lose the achievement on the next load.
TEST_F(SmallComponentsTest, ALockedAchievementIsSavedAsFalse)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("lifetime.vdd"));
    ASSERT_NE(entity, nullptr);
    VAchievementsComponent* achievements = entity->GetComponent<VAchievementsComponent>();
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->Achievements.GetCount(), 2); // "Third" has no "Unlocked"
    EZNode saved;
    achievements->Save(saved, Strings());
    // Without this flag the loop would also pass if "Second" were missing from the saved node.
    bool sawSecond = false;
    for (const EZNode& child : saved.GetChildren())
    {
        if (child.GetValue(Id("Name")) == "Second")
        {
            sawSecond = true;
            EXPECT_EQ(child.GetValue(Id("Unlocked")), "false");
        }
    }
    EXPECT_TRUE(sawSecond);
}

TEST_F(SmallComponentsTest, DataNamesAndTypeTests)
{
    // The name used to create a component and the name its data is stored under are separate and
    // can differ: "Alleg" becomes "Allegiance" and "God" becomes "GodMode".
    const struct
    {
        const char* name;
        const char* dataName;
    } cases[] = {{"Achievements", "Achievements"},
                 {"Alleg", "Allegiance"},
                 {"God", "GodMode"},
                 {"Lifetime", "Lifetime"},
                 {"Loc", "LocProxy"},
                 {"Mana", "Mana"},
                 {"Name", "Name"},
                 {"RNG", "RNG"},
                 {"Shield", "Shield"},
                 {"Timer", "Timer"},
                 {"Walk", "Walk"},
                 {"PlayerController", "PlayerController"},
                 {"AIController", "AIController"}};
    VEntity entity;
    for (const auto& c : cases)
    {
        VComponent* component = AddComponentByName(&entity, Id(c.name));
        ASSERT_NE(component, nullptr) << c.name;
        // The type test has to pass before the static_cast below, which checks nothing at run
        // time.
        ASSERT_TRUE(component->IsA(VSerialComponent::StaticTypeId())) << c.name;
        EXPECT_EQ(component->GetTypeId(), GetComponentClassName(Id(c.name)).GetId()) << c.name;
        EXPECT_EQ(static_cast<VSerialComponent*>(component)->GetDataName(), Id(c.dataName)) << c.name;
    }
}

} // namespace
