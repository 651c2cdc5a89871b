// Damage rules: operators in order, the three parties in order, damage
// types, the flags, weak points, and the switches kept over a save.
#include "CombatTestSupport.h"

#include "behaviours/BehaviourHookEntries.h"
#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VEntity.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/DamageComponent.h"
#include "game/player/DamageHook.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"

#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Builds damage rules as definition nodes, loads them into the parties of a hit and measures what
// is left of a 4-point hit or similar. Most hits go through the foe's health component, whose hook
// hands the event to the rules of the attacker, the weapon and the foe. Where a test needs event
// fields rather than lost health, it calls the hook or a single rule directly. The hook list is
// static, so the fixture empties it before and after each test.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One line of a rule. A null field is left out of the node altogether, so the loader sees a
// missing value and not an empty one.
struct Logic
{
    const char* text;
    const char* name = nullptr;
    const char* type = nullptr;
    const char* active = nullptr;
};

// The order of the entries becomes the order of the child nodes, and with it the order in which
// the rule's lines apply.
EZNode RuleDefinition(const char* role, const std::vector<Logic>& logic)
{
    EZNode rule = MakeNode("Rule", {{"Role", role}});
    for (const Logic& l : logic)
    {
        EZNode entry = MakeNode("Logic", {{"Text", l.text}});
        if (l.name != nullptr)
        {
            entry.SetText(Id("Name"), l.name);
        }
        if (l.type != nullptr)
        {
            entry.SetText(Id("Type"), l.type);
        }
        if (l.active != nullptr)
        {
            entry.SetText(Id("Active"), l.active);
        }
        rule.AddChild(entry);
    }
    return rule;
}

class DamageRulesTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        InstallBehaviourHookEntries();
        // Clearing before adding leaves the rules' hook as the only one, so each change in damage
        // comes from the rules under test.
        VHealthComponent::ClearHooks();
        ASSERT_EQ(HolmakGameHooks::Get().damageHook, &DamageHook::OnAnyDamage) << "the game's hook is the rules'";
        VHealthComponent::AddHook(HolmakGameHooks::Get().damageHook);
        attacker = Party(VAllegianceComponent::kPlayer);
        weapon = Party(VAllegianceComponent::kPlayer);
        foe = Party(VAllegianceComponent::kEnemy);
        health = foe->GetOrAddComponent<VHealthComponent>();
        health->MaxHealth = health->Health = 20.0f;
    }

    void TearDown() override
    {
        VHealthComponent::ClearHooks();
        CombatTest::TearDown();
    }

    VEntity* Party(int32_t allegiance)
    {
        VEntity* e = SpawnEntity<VEntity>(HashedString());
        e->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = allegiance;
        return e;
    }

    // Loads into the component the entity already has, if any. The false marks the node as a
    // definition, which adds rules; the save test passes true for a saved state, which does not.
    static DamageComponent* Rules(VEntity* e, const std::vector<EZNode>& rules)
    {
        EZNode definition = MakeNode("Damage", {});
        for (const EZNode& r : rules)
        {
            definition.AddChild(r);
        }
        DamageComponent* damage = e->GetOrAddComponent<DamageComponent>();
        VArray<VString> strings;
        damage->Load(definition, strings, false);
        return damage;
    }

    DamageEvent Hit(float amount, const char* type = "SLASH")
    {
        DamageEvent event;
        event.Instigator = attacker->GetHandle();
        event.Causer = weapon->GetHandle();
        event.Target = foe->GetHandle();
        event.Amount = amount;
        event.DamageType = Id(type);
        return event;
    }

    // The health the hit took.
    float Taken(DamageEvent event)
    {
        // Each hit starts from full health, so results don't add up over a test. The
        // invulnerability time left by the hit before is cleared too, or it could swallow this
        // one. The event is a copy, so the caller does not see what the rules did to it.
        health->Health = 20.0f;
        health->RemInvTime = 0.0f;
        health->Damage(event);
        return 20.0f - health->Health;
    }

    VEntity* attacker = nullptr;
    VEntity* weapon = nullptr;
    VEntity* foe = nullptr;
    VHealthComponent* health = nullptr;
};

