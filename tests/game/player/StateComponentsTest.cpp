// Titles, groups and their store, rollover exceptions and secrets.
#include "PlayerTestSupport.h"

#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VGUIDComponent.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/player/FlyingComponent.h"
#include "game/player/GroupComponent.h"
#include "game/player/GroupManager.h"
#include "game/player/HolmakEntity.h"
#include "game/player/HomingComponent.h"
#include "game/player/PopComponent.h"
#include "game/player/RadialComponent.h"
#include "game/player/RolloverComponent.h"
#include "game/player/SecretComponent.h"
#include "game/player/SineWaveComponent.h"
#include "game/player/TitleComponent.h"

#include <string>

using namespace playertest;

namespace
{
// Loads title, group, rollover and secret components from nodes built by hand, then reads them
// back through the component hooks, their members or a save. StateComponentsTest supplies the
// entities and the loading. GroupTest adds members that exchange values through the one
// GroupManager store, and SecretTest replaces the touch registration so that a test can fire the
// reveal itself. A secret is loaded from its definition first, then from saved state, and only
// then gets its PostSpawn.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class StateComponentsTest : public PlayerTest
{
protected:
    VEntity* Entity() { return SpawnEntity<HolmakEntity>(HashedString()); }

    // The false marks a load from a definition; restoring saved state passes true. The string
    // array is a throwaway that the call requires.
    static void Load(VSerialComponent& component, const EZNode& node)
    {
        VArray<VString> strings;
        component.Load(node, strings, false);
    }
};

// No campaign strings match these keys, so the lookup answers with a message that spells out the
// path it tried. That makes the ids visible: section Bosses and text BOSS_NAME give
// Strings.Bosses.BOSS_NAME.
TEST_F(StateComponentsTest, ATitleReadsItsKeysAndLooksThemUpInTheCampaignStrings)
{
    struct Case
    {
        const char* text;
        const char* section;
        const char* archetype; // null: no "Archetype" child
        const char* title;
        const char* subtitle;
    } const cases[] = {
        {"BOSS_NAME", "Bosses", "BOSS_KIND", "[Unable to resolve string Strings.Bosses.BOSS_NAME.]",
         "[Unable to resolve string Strings.Bosses.BOSS_KIND.]"},
        // Without the kind the lookup is of the none key.
        {"BOSS_NAME", "Bosses", nullptr, "[Unable to resolve string Strings.Bosses.BOSS_NAME.]",
         "[Unable to resolve string Strings.Bosses.NULL.]"},
        // No keys at all: every field stays the none id.
        {nullptr, nullptr, nullptr, "[Unable to resolve string Strings.NULL.NULL.]",
         "[Unable to resolve string Strings.NULL.NULL.]"},
    };
    for (const Case& c : cases)
    {
        EZNode node;
        // Text and Section are set together, so a null text stands for a definition with neither
        // key.
        if (c.text != nullptr)
        {
            node.SetText(Id("Text"), c.text);
            node.SetText(Id("Section"), c.section);
        }
        // The kind has a child node with its own Text but no Section. Its lookup uses the title's
        // section, which is why BOSS_KIND is expected under Strings.Bosses.
        if (c.archetype != nullptr)
        {
            EZNode kind;
            kind.SetName(Id("Archetype"));
            kind.SetText(Id("Text"), c.archetype);
            node.AddChild(kind);
        }
        VEntity* entity = Entity();
        TitleComponent* title = entity->GetOrAddComponent<TitleComponent>();
        Load(*title, node);
        EXPECT_EQ(title->Text, c.text != nullptr ? Id(c.text) : HashedString());
        EXPECT_EQ(title->ArchetypeText, c.archetype != nullptr ? Id(c.archetype) : HashedString());
        EXPECT_EQ(std::string(title->GetTitleText().GetText()), c.title);
        // The boss intro reads both through the script hooks.
        VString shown;
        VString kind;
        ASSERT_NE(HolmakComponentHooks::Get().titleTexts, nullptr);
        // The hook succeeds for any entity that has a title component, even one with no keys; the
        // strings then hold the unresolved message.
        ASSERT_TRUE(HolmakComponentHooks::Get().titleTexts(*entity, shown, kind));
        EXPECT_EQ(std::string(kind.GetText()), c.subtitle);
    }
    VEntity* untitled = Entity();
    VString shown;
    VString kind;
    // Only the missing component makes the hook answer false.
    EXPECT_FALSE(HolmakComponentHooks::Get().titleTexts(*untitled, shown, kind));
}

class GroupTest : public StateComponentsTest
{
protected:
    // Makes an entity with a data component, where its values live, and a group component that
    // shares them. A null group leaves out the Name key but still adds the component, so the
    // member belongs to the group of the none id.
    VEntity* Member(const char* group)
    {
        VEntity* entity = Entity();
        entity->GetOrAddComponent<VDataComponent>();
        EZNode node;
        if (group != nullptr)
        {
            node.SetText(Id("Name"), group);
        }
        Load(*entity->GetOrAddComponent<GroupComponent>(), node);
        return entity;
    }

