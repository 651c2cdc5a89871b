// Script words and conditions that act on the timer, random-stream,
// allegiance and achievement components: a fighter (Player side, stream
// Loot, timer Blink of 2 s, tag fighter) and a goblin without allegiance.
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptTargets.h"
#include "entities/VAchievementsComponent.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VTimerComponent.h"
#include "foundation/VCoreApp.h"

using namespace entitytest;

namespace
{
// Designates an achievements holder and records the checks it is asked.
class AchievementGame : public RecordingGame
{
public:
    // Stays null until a test sets holder, which lets a test run a command with a game present but
    // nobody designated.
    Handle GetAchievementsHandle() const override { return holder; }
    void CheckAchievement(const VString& name) override { checked.push_back(name.GetText()); }

    Handle holder;
    std::vector<std::string> checked;
};

// Runs script lines with the fighter as context and checks the effect directly on its components,
// whose pointers SetUp caches. The goblin serves as the target that lacks the component a word
// needs.
class ScriptComponentWordsTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        fighter = SpawnEntity<VEntity>(Id("scriptfighter.vdd"));
        goblin = SpawnEntity<VEntity>(Id("scriptgoblin.vdd"));
        // A fatal failure here leaves SetUp before the pointers are used, and googletest then
        // skips the test body.
        ASSERT_NE(fighter, nullptr);
        ASSERT_NE(goblin, nullptr);
        timers = fighter->GetComponent<VTimerComponent>();
        rng = fighter->GetComponent<VRNGComponent>();
        side = fighter->GetComponent<VAllegianceComponent>();
        ASSERT_NE(timers, nullptr);
        ASSERT_NE(rng, nullptr);
        ASSERT_NE(side, nullptr);
        self = timers->GetHandle(); // a component, as messages give
    }

    void Run(const char* line, Handle other = Handle()) { ExecuteScriptCommand(VString(line), self, other); }
    // Conditions are evaluated with a null other, so a line that names Other finds no target.
    bool Holds(const char* text) { return EvaluateScriptCondition(VString(text), self, Handle()); }

    // Called partway through a test, so the same command can first be run with no game stored.
    AchievementGame& UseAchievementGame()
    {
        auto* game = new AchievementGame();
        VCoreApp::SetStored(game);
        mGame = true;
        return *game;
    }

    VEntity* fighter = nullptr;
    VEntity* goblin = nullptr;
    VTimerComponent* timers = nullptr;
    VRNGComponent* rng = nullptr;
    VAllegianceComponent* side = nullptr;
    Handle self;
};

// --- timer ---

TEST_F(ScriptComponentWordsTest, TimerVerbsActOnTheNamedTimer)
{
    struct Case
    {
        const char* verb;
        float remaining;
        bool active;
        float wantRemaining;
        bool wantActive;
    };
    // Blink's period is 2 s, so a wanted 2.0 means refilled and 0.5 means left alone. From 0.5,
    // start keeps the time and restart refills it; stop and reset both refill, but only stop
    // clears the active flag.
    const Case cases[] = {
        {"start", -1.0f, false, 2.0f, true},  // never started: a full period
        {"start", 0.5f, true, 0.5f, true},    // started: keeps its time
        {"START", 0.5f, false, 0.5f, true},   // resumes
        {"restart", 0.5f, false, 2.0f, true}, //
        {"stop", 0.5f, true, 2.0f, false},    //
        {"reset", 0.5f, true, 2.0f, true},    // activity unchanged
        {"Reset", 0.5f, false, 2.0f, false},  //
        {"pause", 0.5f, true, 0.5f, false},   // toggles
        {"pause", 0.5f, false, 0.5f, true},   //
        {"rewind", 0.5f, true, 0.5f, true},   // unknown verb
    };
    for (const Case& c : cases)
    {
        // A reference into the component, so the command's changes show through it without another
        // lookup.
        VTimerComponent::TimerEntry& blink = timers->GetTimer(Id("Blink"));
        blink.Remaining = c.remaining;
        blink.Active = c.active;
        // The timer is stored as Blink and named in lower case here, so each row also checks that
        // case does not matter.
        Run((std::string("timer Self ") + c.verb + " blink").c_str());
        EXPECT_FLOAT_EQ(blink.Remaining, c.wantRemaining) << c.verb;
        EXPECT_EQ(blink.Active, c.wantActive) << c.verb;
    }
}

TEST_F(ScriptComponentWordsTest, TimerPauseTwiceLeavesTheActiveFlagAsItWas)
{
    for (bool active : {false, true})
    {
        VTimerComponent::TimerEntry& blink = timers->GetTimer(Id("Blink"));
        blink.Active = active;
        // Neither zero nor the full 2 s, so a pause that cleared or refilled the time would show.
        blink.Remaining = 1.25f;
        Run("timer Self pause Blink");
        EXPECT_NE(blink.Active, active);
        Run("timer Self pause Blink");
        EXPECT_EQ(blink.Active, active);
        EXPECT_FLOAT_EQ(blink.Remaining, 1.25f);
    }
}