TEST_F(DamageRulesTest, TargetRulesChangeTheDamageInDefinitionOrder)
{
    struct Case
    {
        std::vector<Logic> logic;
        float taken;
    };
    // Every case starts from 4 damage. Order shows in the first two: 4 x 0.5 + 1 = 3, but (4 + 1)
    // x 0.5 = 2.5. Min keeps the smaller of damage and operand, so it acts as an upper limit (Min
    // 2 gives 2, Min 9 leaves 4), and Max is a lower limit. The last case is a rule that starts
    // switched off.
    const Case cases[] = {
        {{{"Scale Damage 0.5"}, {"Add Damage 1"}}, 3.0f},
        {{{"Add Damage 1"}, {"Scale Damage 0.5"}}, 2.5f},
        {{{"Set Damage 7"}}, 7.0f},
        {{{"Power Damage 2"}}, 16.0f},
        {{{"Min Damage 2"}}, 2.0f},
        {{{"Min Damage 9"}}, 4.0f},
        {{{"Max Damage 9"}}, 9.0f},
        {{{"Max Damage 2"}}, 4.0f},
        {{{"Add Damage -1"}}, 3.0f},
        {{{"Scale Damage"}}, 4.0f},          // fewer than three words: dropped
        {{{"Double Damage 3"}}, 4.0f},       // unknown operator
        {{{"Add Speed 3"}}, 4.0f},           // unknown attribute
        {{{"Set CanDamage 0"}}, 0.0f},       // immune
        {{{"Set CanDamage 0"}, {"Set CanDamage 1"}}, 4.0f},
        {{{"Add CanDamage -1"}}, 4.0f},      // only Set changes the flags
        {{{"Scale Damage 0", nullptr, nullptr, "false"}}, 4.0f},
    };
    for (const Case& c : cases)
    {
        // The foe is shared by all cases, so the rules of the case before must go first or they
        // would apply as well. The first case finds no component yet.
        foe->GetComponent<DamageComponent>() != nullptr ? void(foe->GetComponent<DamageComponent>()->Rules.RemoveAll())
                                                        : void();
        Rules(foe, {RuleDefinition("Target", c.logic)});
        EXPECT_FLOAT_EQ(Taken(Hit(4.0f)), c.taken) << c.logic[0].text << " (" << c.logic.size() << ")";
    }
}

TEST_F(DamageRulesTest, InstigatorRulesComeFirstThenTheCausersThenTheTargets)
{
    // The Target rule on the attacker is a decoy: it would wipe out the damage if a party's rules
    // ran whatever their role.
    Rules(attacker, {RuleDefinition("Instigator", {{"Scale Damage 2"}}), RuleDefinition("Target", {{"Set Damage 0"}})});
    Rules(weapon, {RuleDefinition("Causer", {{"Add Damage 1"}})});
    // The Instigator rule here and the one for Boss, which is none of the three roles, must both
    // stay idle; either would replace the amount outright.
    Rules(foe, {RuleDefinition("Target", {{"Scale Damage 0.5"}, {"Scale Knockback 3"}}),
                RuleDefinition("Instigator", {{"Set Damage 100"}}), RuleDefinition("Boss", {{"Set Damage 50"}})});
    DamageEvent event = Hit(4.0f);
    event.Knockback = 10.0f;
    // Called directly because Taken works on a copy, and the knockback can only be read from the
    // event itself.
    DamageHook::OnAnyDamage(event, false, false, false, false);
    EXPECT_FLOAT_EQ(event.Amount, 4.5f) << "((4 x 2) + 1) x 0.5; each party's rules for its own role only";
    EXPECT_FLOAT_EQ(event.Knockback, 30.0f);
    // The same hit by way of the health component. It also shows that the rules run once: a second
    // pass would give (4.5 x 2 + 1) x 0.5 = 5.
    EXPECT_FLOAT_EQ(Taken(Hit(4.0f)), 4.5f);
}

