// The health component: its definition keys and saved state, damage through
// the hooks, modifiers, filter, weak points, thresholds and god mode, the
// hurt states with their flash and death, knockback and healing.
#include "HealthTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGodModeComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

using namespace healthtest;

namespace
{
class HealthComponentTest : public HealthFixture
{
};

std::vector<std::string> gEvents;

// The action runs the "note" script word, which appends its argument to Notes(). An event that
// fired is therefore seen by its note, and the order of notes is the order of events.
EZNode EventNode(const char* event, const char* note)
{
    return MakeNode("Event", {{"Name", event}}, {Action((std::string("note ") + note).c_str())});
}

TEST_F(HealthComponentTest, DefinitionKeys)
{
    struct Case
    {
        NodeValues values;
        float health, max;
        bool boss, bossDying;
    };
    // Without Default the health starts at 1, not at Max. A Default of 9 is cut to the Max of 5.
    // Boss also turns on the dying state, unless BossDying says false.
    const Case cases[] = {
        {{{"Max", "5"}}, 1.0f, 5.0f, false, false},
        {{{"Max", "5"}, {"Default", "9"}}, 5.0f, 5.0f, false, false},
        {{{"Boss", "true"}}, 1.0f, 1.0f, true, true},
        {{{"Boss", "true"}, {"BossDying", "false"}}, 1.0f, 1.0f, true, false},
    };
    for (const Case& c : cases)
    {
        Thing t = MakeHealthThing(c.values);
        EXPECT_EQ(t.health->Health, c.health);
        EXPECT_EQ(t.health->MaxHealth, c.max);
        EXPECT_EQ(t.health->bIsBoss, c.boss);
        EXPECT_EQ(t.health->bWantsBossDying, c.bossDying);
    }
}

TEST_F(HealthComponentTest, IntegerHealthRoundsHitsAndHeals)
{
    struct Case
    {
        bool heal;
        float amount, before, after;
    };
    // A hit is cut down to a whole number but takes at least 1: 0.3 takes 1, from 5 to 4, and 2.7
    // takes 2, from 5 to 3. A heal of 0 still gives 1, from 3 to 4.
    const Case cases[] = {
        {false, 0.3f, 5.0f, 4.0f},
        {false, 2.7f, 5.0f, 3.0f},
        {true, 0.0f, 3.0f, 4.0f},
    };
    Thing attacker = MakeAttacker();
    for (const Case& c : cases)
    {
        Thing t = MakeHealthThing({{"Max", "10"}, {"Default", "5"}, {"Integer", "true"}});
        // Overrides the Default of 5, so that each row starts from its own value.
        t.health->Health = c.before;
        DamageEvent e = Hit(attacker, c.amount);
        if (c.heal)
        {
            t.health->Heal(e);
        }
        else
        {
            t.health->Damage(e);
            EXPECT_TRUE(e.bApplied);
        }
        EXPECT_EQ(t.health->Health, c.after) << c.amount;
    }
}

TEST_F(HealthComponentTest, TheVictimsSideDecidesWhoHurtsIt)
{
    using A = VAllegianceComponent;
    const struct
    {
        int32_t attacker;
        int32_t victim;
        bool hurts;
    } cases[] = {
        {A::kPlayer, A::kPassive, true},  // the player breaks a chest
        {A::kPassive, A::kPlayer, false}, // a chest never hurts the player
        {A::kPlayer, A::kEnemy, true},    {A::kEnemy, A::kPlayer, true},
        {A::kEnemy, A::kEnemy, false},    {A::kPassive, A::kPassive, false},
    };
    for (const auto& c : cases)
    {
        // The attacker has an allegiance but no health component; Damage runs on the victim and
        // needs only the side of the attacker.
        Thing attacker;
        attacker->GetOrAddComponent<A>()->MyAllegiance = c.attacker;
        Thing victim = MakeHealthThing({{"Max", "3"}, {"Default", "3"}}, c.victim);
        DamageEvent e = Hit(attacker, 1.0f);
        victim.health->Damage(e);
        EXPECT_EQ(e.bApplied, c.hurts) << c.attacker << " on " << c.victim;
        EXPECT_EQ(victim.health->Health, c.hurts ? 2.0f : 3.0f) << c.attacker << " on " << c.victim;
    }
}

TEST_F(HealthComponentTest, ThresholdsRunLargestFirstOnlyWhenCrossed)
{
    Thing attacker = MakeAttacker();
    // The thresholds are listed in ascending order on purpose: the notes must still come as eight,
    // then five. The hit takes health from 10 to 4 and so crosses both at once.
    Thing t = MakeHealthThing({{"Max", "10"}, {"Default", "10"}}, VAllegianceComponent::kEnemy, true,
                              {MakeNode("Threshold", {{"Value", "5"}}, {Action("note five")}),
                               MakeNode("Threshold", {{"Value", "8"}}, {Action("note eight")})});
    DamageEvent e = Hit(attacker, 6.0f);
    t.health->Damage(e);
    EXPECT_EQ(t.health->Health, 4.0f);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"eight", "five"}));
    Notes().clear();
    // From 4 to 3 no threshold is crossed, since both were passed by the first hit. Being below a
    // threshold is not enough to run it again.
    DamageEvent again = Hit(attacker, 1.0f);
    t.health->Damage(again);
    EXPECT_EQ(t.health->Health, 3.0f);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(HealthComponentTest, ThresholdsAreSortedAtSpawn)
{
    Thing t = MakeHealthThing({}, VAllegianceComponent::kEnemy, true,
                              {MakeNode("Threshold", {{"Value", "25"}}), MakeNode("Threshold", {{"Value", "75"}}),
                               MakeNode("Threshold", {{"Value", "50"}})});
    // MakeHealthThing has already called Load and PostSpawn, so the list is in its final,
    // descending order here. Running thresholds from the largest down depends on that order.
    ASSERT_EQ(t.health->Thresholds.count, 3u);
    EXPECT_EQ(t.health->Thresholds[0].Value, 75.0f);
    EXPECT_EQ(t.health->Thresholds[1].Value, 50.0f);
    EXPECT_EQ(t.health->Thresholds[2].Value, 25.0f);
}

