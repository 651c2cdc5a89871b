// Leaving the play area and the touch-damage switch.
#include "CombatTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "game/player/BoundingComponent.h"
#include "game/player/ContactComponent.h"
#include "physics/VSpatialComponent.h"

#include <string>

using namespace playertest;

namespace
{
// Builds entities with or without a body and a sprite, so that a test can choose what the bounds
// check has to go on.
class BoundingTest : public CombatTest
{
protected:
    // The region is 0..256 x 0..208.
    VEntity* Thing(const VVec3& at, bool box, bool anim, const EZNode& definition)
    {
        VEntity* e = box ? Body(at, 4.0f, 4.0f) : SpawnPlain(at);
        if (anim)
        {
            // The sprite needs an animation that is playing, not just a list of them, so one is
            // started at once.
            GiveAnim(e, {"Idle", "Fly"});
            Play(e, "Fly");
        }
        e->GetOrAddComponent<VDeleteComponent>();
        VArray<VString> strings;
        // The last argument is false because the node is a definition; the contact test further
        // down passes true for saved state.
        e->GetOrAddComponent<BoundingComponent>()->Load(definition, strings, false);
        return e;
    }

    VEntity* SpawnPlain(const VVec3& at)
    {
        VEntity* e = SpawnEntity<VEntity>(HashedString());
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
        return e;
    }