TEST_F(DamageRulesTest, ARuleOfOneTypeLeavesOtherTypesAlone)
{
    // Only the first line is bound to a type. FIRE gives 4 x 0 + 1 = 1, while ICE skips the
    // scaling and gives 4 + 1 = 5.
    Rules(foe, {RuleDefinition("Target", {{"Scale Damage 0", nullptr, "FIRE"}, {"Add Damage 1"}})});
    EXPECT_FLOAT_EQ(Taken(Hit(4.0f, "FIRE")), 1.0f);
    EXPECT_FLOAT_EQ(Taken(Hit(4.0f, "ICE")), 5.0f);
}

TEST_F(DamageRulesTest, OnlySetChangesTheBounceFlag)
{
    struct Case
    {
        const char* text;
        bool canBounce;
    };
    // An operand of 0.00001 counts as zero, so the flag is not decided by an exact comparison with
    // 0. Scaling by 0 leaves the flag true, the value a new event starts with.
    const Case cases[] = {{"Set CanBounce 0", false}, {"Set CanBounce 0.00001", false}, {"Set CanBounce 1", true},
                          {"Add CanBounce 1", true},  {"Scale CanBounce 0", true}};
    for (const Case& c : cases)
    {
        DamageEvent event = Hit(4.0f);
        // A new entity for each case keeps Rules[0] the rule just loaded; the count is asserted
        // before the index is used.
        DamageComponent* scratch = Rules(SpawnEntity<VEntity>(HashedString()), {RuleDefinition("Target", {{c.text}})});
        ASSERT_EQ(scratch->Rules.count, 1u) << c.text;
        DamageComponent::ApplyRule(event, scratch->Rules[0]);
        EXPECT_EQ(event.bCanBounce, c.canBounce) << c.text;
        EXPECT_FLOAT_EQ(event.Amount, 4.0f) << c.text;
    }
}

TEST_F(DamageRulesTest, ARuleWhoseResultIsNoNumberChangesNothing)
{
    struct Case
    {
        const char* text;
        float amount, result;
    };
    // The root of -4 is not a number, and 1e38 x 1e38 overflows a float to infinity; both leave
    // the amount as it was. The last case is the same operator with a valid result.
    const Case cases[] = {{"Power Damage 0.5", -4.0f, -4.0f},
                          {"Scale Damage 1e38", 1e38f, 1e38f},
                          {"Power Damage 0.5", 4.0f, 2.0f}};
    for (const Case& c : cases)
    {
        DamageComponent* scratch = Rules(SpawnEntity<VEntity>(HashedString()), {RuleDefinition("Target", {{c.text}})});
        ASSERT_EQ(scratch->Rules.count, 1u) << c.text;
        DamageEvent event = Hit(c.amount);
        DamageComponent::ApplyRule(event, scratch->Rules[0]);
        EXPECT_FLOAT_EQ(event.Amount, c.result) << c.text << " " << c.amount;
    }
    // The amount may go below zero between rules. Were it held at 0 after the subtraction, the
    // root would be 0 and the result 4 instead of 3.
    Rules(foe, {RuleDefinition("Target",
                               {{"Power Damage 0.5"}, {"Add Damage -3"}, {"Power Damage 0.5"}, {"Add Damage 4"}})});
    EXPECT_FLOAT_EQ(Taken(Hit(4.0f)), 3.0f) << "2, then -1, the root of -1 skipped, then 3";
}