int gHookCalls = 0;
// Counts the calls and returns false, which leaves the hit to go on, as the hit through the weak
// point shows.
bool CountingHook(DamageEvent&, bool, bool, bool, bool)
{
    ++gHookCalls;
    return false;
}

TEST_F(HealthComponentTest, BossTakesHitsOnlyThroughItsWeakPoint)
{
    // The counter is a global and outlives a test, so it starts over here. The hook needs no
    // removal, because the fixture clears the hooks before and after each test.
    gHookCalls = 0;
    VHealthComponent::AddHook(&CountingHook);
    Thing attacker = MakeAttacker();
    Thing boss = MakeHealthThing({{"Max", "10"}, {"Default", "10"}, {"Boss", "true"}}, VAllegianceComponent::kEnemy,
                                 true, {EventNode("OnDamaged", "boss")});
    Thing weak = MakeHealthThing({{"WeakPoint", "true"}}, VAllegianceComponent::kEnemy, true,
                                 {EventNode("OnDamaged", "weak")});
    // Ties the weak point to the boss: the attachment hooks of the fixture answer with this base,
    // and that is how the weak point finds whom to pass the hit to.
    Of(weak.entity.get()).base = boss.entity.get();

    // The hook is asked even for a hit that is refused afterwards, so the count is already 1.
    DamageEvent direct = Hit(attacker, 3.0f);
    boss.health->Damage(direct);
    EXPECT_FALSE(direct.bApplied);
    EXPECT_EQ(boss.health->Health, 10.0f);
    EXPECT_EQ(gHookCalls, 1);

    // The whole 3 goes to the boss, from 10 to 7, while the weak point keeps its own health of 1.
    // Only the boss runs its OnDamaged event, and the event data records the detour in
    // bViaWeakPoint.
    DamageEvent through = Hit(attacker, 3.0f);
    weak.health->Damage(through);
    EXPECT_TRUE(through.bApplied);
    EXPECT_TRUE(through.bViaWeakPoint);
    EXPECT_EQ(boss.health->Health, 7.0f);
    EXPECT_EQ(weak.health->Health, 1.0f);
    EXPECT_EQ(gHookCalls, 3); // once on the weak point, once on the boss
    EXPECT_EQ(Notes(), (std::vector<std::string>{"boss"}));
    EXPECT_EQ(VHealthComponent::ResolveWeakPoint(weak.health), boss.health);
}