    // Reads the delete component without a null check, so it suits entities from Thing, which adds
    // one, and not those from SpawnPlain alone.
    static bool Dead(VEntity* e) { return e->GetComponent<VDeleteComponent>()->Dead; }
};

TEST_F(BoundingTest, AnEntityDiesOnlyWhenBodyAndSpriteAreBothBeyondAWatchedSide)
{
    struct Case
    {
        const char* name;
        VVec3 at;
        bool box, anim;
        const char* ignore; // a definition key set true, or null
        bool dies;
    };
    // The first three rows lack a body, a sprite or both and survive however far out they are. In
    // "sprite still reaching in", the body at x -6 lies wholly left of 0, but the sprite still
    // overlaps the region, and that is enough to keep the entity alive.
    const Case cases[] = {
        {"no primitive, no anim, far out", VVec3(-1000, -1000, 0), false, false, nullptr, false},
        {"box only", VVec3(-100, 100, 0), true, false, nullptr, false},
        {"sprite only", VVec3(-100, 100, 0), false, true, nullptr, false},
        {"left", VVec3(-100, 100, 0), true, true, nullptr, true},
        {"left, sides ignored", VVec3(-100, 100, 0), true, true, "IgnoreSides", false},
        {"right", VVec3(400, 100, 0), true, true, nullptr, true},
        {"above", VVec3(100, -100, 0), true, true, nullptr, true},
        {"above, top ignored", VVec3(100, -100, 0), true, true, "IgnoreTop", false},
        {"below", VVec3(100, 400, 0), true, true, nullptr, true},
        {"below, bottom ignored", VVec3(100, 400, 0), true, true, "IgnoreBottom", false},
        {"sprite still reaching in", VVec3(-6, 100, 0), true, true, nullptr, false},
        {"inside", VVec3(100, 100, 0), true, true, nullptr, false},
    };
    for (const Case& c : cases)
    {
        EZNode definition = MakeNode("Bounding", {});
        if (c.ignore != nullptr)
        {
            // The key is written only when a row names one, so the other rows run on the
            // component's defaults.
            definition.SetText(HashedString::FromText(c.ignore), "true");
        }
        VEntity* e = Thing(c.at, c.box, c.anim, definition);
        // One tick is enough for the verdict; there is no grace period for an entity that starts
        // outside, unless its definition asks for one as in the next test.
        e->GetComponent<BoundingComponent>()->Tick(1.0f / 60.0f, 2);
        EXPECT_EQ(Dead(e), c.dies) << c.name;
    }
}

TEST_F(BoundingTest, MayStartOutsideSparesAnEntityUntilItHasBeenInside)
{
    VEntity* e = Thing(VVec3(-100, 100, 0), true, true, MakeNode("Bounding", {{"MayStartOutside", "true"}}));
    BoundingComponent* bounding = e->GetComponent<BoundingComponent>();
    VSpatialComponent* spatial = e->GetComponent<VSpatialComponent>();
    bounding->Tick(0.0f, 4);
    EXPECT_FALSE(Dead(e)) << "spawned off-screen";
    // Moves the entity inside. The group 4 tick that follows sets HasBeenInside, and from then on
    // the entity is no longer spared.
    spatial->Current.position.x = 10.0f;
    bounding->Tick(0.0f, 4);
    EXPECT_FALSE(Dead(e));
    EXPECT_TRUE(bounding->HasBeenInside);
    // Leaves by the right, past 256, although it came from the left: having been inside is not
    // tied to the side of entry.
    spatial->Current.position.x = 300.0f;
    bounding->Tick(0.0f, 2);
    EXPECT_TRUE(Dead(e)) << "left after being seen inside";
}

TEST_F(BoundingTest, ThrownUpOutOfTheRegionWithIgnoreTopItCanFallBackIn)
{
    VEntity* e = Thing(VVec3(100, 100, 0), true, true, MakeNode("Bounding", {{"IgnoreTop", "true"}}));
    BoundingComponent* bounding = e->GetComponent<BoundingComponent>();
    VSpatialComponent* spatial = e->GetComponent<VSpatialComponent>();
    // One entity makes the whole trip, so anything remembered from the steps above the region
    // would show on the way down. At -600 it is far beyond the top edge at 0 and must still live.
    for (float y : {100.0f, -200.0f, -600.0f, -100.0f, 50.0f})
    {
        spatial->Current.position.y = y;
        bounding->Tick(0.0f, 2);
        EXPECT_FALSE(Dead(e)) << y;
    }
    // Well below the lower edge at 208. IgnoreTop lifts the check for that one side only.
    spatial->Current.position.y = 500.0f;
    bounding->Tick(0.0f, 2);
    EXPECT_TRUE(Dead(e)) << "the bottom is still watched";
}

TEST_F(BoundingTest, TheNamesOfTheFactoryAllGiveTheBoundingComponent)
{
    for (const char* name : {"Bounding", "Bound", "Bounds"})
    {
        // A fresh entity for each name, so the lookup cannot find a component that an earlier name
        // made.
        VEntity* e = SpawnPlain(VVec3());
        VComponent* made = ComponentFactoryList::Create(e, HashedString::FromText(name));
        EXPECT_NE(made, nullptr) << name;
        EXPECT_EQ(made, e->GetComponent<BoundingComponent>()) << name;
    }
}

TEST_F(BoundingTest, TheContactSwitchFollowsTheScriptWordsAndASavedValueWins)
{
    struct Case
    {
        const char* definition;
        const char* saved; // null: no saved state
        bool suppressed;
    };
    // The last two rows set the definition and the saved value against each other in both
    // directions, so neither a fixed answer nor a simple "or" of the two would pass.
    const Case cases[] = {
        {"true", nullptr, true},
        {"false", nullptr, false},
        {"true", "false", false},
        {"false", "true", true},
    };
    for (const Case& c : cases)
    {
        VEntity* e = SpawnPlain(VVec3());
        ContactComponent* contact = e->GetOrAddComponent<ContactComponent>();
        VArray<VString> strings;
        contact->Load(MakeNode("Contact", {{"SuppressDamage", c.definition}}), strings, false);
        if (c.saved != nullptr)
        {
            // Loaded after the definition, in the order that lets the saved value win. The saved
            // key is bSuppressContactDamage, while the definition uses SuppressDamage.
            EZNode saved = MakeNode("Contact", {});
            EZNodeWriteBool(saved, HashedString::FromText("bSuppressContactDamage"), std::string(c.saved) == "true");
            contact->Load(saved, strings, true);
        }
        EXPECT_EQ(ContactComponent::SuppressesContactDamage(*e), c.suppressed) << c.definition << c.saved;
    }

    VEntity* e = SpawnPlain(VVec3());
    ContactComponent* contact = e->GetOrAddComponent<ContactComponent>();
    // The words speak of the damage, not of the switch: "disable" turns suppression on and
    // "enable" turns it off. The return value tells whether the word was known.
    EXPECT_TRUE(contact->ApplyWord(VString("disable")));
    EXPECT_TRUE(ContactComponent::SuppressesContactDamage(*e));
    EXPECT_FALSE(contact->ApplyWord(VString("sometimes")));
    EXPECT_TRUE(ContactComponent::SuppressesContactDamage(*e)) << "another word changes nothing";
    EZNode saved = MakeNode("Contact", {});
    VArray<VString> strings;
    contact->Save(saved, strings);
    // A new entity that loads no definition, so the value it is checked for has to come through
    // the node saved just above.
    ContactComponent* restored = SpawnPlain(VVec3())->GetOrAddComponent<ContactComponent>();
    restored->Load(saved, strings, true);
    EXPECT_TRUE(restored->bSuppressContactDamage) << "the switch is saved";
    // Applied after the save, so it changes only the first component; the restored one keeps its
    // own switch.
    EXPECT_TRUE(contact->ApplyWord(VString("enable")));
    EXPECT_FALSE(ContactComponent::SuppressesContactDamage(*e));
}
} // namespace