TEST_F(ScriptComponentWordsTest, TimerCreatesOnlyForAKnownVerbOnATargetWithTimers)
{
    // The unknown verb and the line without a timer name run first, while Fresh does not exist
    // yet; afterwards its absence shows that neither created it.
    Run("timer Self bogus Fresh");
    Run("timer Self start");
    EXPECT_EQ(timers->FindTimer(Id("Fresh")), nullptr);
    Run("timer fighter start Fresh"); // a tag names the target
    const VTimerComponent::TimerEntry* fresh = timers->FindTimer(Id("Fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Active);
    EXPECT_FLOAT_EQ(fresh->Remaining, -1.0f);            // no duration: nothing to count
    Run("timer Other start Blink", goblin->GetHandle()); // no timer component
    // No entity answers to this name. Nothing is checked afterwards: the command only has to
    // return.
    Run("timer Nobody start Blink");
}

// --- roll ---

TEST_F(ScriptComponentWordsTest, RollDrawsFromTheTargetsNamedStream)
{
    // A copy of the generator, which then advances on its own. It stays in step only if each roll
    // takes exactly one draw from the real stream.
    VMersenneTwister reference = rng->GetOrCreateStream(Id("Loot")).generator;
    for (int i = 0; i < 64; ++i)
    {
        const char* line = (i % 3 == 0)   ? "roll Self Loot 0.5"
                           : (i % 3 == 1) ? "ROLL self loot 1.0"
                                          : "roll Self Loot 0";
        // Repeats the chance of the line chosen above: 0.5, 1.0 and 0 in turn. Chances of 1 and 0
        // must use up a draw too, or the copy would run ahead and later 0.5 rolls would be
        // compared with the wrong number.
        const float chance = (i % 3 == 0) ? 0.5f : (i % 3 == 1) ? 1.0f : 0.0f;
        EXPECT_EQ(Holds(line), RollChance(reference.Next(), chance)) << i;
    }
    // Lines of another length, targets without streams and missing targets
    // draw nothing.
    for (const char* line :
         {"roll Self Loot", "roll Self Loot 1.0 extra", "roll Other Loot 1.0", "roll Nobody Loot 1.0"})
    {
        EXPECT_FALSE(Holds(line)) << line;
    }
    // Equal next draws show that the four failed lines took nothing from Loot. This check advances
    // both generators, so they are still in step for the last one.
    EXPECT_EQ(rng->GetOrCreateStream(Id("Loot")).generator.Next(), reference.Next());
    // Another stream of the same entity is independent of Loot.
    VMersenneTwister fresh(0u);
    // The stream is named here for the first time and must behave like a generator seeded with 0.
    EXPECT_EQ(Holds("roll Self Unseeded 0.5"), RollChance(fresh.Next(), 0.5f));
    EXPECT_EQ(rng->GetOrCreateStream(Id("Loot")).generator.Next(), reference.Next());
}

TEST_F(ScriptComponentWordsTest, RollOfCertaintyAndOfNothing)
{
    int certain = 0;
    for (int i = 0; i < 200; ++i)
    {
        // Both ends fit a strict less-than between draw and chance: no draw lies below 0 or -1,
        // and one that rounds to 1.0 is not below 1.0.
        certain += Holds("roll Self Loot 1.0") ? 1 : 0;
        EXPECT_FALSE(Holds("roll Self Loot 0"));
        EXPECT_FALSE(Holds("roll Self Loot -1"));
    }
    EXPECT_EQ(certain, 200); // only draws that round to 1.0 fail, and they are rare
}

// --- allegiance ---

TEST_F(ScriptComponentWordsTest, SetAllegianceTakesAKnownName)
{
    struct Case
    {
        const char* line;
        int32_t side;
    };
    // The rows build on each other. The unknown name and the missing name expect kPassive because
    // the row before them set it and they must change nothing, not because Passive is a default.
    const Case cases[] = {
        {"setallegiance Self Enemy", VAllegianceComponent::kEnemy},
        {"setallegiance Self passiveenemy", VAllegianceComponent::kPassive},
        {"setallegiance Self Sideways", VAllegianceComponent::kPassive},
        {"setallegiance Self", VAllegianceComponent::kPassive},
        {"SetAllegiance fighter Player", VAllegianceComponent::kPlayer},
    };
    for (const Case& c : cases)
    {
        Run(c.line);
        EXPECT_EQ(side->MyAllegiance, c.side) << c.line;
    }
    Run("setallegiance Other Enemy", goblin->GetHandle()); // no allegiance component: nothing
    // The command must not add the component to a target that lacks it.
    EXPECT_EQ(goblin->GetComponent<VAllegianceComponent>(), nullptr);
}

TEST_F(ScriptComponentWordsTest, EnemyAndFriendAskTheContextsSideFirst)
{
    VEntity* rival = SpawnEntity<VEntity>(Id("scriptfighter.vdd"));
    VAllegianceComponent* rivalSide = rival->GetComponent<VAllegianceComponent>();
    using A = VAllegianceComponent;
    struct Case
    {
        int32_t mine;
        int32_t theirs;
        bool enemy;
        bool friendly;
    };
    // The relation is judged from the context's side and is not symmetric, so swapping the two
    // sides in the lookup would break the first two rows. In each row exactly one of enemy and
    // friendly holds.
    const Case cases[] = {
        {A::kPlayer, A::kPassive, false, true}, // a Player is not hostile to a Passive one
        {A::kPassive, A::kPlayer, true, false}, // but the other way round
        {A::kPlayer, A::kEnemy, true, false},   {A::kPlayer, A::kPlayer, false, true},
        {A::kNone, A::kNone, false, true},
    };
    const Handle other = rival->GetHandle();
    for (const Case& c : cases)
    {
        side->MyAllegiance = c.mine;
        rivalSide->MyAllegiance = c.theirs;
        // The words do not search for an entity: they give back other when the relation fits and
        // null when it does not.
        EXPECT_EQ(ResolveTarget(Id("Enemy"), self, other), c.enemy ? rival : nullptr) << c.mine << c.theirs;
        EXPECT_EQ(ResolveTarget(Id("friend"), self, other), c.friendly ? rival : nullptr)
            << c.mine << c.theirs;
        EXPECT_EQ(ResolveTarget(Id("FRIENDLY"), self, other), c.friendly ? rival : nullptr)
            << c.mine << c.theirs;
    }
    // An allegiance-less other, or context, counts as both.
    side->MyAllegiance = A::kPlayer;
    for (const char* word : {"Enemy", "Friend", "Friendly"})
    {
        EXPECT_EQ(ResolveTarget(Id(word), self, goblin->GetHandle()), goblin) << word;
        // The handle passed as other belongs to the timer component, yet the result is the entity
        // that owns it.
        EXPECT_EQ(ResolveTarget(Id(word), goblin->GetHandle(), self), fighter) << word;
        EXPECT_EQ(ResolveTarget(Id(word), self, Handle()), nullptr) << word;
    }
    // Words act through it: only an enemy is deleted.
    side->MyAllegiance = A::kPlayer;
    // Player towards Passive is friendly by the table above, so the command finds no target and
    // the rival's timer stays inactive. Only the rival's side changes before the second run, which
    // must start it.
    rivalSide->MyAllegiance = A::kPassive;
    Run("timer Enemy start Blink", other);
    EXPECT_FALSE(rival->GetComponent<VTimerComponent>()->GetTimer(Id("Blink")).Active);
    rivalSide->MyAllegiance = A::kEnemy;
    Run("timer Enemy start Blink", other);
    EXPECT_TRUE(rival->GetComponent<VTimerComponent>()->GetTimer(Id("Blink")).Active);
}

// --- achievements ---

TEST_F(ScriptComponentWordsTest, UnlockAchReachesTheDesignatedAchievements)
{
    Run("unlockach Medal"); // no game: nothing
    AchievementGame& game = UseAchievementGame();
    Run("unlockach Medal"); // no holder: nothing
    // Added only after the two runs that had no game or no holder; the empty list checked below is
    // the starting point for the counts.
    VAchievementsComponent* achievements = fighter->GetOrAddComponent<VAchievementsComponent>();
    // The game designates the entity, and the command has to find the achievements component from
    // there.
    game.holder = fighter->GetHandle();
    EXPECT_TRUE(achievements->Achievements.IsEmpty());
    Run("unlockach Medal");
    Run("UNLOCKACH Crown");
    EXPECT_TRUE(achievements->IsUnlocked(Id("medal")));
    EXPECT_TRUE(achievements->IsUnlocked(Id("Crown")));
    // Two different names give two entries, so the earlier runs of Medal without a game or holder
    // were not stored up.
    EXPECT_EQ(achievements->Achievements.GetCount(), 2);
    // A missing name is not an error: it unlocks the empty name.
    Run("unlockach");
    EXPECT_TRUE(achievements->IsUnlocked(HashedString::None()));
}

TEST_F(ScriptComponentWordsTest, CheckAchAsksTheGameAndChangesNothing)
{
    // Runs before a game is stored, so it must not appear among the recorded checks below.
    Run("checkach Anything");
    AchievementGame& game = UseAchievementGame();
    VAchievementsComponent* achievements = fighter->GetOrAddComponent<VAchievementsComponent>();
    game.holder = fighter->GetHandle();
    Run("checkach Anything");
    // The missing name reaches the game as empty text, which gives the second entry in the list.
    Run("checkach");
    EXPECT_EQ(game.checked, (std::vector<std::string>{"Anything", ""}));
    // A holder with the component is in place, so an unlock made by mistake would show here.
    EXPECT_TRUE(achievements->Achievements.IsEmpty());
    // The engine's own check does nothing.
    VBaseGame plain;
    plain.CheckAchievement(VString("Anything"));
}
} // namespace