TEST_F(HealthComponentTest, GodModeFlashesButKeepsHealth)
{
    // God mode does not refuse the hit. It is applied, starts the hurt state and runs OnDamaged,
    // and only the loss of health is left out. StunTime and a sprite are given so that there is a
    // hurt state to see.
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "3"}, {"Default", "3"}, {"StunTime", "1"}}, VAllegianceComponent::kEnemy,
                              true, {EventNode("OnDamaged", "damaged")});
    t->GetOrAddComponent<VGodModeComponent>()->bEnabled = true;
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    EXPECT_TRUE(e.bApplied);
    EXPECT_EQ(t.health->Health, 3.0f);
    EXPECT_EQ(t.health->MyHurtState, 1);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"damaged"}));

    // Put back by hand so that the second hit starts from the same hurt state as the first.
    t.health->MyHurtState = 0;
    DamageEvent forced = Hit(attacker, 1.0f);
    forced.bIgnoreGodMode = true;
    t.health->Damage(forced);
    EXPECT_EQ(t.health->Health, 2.0f);
}

TEST_F(HealthComponentTest, RefusedHitsChangeNothing)
{
    Thing attacker = MakeAttacker();
    Thing friendly = MakeAttacker();
    struct Case
    {
        const char* what;
        int32_t allegiance;
        float invulnerable;
        bool canDamage;
        const Thing* from;
    };
    // Each row has one reason for refusal: invulnerability time left, a victim without a side, an
    // event that may not damage, or attacker and victim both on the player's side.
    const Case cases[] = {
        {"invulnerable", VAllegianceComponent::kEnemy, 0.5f, true, &attacker},
        {"no allegiance", VAllegianceComponent::kNone, 0.0f, true, &attacker},
        {"cannot damage", VAllegianceComponent::kEnemy, 0.0f, false, &attacker},
        {"same side", VAllegianceComponent::kPlayer, 0.0f, true, &friendly},
    };
    for (const Case& c : cases)
    {
        Thing t = MakeHealthThing({{"Max", "3"}, {"Default", "3"}}, c.allegiance, true,
                                  {EventNode("OnDamaged", "damaged")});
        t.health->RemInvTime = c.invulnerable;
        // A refusal must leave no trace, so the applied flag, the health, the hurt state and,
        // after the loop, the notes are all looked at.
        DamageEvent e = Hit(*c.from, 1.0f);
        e.bCanDamage = c.canDamage;
        t.health->Damage(e);
        EXPECT_FALSE(e.bApplied) << c.what;
        EXPECT_EQ(t.health->Health, 3.0f) << c.what;
        EXPECT_EQ(t.health->MyHurtState, 0) << c.what;
    }
    EXPECT_TRUE(Notes().empty());
}

bool AcceptAll(VEntity*, Handle, bool, bool, HashedString)
{
    return true;
}
float Double(VEntity*, Handle, float amount, bool, HashedString)
{
    return amount * 2.0f;
}

TEST_F(HealthComponentTest, ModifiersAndFiltersHaveTheLastWord)
{
    // A victim without an allegiance and an event without handles would be refused by the usual
    // rules, but the filter accepts the hit. The modifier doubles 2 to 4, so health goes from 10
    // to 6.
    Thing t = MakeHealthThing({{"Max", "10"}, {"Default", "10"}}, VAllegianceComponent::kNone);
    t.health->DamageModifiers.Add(&Double);
    t.health->DamageFilters.Add(&AcceptAll);
    DamageEvent e; // no handles: refused without the filter
    e.Amount = 2.0f;
    t.health->Damage(e);
    EXPECT_TRUE(e.bApplied);
    EXPECT_EQ(t.health->Health, 6.0f);
}