    // The datum is added before it is set, so the entity has an entry of that name to take the
    // value.
    static void Give(VEntity* entity, const char* name, const VDatum& value)
    {
        VDataComponent* data = entity->GetComponent<VDataComponent>();
        data->AddDatum(Id(name));
        data->SetDatum(Id(name), value);
    }

    // The result of GetDatum is dropped, so a datum that is missing is not reported as such here.
    static VDatum Of(VEntity* entity, const char* name)
    {
        VDatum out;
        entity->GetComponent<VDataComponent>()->GetDatum(Id(name), out);
        return out;
    }

    // Copies the entity's own datum into the store under its group's key. False means that the
    // entity has no group component.
    static bool Set(VEntity* entity, const char* name)
    {
        return HolmakComponentHooks::Get().groupSetValue(*entity, Id(name));
    }

    // The opposite direction: overwrites the entity's datum with the group's stored value.
    static bool Get(VEntity* entity, const char* name)
    {
        return HolmakComponentHooks::Get().groupGetValue(*entity, Id(name));
    }
};

TEST_F(GroupTest, MembersOfOneGroupShareTheirValues)
{
    VEntity* first = Member("Switches");
    VEntity* second = Member("Switches");
    VEntity* stranger = Member("Doors");
    Give(first, "Lit", VDatum(1));
    Give(second, "Lit", VDatum(0));
    Give(stranger, "Lit", VDatum(7));
    // Stores 1 under GROUP_Switches_Lit. The get on second then replaces its 0 with that 1, while
    // Doors has a key of its own and keeps 7.
    ASSERT_TRUE(Set(first, "Lit"));
    ASSERT_TRUE(Get(second, "Lit"));
    EXPECT_EQ(Of(second, "Lit").AsInt(), 1);
    // The value's type makes the trip through the store as well, not just its number.
    EXPECT_EQ(Of(second, "Lit").GetType(), VDatum::kInt);
    // Another group's get finds nothing and writes its own value back.
    ASSERT_TRUE(Get(stranger, "Lit"));
    EXPECT_EQ(Of(stranger, "Lit").AsInt(), 7);
    // The store is the one manager, with its fixed GUID.
    auto* manager = dynamic_cast<GroupManager*>(game->GetGroupManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetComponent<VGUIDComponent>()->guid, 0x80000003u);
    EXPECT_TRUE(manager->GetStore()->HasDatum(Id("GROUP_Switches_Lit")));
    // An entity without a group does nothing.
    VEntity* loner = Entity();
    EXPECT_FALSE(Set(loner, "Lit"));
    // The game keeps the one manager among its named entities, which outlive
    // the rooms and go at shutdown; a new one is made only once it is gone.
    const auto* named = game->GetNamedObjects().Find(Id("GroupManager"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->value, manager);
    EXPECT_EQ(GroupManager::GetOrCreate(), manager);
    // The manager survives this call because it is a named entity. Destroying it directly below
    // clears both the game's pointer and the named entry, so neither is left pointing at a dead
    // object.
    game->DestroyAllEntities(false);
    EXPECT_EQ(game->GetGroupManager(), manager);
    DestroyEntity(manager);
    EXPECT_EQ(game->GetGroupManager(), nullptr);
    EXPECT_EQ(game->GetNamedObjects().Find(Id("GroupManager")), nullptr);
}

TEST_F(StateComponentsTest, DefinitionsNameEachBehaviourComponentByItsShortName)
{
    struct Case
    {
        const char* name;
        uint32_t type;
    } const cases[] = {
        {"Title", TitleComponent::StaticTypeId()},       {"Group", GroupComponent::StaticTypeId()},
        {"Rollover", RolloverComponent::StaticTypeId()}, {"Secret", SecretComponent::StaticTypeId()},
        {"Pop", PopComponent::StaticTypeId()},           {"Radial", RadialComponent::StaticTypeId()},
        {"SineWave", SineWaveComponent::StaticTypeId()}, {"Flying", FlyingComponent::StaticTypeId()},
        {"Homing", HomingComponent::StaticTypeId()},
    };
    for (const Case& c : cases)
    {
        VEntity* entity = Entity();
        VComponent* made = HolmakComponentFactory::Create(entity, Id(c.name));
        ASSERT_NE(made, nullptr) << c.name;
        // IsA also accepts a type derived from the one listed.
        EXPECT_TRUE(made->IsA(c.type)) << c.name;
        // Asked again, the entity's own component is the answer.
        EXPECT_EQ(HolmakComponentFactory::Create(entity, Id(c.name)), made) << c.name;
    }
}

// The setter has no Code datum, yet its set succeeds and stores an empty value. The getter's get
// then replaces its "red" with that empty value, so sharing a missing datum wipes it for the
// others.
TEST_F(GroupTest, AMemberWithoutTheDatumStoresAnEmptyValue)
{
    VEntity* setter = Member(nullptr);
    VEntity* getter = Member(nullptr); // no name: the group of the none id
    Give(getter, "Code", VDatum(Id("red")));
    ASSERT_TRUE(Set(setter, "Code"));
    VDatum stored;
    ASSERT_TRUE(dynamic_cast<GroupManager*>(game->GetGroupManager())
                    ->GetStore()
                    ->GetDatum(Id("GROUP_NULL_Code"), stored));
    EXPECT_TRUE(stored.IsEmpty());
    ASSERT_TRUE(Get(getter, "Code"));
    EXPECT_TRUE(Of(getter, "Code").IsEmpty());
}

// Joined plainly, A with B_C and A_B with C would both become GROUP_A_B_C. When either name has an
// underscore, the length of the group name goes in front: 1 for A, 3 for A_B, 6 for Puzzle.
TEST_F(GroupTest, NamesWithUnderscoresNoLongerShareAKey)
{
    struct Case
    {
        const char* group;
        const char* datum;
        const char* key;
    } const cases[] = {
        {"A", "B", "GROUP_A_B"}, // names without "_" keep their saved form
        {"A", "B_C", "GROUP_1_A_B_C"},
        {"A_B", "C", "GROUP_3_A_B_C"},
        {"Puzzle", "Door_Open", "GROUP_6_Puzzle_Door_Open"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GroupComponent::MakeKey(Id(c.group), Id(c.datum)), Id(c.key)) << c.group << " " << c.datum;
    }
    VEntity* a = Member("A");
    VEntity* ab = Member("A_B");
    Give(a, "B_C", VDatum(1));
    Give(ab, "C", VDatum(2));
    // Both sets come before the get, so if the two pairs shared a key, a would read back 2 instead
    // of 1.
    ASSERT_TRUE(Set(a, "B_C"));
    ASSERT_TRUE(Set(ab, "C"));
    ASSERT_TRUE(Get(a, "B_C"));
    EXPECT_EQ(Of(a, "B_C").AsInt(), 1);
    // A name far longer than any buffer still makes its own key.
    const std::string longName(1000, 'x');
    // The names have 1000 and 1001 characters and differ only in the last one, so a key cut to a
    // fixed length would come out the same for both.
    EXPECT_NE(GroupComponent::MakeKey(Id(longName.c_str()), Id("a")),
              GroupComponent::MakeKey(Id((longName + "y").c_str()), Id("a")));
}

TEST_F(StateComponentsTest, ARolloverKeepsEachExceptionOnceAndSavesItsMarker)
{
    EZNode node;
    // Four children leave two exceptions: "health" repeats "Health" in another case, and the child
    // without Text is dropped.
    for (const char* text : {"Health", "health", "Inventory", static_cast<const char*>(nullptr)})
    {
        EZNode exception;
        exception.SetName(Id("Exception"));
        if (text != nullptr)
        {
            exception.SetText(Id("Text"), text);
        }
        node.AddChild(exception);
    }
    VEntity* entity = Entity();
    RolloverComponent* rollover = entity->GetOrAddComponent<RolloverComponent>();
    Load(*rollover, node);
    ASSERT_EQ(rollover->Exceptions.count, 2u);
    EXPECT_EQ(rollover->Exceptions[0], Id("Health"));
    EXPECT_EQ(rollover->Exceptions[1], Id("Inventory"));
    EXPECT_TRUE(rollover->SavesWhenDead());

    EZNode saved;
    VArray<VString> strings;
    rollover->Save(saved, strings);
    // The marker is saved beside the exceptions, as a value of its own.
    EXPECT_EQ(std::string(saved.GetValue(Id("Rollover")).GetText()), "True");
    const VArray<EZNode> exceptions = saved.FindChildren(Id("Exception"));
    ASSERT_EQ(exceptions.count, 2u);
    EXPECT_TRUE(exceptions[0].GetValue(Id("Text")).EqualsNoCase("Health"));
    // Restoring the saved node keeps the list as it was.
    rollover->Load(saved, strings, true);
    // The component still held both exceptions when it was loaded again, so a restore that
    // appended blindly would end with four.
    EXPECT_EQ(rollover->Exceptions.count, 2u);
}

// These live outside the fixture because the command handler and the capture below are plain
// functions with no access to it. SetUp resets them for each test.
int gReveals = 0;
SecretComponent::RevealFn gHookedReveal = nullptr;

class SecretTest : public StateComponentsTest
{
protected:
    void SetUp() override
    {
        StateComponentsTest::SetUp();
        gReveals = 0;
        gHookedReveal = nullptr;
        // Stands in for the touch component: it keeps the reveal function for the test to call and
        // reports success, so the entity needs no collision.
        SecretComponent::AddTouchEndCall = [](VEntity&, SecretComponent::RevealFn fn)
        {
            gHookedReveal = fn;
            return true;
        };
    }
    void TearDown() override
    {
        // AddTouchEndCall is static, so the real function has to go back before other tests use
        // secrets.
        SecretComponent::AddTouchEndCall = &SecretComponent::AddToTouchComponent;
        StateComponentsTest::TearDown();
    }

    // Builds a secret whose OnRevealed event runs the word countreveal. With a null savedVisible
    // it is a first spawn; otherwise a saved bVisible is loaded over the definition and PostSpawn
    // is told that this is a restore.
    SecretComponent* Secret(const char* savedVisible)
    {
        VEntity* entity = Entity();
        SecretComponent* secret = entity->GetOrAddComponent<SecretComponent>();
        EZNode node;
        // AddChild returns the child inside the tree, so the event and its action are filled in
        // place after being added.
        EZNode& event = node.AddChild(EZNode());
        event.SetName(Id("Event"));
        event.SetText(Id("Name"), "OnRevealed");
        EZNode& action = event.AddChild(EZNode());
        action.SetName(Id("Action"));
        action.SetText(Id("Text"), "countreveal");
        VArray<VString> strings;
        secret->Load(node, strings, false);
        if (savedVisible != nullptr)
        {
            EZNode saved;
            // The saved flag sits in a child named EZNode, the same place the test reads after
            // Save.
            saved.GetOrAddChild(Id("EZNode")).SetText(Id("bVisible"), savedVisible);
            secret->Load(saved, strings, true);
        }
        secret->PostSpawn(Handle(), savedVisible != nullptr);
        return secret;
    }
};

// Claims its own word only; for any other, or a null one, it returns false and counts nothing.
bool CountReveal(const HashedString* word, const VArray<VString>&, Handle, Handle)
{
    if (word != nullptr && *word == Id("countreveal"))
    {
        ++gReveals;
        return true;
    }
    return false;
}

TEST_F(SecretTest, ASecretRevealsOnceAndASavedRevealStaysWithoutAnEvent)
{
    // The handler stays registered for the life of the process, so running the test again must not
    // add it twice and count each reveal double.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        CommandHandlerList::Register(&CountReveal);
    }
    // Starts as true, so that reading false afterwards proves the hook wrote it.
    bool visible = true;
    SecretComponent* hidden = Secret(nullptr);
    ASSERT_NE(gHookedReveal, nullptr);
    ASSERT_TRUE(HolmakComponentHooks::Get().secretVisible(*hidden->GetOwner(), visible));
    EXPECT_FALSE(visible);
    // The first call makes the secret visible and runs its event; the next two find it visible and
    // do nothing, which leaves gReveals at 1.
    for (int touch = 0; touch < 3; ++touch)
    {
        gHookedReveal(hidden, Handle());
    }
    EXPECT_TRUE(hidden->bVisible);
    EXPECT_EQ(gReveals, 1);
    EZNode saved;
    VArray<VString> strings;
    hidden->Save(saved, strings);
    EXPECT_EQ(std::string(saved.GetOrAddChild(Id("EZNode")).GetValue(Id("bVisible")).GetText()), "true");

    gReveals = 0;
    SecretComponent* known = Secret("true");
    EXPECT_TRUE(known->bVisible);
    // gHookedReveal still holds the function from the first secret if the restored one did not
    // register again, so the call is valid either way.
    gHookedReveal(known, Handle());
    EXPECT_EQ(gReveals, 0);
    VEntity* plain = Entity();
    EXPECT_FALSE(HolmakComponentHooks::Get().secretVisible(*plain, visible));
}
} // namespace
