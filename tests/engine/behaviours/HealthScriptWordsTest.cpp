// The script words that reach the health and AI components.
#include "HealthTestSupport.h"

#include "entities/VGodModeComponent.h"

using namespace healthtest;

namespace
{
class HealthScriptWordsTest : public HealthFixture
{
};

TEST_F(HealthScriptWordsTest, HealFullPlainAndWithoutHealth)
{
    // Without a number the word heals 1, from 2 to 3. "full" goes to the maximum of 6, and a
    // number is the amount to add, from 1 to 3.
    Thing t = MakeHealthThing({{"Max", "6"}, {"Default", "2"}});
    RunCommand("heal Self", t.handle());
    EXPECT_EQ(t.health->Health, 3.0f);
    RunCommand("heal Self full", t.handle());
    EXPECT_EQ(t.health->Health, 6.0f);
    t.health->Health = 1.0f;
    RunCommand("heal Self 2", t.handle());
    EXPECT_EQ(t.health->Health, 3.0f);
    // Had the word fallen back to Self for an unknown target, "full" would show here as 6.
    RunCommand("heal Ghost full", t.handle()); // no such target
    EXPECT_EQ(t.health->Health, 3.0f);
}

TEST_F(HealthScriptWordsTest, HealCapIsCappedAt32AndCanHeal)
{
    // The number is added to the maximum, so 10 and 100 would make 110, and the cap leaves 32.
    // Current health stays at 5 unless "full" follows, as it does for the second entity: 10 plus 1
    // gives 11 for both values.
    Thing t = MakeHealthThing({{"Max", "10"}, {"Default", "5"}});
    RunCommand("healcap Self 100", t.handle());
    EXPECT_EQ(t.health->MaxHealth, 32.0f);
    EXPECT_EQ(t.health->Health, 5.0f);
    Thing u = MakeHealthThing({{"Max", "10"}, {"Default", "5"}});
    RunCommand("healcap Self 1 full", u.handle());
    EXPECT_EQ(u.health->MaxHealth, 11.0f);
    EXPECT_EQ(u.health->Health, 11.0f);
}

TEST_F(HealthScriptWordsTest, SetMaxHealthAndHurtAnim)
{
    Thing t = MakeHealthThing({{"Max", "10"}, {"Default", "8"}});
    // Lowering the maximum pulls current health down with it, from 8 to 4, so that health does not
    // exceed the maximum.
    RunCommand("setmaxhealth Self 4", t.handle());
    EXPECT_EQ(t.health->MaxHealth, 4.0f);
    EXPECT_EQ(t.health->Health, 4.0f);
    RunCommand("sethurtanim Self Flinch", t.handle());
    EXPECT_EQ(t.health->MyHurtAnim, Id("Flinch"));
    RunCommand("setmaxhealth Self", t.handle()); // too short
    EXPECT_EQ(t.health->MaxHealth, 4.0f);
}

TEST_F(HealthScriptWordsTest, DamageHitsTheTargetOnBehalfOfTheContext)
{
    // The first handle given to RunCommand is Self and the second is Other. The damage is dealt by
    // Self, so the attacker has to be the context; its player side against the enemy side lets the
    // hit through.
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "5"}, {"Default", "5"}}, VAllegianceComponent::kEnemy, true,
                              {MakeNode("Event", {{"Name", "OnDamaged"}}, {Action("note damaged")})});
    RunCommand("damage Other 2", attacker.handle(), t.handle());
    EXPECT_EQ(t.health->Health, 3.0f);
    RunCommand("damage Other", attacker.handle(), t.handle()); // one without an amount
    EXPECT_EQ(t.health->Health, 2.0f);
    RunCommand("damage", attacker.handle(), t.handle()); // too short
    RunCommand("damage Ghost 4", attacker.handle(), t.handle()); // no such target
    EXPECT_EQ(t.health->Health, 2.0f);
}

TEST_F(HealthScriptWordsTest, KillRefillsThenDepletes)
{
    Thing attacker = MakeAttacker();
    Thing t = MakeHealthThing({{"Max", "5"}, {"StunTime", "0.2"}}, VAllegianceComponent::kEnemy, true,
                              {MakeNode("Event", {{"Name", "OnRevived"}}, {Action("note revived")}),
                               MakeNode("Event", {{"Name", "OnDepleted"}}, {Action("note depleted")})});
    // Health starts at 0 so that the refill inside the word shows as a revival.
    t.health->Health = 0.0f;
    t->GetOrAddComponent<VGodModeComponent>()->bEnabled = true; // the word ignores god mode
    // The word lowers the maximum to 1, refills to it and then takes it away, which gives
    // "revived" before "depleted". The refill comes first so that an entity already at 0 can be
    // depleted once more.
    RunCommand("kill Self", t.handle(), attacker.handle());
    EXPECT_EQ(t.health->MaxHealth, 1.0f);
    EXPECT_EQ(t.health->Health, 0.0f);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"revived", "depleted"}));
}

TEST_F(HealthScriptWordsTest, AIVerbs)
{
    std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
    VAIComponent* ai = e->GetOrAddComponent<VAIComponent>();
    // Facing 2 points to positive x and 1 to negative x. "forward" and "backward" are turned into
    // a sign with it, so a facing is needed before any of the moves.
    Of(e.get()).facing = 2;
    const Handle h = e->GetHandle();
    RunCommand("ai Self walk forward 2 48", h);
    EXPECT_EQ(ai->MoveAttempt.x, 2.0f);
    EXPECT_EQ(ai->MoveAttemptDist, 48.0f);
    // Backward while facing right makes the speed -3. No distance is given, and -1 is stored in
    // its place, replacing the 48 of the walk before.
    RunCommand("ai Self jump backward 3", h);
    EXPECT_EQ(ai->MoveAttempt.x, -3.0f);
    EXPECT_TRUE(ai->bJumpAttempt);
    EXPECT_EQ(ai->MoveAttemptDist, -1.0f);
    RunCommand("ai Self walk forward 2", h);
    // Turning flips the facing from 2 to 1 and also mirrors the move in progress, from 2 to -2, so
    // the entity keeps walking forward.
    RunCommand("ai Self turn", h);
    EXPECT_EQ(Of(e.get()).facing, 1);
    EXPECT_EQ(ai->MoveAttempt.x, -2.0f);
    RunCommand("ai Self stop", h);
    EXPECT_EQ(ai->MoveAttempt.x, 0.0f);
    EXPECT_FALSE(ai->bJumpAttempt);
    RunCommand("ai Self wait 1.5", h);
    EXPECT_EQ(ai->ActiveSet.WaitTime, 1.5f);
    RunCommand("ai Self sleep", h);
    EXPECT_TRUE(ai->bFakingNonSentience);
    // Written in capitals because the verbs are matched without regard to letter case.
    RunCommand("ai Self WAKE", h);
    EXPECT_FALSE(ai->bFakingNonSentience);
    RunCommand("ai Self walk", h); // no speed: nothing
    EXPECT_EQ(ai->MoveAttempt.x, 0.0f);
}
} // namespace