TEST_F(HealthComponentTest, DepletionStopsTheEntityAndDeathFollowsTheTimer)
{
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "2"}, {"Default", "2"}, {"StunTime", "0"}}, VAllegianceComponent::kEnemy,
                              true, {EventNode("OnDepleted", "depleted"), EventNode("OnDied", "died")});
    VDeleteComponent* del = t->GetOrAddComponent<VDeleteComponent>();
    VAIComponent* ai = t->GetOrAddComponent<VAIComponent>();
    // A hit of 5 on 2 health stops at 0. The same call marks the AI as dead, stores the killer and
    // runs OnDepleted, but it does not delete the entity, even with a StunTime of 0.
    DamageEvent e = Hit(attacker, 5.0f);
    t.health->Damage(e);
    EXPECT_EQ(t.health->Health, 0.0f);
    EXPECT_TRUE(ai->bDead);
    EXPECT_EQ(t.health->Killer, attacker.handle());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"depleted"}));
    EXPECT_FALSE(del->Dead);
    // Death belongs to the timers: the first update after the hurt time has run out sets the
    // delete flags, resets the hurt state and runs OnDied.
    t.health->UpdateTimers(1.0f / 60.0f);
    EXPECT_TRUE(del->Dead);
    EXPECT_TRUE(del->Permanent);
    EXPECT_EQ(t.health->MyHurtState, 0);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"depleted", "died"}));
}

TEST_F(HealthComponentTest, HealingDuringTheHurtTimeSavesTheEntity)
{
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "2"}, {"Default", "1"}, {"StunTime", "0.5"}}, VAllegianceComponent::kEnemy,
                              true, {EventNode("OnRevived", "revived"), EventNode("OnDied", "died")});
    VDeleteComponent* del = t->GetOrAddComponent<VDeleteComponent>();
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    // The refill comes after depletion but before the hurt time has ended. Raising health from 0
    // runs OnRevived.
    t.health->Refill(attacker.handle());
    EXPECT_EQ(t.health->Health, 2.0f);
    // Sixty steps of a sixtieth make one second, twice the StunTime of 0.5, so the moment of death
    // has surely passed. Health is above 0 by then, and neither the delete flag nor OnDied
    // follows.
    for (int i = 0; i < 60; ++i)
    {
        t.health->UpdateTimers(1.0f / 60.0f);
    }
    EXPECT_FALSE(del->Dead);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"revived"}));
}

TEST_F(HealthComponentTest, DepletingABossEntersTheDyingState)
{
    Thing attacker = MakeAttacker();
    // BossDying alone is enough for state 2; the Boss key is not set. The time left is taken from
    // DyingTime, and the flash has 3 frames where the ordinary hurt state has 4.
    Thing t = MakeHealthThing({{"Max", "1"}, {"BossDying", "true"}, {"DyingTime", "2"}});
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    EXPECT_EQ(t.health->MyHurtState, 2);
    EXPECT_EQ(t.health->NumHurtFrames, 3);
    EXPECT_EQ(t.health->HurtFlashFreq, 24.0f);
    EXPECT_EQ(t.health->RemStunTime, 2.0f);
}

TEST_F(HealthComponentTest, WithoutASpriteThereIsNoHurtState)
{
    Thing attacker = MakeAttacker();
    // The last argument takes the sprite away. The hit still applies, but the hurt state stays at
    // 0 although a StunTime is set.
    Thing t = MakeHealthThing({{"Max", "2"}, {"StunTime", "1"}}, VAllegianceComponent::kEnemy, false);
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    EXPECT_TRUE(e.bApplied);
    EXPECT_EQ(t.health->MyHurtState, 0);
}