TEST_F(DamageRulesTest, AWeakPointHitReachesTheParentsRulesAfterItsOwn)
{
    VEntity* weak = Party(VAllegianceComponent::kEnemy);
    VHealthComponent* weakHealth = weak->GetOrAddComponent<VHealthComponent>();
    weakHealth->bIsWeakPoint = true;
    weak->GetOrAddComponent<VAttachmentComponent>();
    foe->GetOrAddComponent<VBasingComponent>();
    // The attachment makes the foe the weak point's parent, which is where the damage is passed
    // on.
    weak->GetOrAddComponent<VBasingComponent>()->HardAttachTo(foe, VVec3());
    Rules(weak, {RuleDefinition("Target", {{"Scale Damage 2"}})});
    Rules(foe, {RuleDefinition("Target", {{"Add Damage 1"}})});
    DamageEvent event = Hit(4.0f);
    event.Target = weak->GetHandle();
    // Taken is no use here, as it hits the foe directly. Damage changes the event it is given, so
    // the new target and the flags can be read back afterwards.
    weakHealth->Damage(event);
    EXPECT_TRUE(event.bApplied);
    EXPECT_TRUE(event.bViaWeakPoint);
    EXPECT_EQ(event.Target, foe->GetHandle()) << "the parent took it";
    // The order matters: with the parent's rule first the hit would take (4 + 1) x 2 = 10.
    EXPECT_FLOAT_EQ(health->Health, 20.0f - 9.0f) << "4 x 2 by the weak point's rules, then + 1 by the parent's";
    EXPECT_FLOAT_EQ(weakHealth->Health, weakHealth->MaxHealth);
}

TEST_F(DamageRulesTest, OnlyTheSwitchesOfNamedRulesSurviveASave)
{
    const EZNode definition = RuleDefinition("Target", {{"Scale Damage 2", "Rage"},
                                                        {"Add Damage 1", "Calm", nullptr, "false"},
                                                        {"Add Damage 10"},
                                                        {"Add Damage 100", "Rage"}});
    DamageComponent* rules = Rules(foe, {definition});
    ASSERT_EQ(rules->Rules.count, 4u);
    // The result tells whether any rule has the name. One call switches all rules that share it,
    // here the first and the last.
    EXPECT_FALSE(rules->SetModifierFlag(Id("Nobody"), false));
    EXPECT_TRUE(rules->SetModifierFlag(Id("Rage"), false));
    // Only the unnamed rule is left, so 4 + 10 = 14. With Rage still on it would be 4 x 2 + 10 +
    // 100 = 118.
    EXPECT_FLOAT_EQ(Taken(Hit(4.0f)), 14.0f) << "Rage off, Calm off";

    EZNode saved = MakeNode("Damage", {});
    VArray<VString> strings;
    rules->Save(saved, strings);
    const EZNode& deltas = saved.FindChild(0, Id("ActivityDeltas"));
    ASSERT_FALSE(deltas.IsNull());
    std::vector<std::string> written;
    for (const EZNode& r : deltas.GetChildren())
    {
        written.push_back(std::string(r.GetValue(Id("Name")).GetText()) + "=" + r.GetValue(Id("Altered")).GetText());
    }
    // Named rules are written in definition order, once per rule, so Rage appears twice, and the
    // unnamed one is left out. Altered compares with the definition and is not the switch itself:
    // Calm is off but was defined off, hence false.
    EXPECT_EQ(written, (std::vector<std::string>{"Rage=true", "Calm=false", "Rage=true"}));

    VEntity* again = Party(VAllegianceComponent::kEnemy);
    DamageComponent* restored = Rules(again, {definition});
    // The definition must be loaded first, since the saved state holds only differences and has
    // nothing to apply them to otherwise.
    restored->Load(saved, strings, true);
    ASSERT_EQ(restored->Rules.count, 4u) << "a saved state adds no rules";
    for (const DamageRule& rule : restored->Rules)
    {
        EXPECT_FALSE(rule.bActive && !rule.Name.IsNone()) << rule.Name.GetText();
    }

    // Switching Rage on again makes it equal to its definition, so Altered returns to false even
    // though it was switched twice.
    rules->SetModifierFlag(Id("Rage"), true);
    EZNode back = MakeNode("Damage", {});
    rules->Save(back, strings);
    for (const EZNode& r : back.FindChild(0, Id("ActivityDeltas")).GetChildren())
    {
        EXPECT_STREQ(r.GetValue(Id("Altered")).GetText(), "false") << "back to the definition";
    }
}
} // namespace