TEST_F(HealthComponentTest, HurtFlashCyclesAndHoldsOrangeWithoutFlashing)
{
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "5"}, {"Default", "5"}, {"StunTime", "1"}});
    DamageEvent e = Hit(attacker, 1.0f);
    t.health->Damage(e);
    // The reference stays valid while other entities are added, because the table is a std::map.
    // Clearing it drops what Damage itself has recorded.
    std::vector<std::string>& seen = Of(t.entity.get()).overrides;
    seen.clear();
    // Half a step is added so that each time falls in the middle of a sixtieth and rounding cannot
    // move it to a neighbour. The four frames are orange, no override, blue and red; the fifth
    // step is orange again.
    for (int step = 0; step < 5; ++step)
    {
        t.health->UpdateHurtFlash((step + 0.5f) / 60.0f, 1.0f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Orange", "", "Blue", "Red", "Orange"}));
    seen.clear();
    // With the flashing setting at 0 the colour stays orange at every step. The small offset again
    // keeps the times off the edges of the steps.
    for (int step = 0; step < 50; ++step)
    {
        t.health->UpdateHurtFlash(step / 60.0f + 0.003f, 0.0f);
    }
    EXPECT_EQ(seen, std::vector<std::string>(50, "Orange"));
}

TEST_F(HealthComponentTest, InvulnerabilityBlinksAndEndsVisible)
{
    Thing t = MakeHealthThing({{"Max", "5"}});
    Companions& c = Of(t.entity.get());
    // Without this SetVisible returns false and records nothing, and the lists below would stay
    // empty.
    c.renderable = true;
    t.health->RemInvTime = 0.1f;
    t.health->HurtFlashFreq = 60.0f;
    // At 60 changes a second the first sixtieth is hidden and the second one visible.
    t.health->UpdateHurtFlash(0.5f / 60.0f, 0.0f);
    t.health->UpdateHurtFlash(1.5f / 60.0f, 0.0f);
    EXPECT_EQ(c.visibility, (std::vector<bool>{false, true})); // not slowed by the setting
    c.visibility.clear();
    // The step of 0.2 is longer than the 0.1 left, so the time runs out in one update. The entity
    // is then shown once, whatever phase of the blink it was in.
    t.health->UpdateTimers(0.2f);
    EXPECT_EQ(c.visibility, (std::vector<bool>{true}));

    // At 0 health with no hurt time left it stays hidden.
    c.visibility.clear();
    t.health->Health = 0.0f;
    t.health->RemInvTime = 0.1f;
    t.health->UpdateTimers(0.2f);
    EXPECT_TRUE(c.visibility.empty());
}

TEST_F(HealthComponentTest, KnockbackAppliesAboveTenAndDecaysToZeroBelowFour)
{
    struct Case
    {
        float speed, falloff, dt;
        float velocityX, after;
    };
    // Rows with a dt of 0 show only the push, which needs a speed above 10 in either direction: 10
    // moves nothing, 10.5 does. Rows with a dt of 1 show the decay: 8 with a falloff of 0.5 loses
    // half and leaves 4. A speed of 4 is kept, while 3.99 drops to 0 even without falloff.
    const Case cases[] = {
        {10.0f, 0.0f, 0.0f, 0.0f, 10.0f},
        {10.5f, 0.0f, 0.0f, 10.5f, 10.5f},
        {-12.0f, 0.0f, 0.0f, -12.0f, -12.0f},
        {4.0f, 0.0f, 1.0f, 0.0f, 4.0f},
        {3.99f, 0.0f, 1.0f, 0.0f, 0.0f},
        {8.0f, 0.5f, 1.0f, 0.0f, 4.0f},
        {8.0f, 5.0f, 1.0f, 0.0f, 0.0f}, // the decay is clamped to all of it
    };
    for (const Case& c : cases)
    {
        Thing t = MakeHealthThing({});
        VSpatialComponent* spatial = t->GetOrAddComponent<VSpatialComponent>();
        t.health->KnockbackSpeed = c.speed;
        t.health->KnockbackFalloff = c.falloff;
        t.health->UpdateKnockback(c.dt);
        EXPECT_EQ(spatial->Current.velocity.x, c.velocityX) << c.speed;
        EXPECT_EQ(t.health->KnockbackSpeed, c.after) << c.speed;
    }
}

TEST_F(HealthComponentTest, KnockbackQueriesAndWalls)
{
    Thing t = MakeHealthThing({});
    t.health->KnockbackSpeed = 4.0f;
    // The limit itself counts: 4 is already strong.
    EXPECT_TRUE(t.health->HasStrongKnockback());
    t.health->KnockbackSpeed = 0.0f;
    t.health->CancelKnockbackOnWall(-3.0f);
    EXPECT_EQ(t.health->KnockbackSpeed, 0.0f);
    t.health->KnockbackSpeed = 12.0f;
    // An argument with the same sign as the speed leaves the knockback alone; the 0 that follows
    // cancels it.
    t.health->CancelKnockbackOnWall(2.0f);
    EXPECT_EQ(t.health->KnockbackSpeed, 12.0f);
    t.health->CancelKnockbackOnWall(0.0f);
    EXPECT_EQ(t.health->KnockbackSpeed, 0.0f);

    // Prepare makes the strength positive first and then multiplies it by x of the normalised
    // direction. The vector (-3, 4, 0) has length 5, so 50 times -0.6 gives -30; keeping the minus
    // sign would have given +30. The result is stronger than the 20 already there and replaces it,
    // together with the falloff.
    DamageEvent push;
    push.Knockback = -50.0f;
    push.KnockbackDir = VVec3(-3.0f, 4.0f, 0.0f);
    push.Falloff = 2.0f;
    t.health->KnockbackSpeed = 20.0f;
    push.Prepare(*t.health);
    EXPECT_FLOAT_EQ(t.health->KnockbackSpeed, -30.0f);
    EXPECT_EQ(push.Knockback, 50.0f);
    EXPECT_EQ(t.health->KnockbackFalloff, 2.0f);
    // 10 is weaker than the 30 in force, so it changes nothing. Strength is compared by size and
    // not by sign, or 10 would win over -30.
    DamageEvent weaker;
    weaker.Knockback = 10.0f;
    weaker.KnockbackDir = VVec3(1.0f, 0.0f, 0.0f);
    weaker.Prepare(*t.health);
    EXPECT_FLOAT_EQ(t.health->KnockbackSpeed, -30.0f);
}

TEST_F(HealthComponentTest, HealingRevivesRefillsAndNeverGoesBelowZero)
{
    Thing t = MakeHealthThing({{"Max", "4"}, {"Default", "4"}, {"InvTime", "1.5"}}, VAllegianceComponent::kEnemy,
                              true, {EventNode("OnRevived", "revived"), EventNode("OnRefilled", "refilled")});
    t.health->Refill(Handle());
    EXPECT_TRUE(Notes().empty()); // already full

    // A negative heal takes health away, but 4 minus 10 stops at 0.
    DamageEvent down;
    down.Amount = -10.0f;
    t.health->Heal(down);
    EXPECT_EQ(t.health->Health, 0.0f);

    // Starting from 0, a refill counts as a revival too: OnRevived runs before OnRefilled, and the
    // invulnerability time is set from InvTime.
    t.health->Refill(Handle());
    EXPECT_EQ(t.health->Health, 4.0f);
    EXPECT_EQ(t.health->RemInvTime, 1.5f);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"revived", "refilled"}));
}

TEST_F(HealthComponentTest, SavedStateRoundTripsAndBadHurtStatesAreDropped)
{
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "6"}, {"Default", "6"}, {"StunTime", "1"}, {"HurtAnim", "Ouch"}});
    DamageEvent e = Hit(attacker, 2.0f);
    e.Knockback = 20.0f;
    e.KnockbackDir = VVec3(1.0f, 0.0f, 0.0f);
    t.health->Damage(e);
    EZNode state;
    VArray<VString> strings;
    t.health->Save(state, strings);

    // The copy comes from an empty definition, so the values checked below can only have come from
    // the saved state. The true passed to Load is what sets this apart from the definition load in
    // MakeHealthThing.
    Thing copy = MakeHealthThing({});
    copy.health->Load(state, strings, true);
    EXPECT_EQ(copy.health->Health, 4.0f);
    EXPECT_EQ(copy.health->MaxHealth, 6.0f);
    EXPECT_EQ(copy.health->MyHurtState, 1);
    EXPECT_EQ(copy.health->NumHurtFrames, 4);
    EXPECT_EQ(copy.health->KnockbackSpeed, 20.0f);
    EXPECT_EQ(copy.health->MyHurtAnim, Id("Ouch"));

    // A hurt state with 0 frames cannot be played, so 1 and 2 are dropped although both are real
    // states; 7 and -1 fit neither. All of them load as 0, even with stun time left.
    for (int32_t state1 : {1, 2, 7, -1})
    {
        EZNode bad;
        EZNodeWriteInt(bad, Id("MyHurtState"), state1);
        EZNodeWriteInt(bad, Id("NumHurtFrames"), 0);
        EZNodeWriteFloat(bad, Id("RemStunTime"), 1.0f);
        Thing b = MakeHealthThing({});
        b.health->Load(bad, strings, true);
        EXPECT_EQ(b.health->MyHurtState, 0) << state1;
        // Nothing is expected of these two calls but that they return: after a dropped state the
        // flash and the timers must cope with 0 frames.
        b.health->UpdateHurtFlash(0.25f, 1.0f);
        b.health->UpdateTimers(0.1f);
    }
}
} // namespace
