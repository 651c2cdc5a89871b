// The command word dispatch and the words that move entities.
#include "FlowTestSupport.h"

#include "audio/VMultiSynthVoice.h"
#include "behaviours/VAnimComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/WorldUp.h"
#include "game/flow/GameCommandWords.h"
#include "game/player/BehaviourRegistration.h"
#include "game/player/FlyingComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VSpatialComponent.h"

#include <cmath>
#include <memory>

using namespace flowtest;

namespace
{
// Lower case here; the dispatch test makes the upper case forms itself. The length must equal
// kWordCount, so a word added to the dispatch has to be added here too.
const char* const kWords[] = {
    "teleport",      "groupset",     "groupget",
    "playsound",     "playfx",       "shake",
    "setgrav",       "killvel",      "setvel",
    "setacc",        "fakedelete",   "reprop",
    "blowup",        "explode",      "equip",
    "unequip",       "droploot",     "setattackrate",
    "crawl",         "zip",          "fly",
    "initflying",    "eventlock",    "setnextthrow",
    "setnextatt",    "setdeftarget", "setbgmusicoverride",
    "setbgmusic",    "oneup",        "bossintro",
    "playbossintro", "sethudvis",    "buy",
    "sell",          "addtoinv",     "remfrominv",
    "orbishack",     "dmgmod",       "trysecweapswap",
    "contact",       "incngp",       "marksplit",
    "initsplits",
};

// Gives each test a fresh bat and its spatial component. Both pointers are borrowed from the
// spawned entity and must not be deleted here.
class CommandWordsTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        bat = Spawn("flow_bat");
        ASSERT_NE(bat, nullptr);
        s = SpatialOf(bat);
        ASSERT_NE(s, nullptr);
    }

    // Puts the bat into a known motion in the plane, with z at zero. The history is reset after
    // the writes, so the previous state holds the same velocity and a later difference comes from
    // the command under test.
    void Move(float vx, float vy, float ax = 0.0f, float ay = 0.0f)
    {
        s->Current.velocity = VVec3(vx, vy, 0.0f);
        s->Current.acceleration = VVec3(ax, ay, 0.0f);
        s->ResetHistory();
    }

    VEntity* bat = nullptr;
    VSpatialComponent* s = nullptr;
};
} // namespace

TEST_F(CommandWordsTest, TheDispatchKnowsTheFortyThreeWordsInAnyCaseAndNothingElse)
{
    // Asserted first, because the loop below proves nothing about a word that is absent from the
    // list.
    ASSERT_EQ(sizeof kWords / sizeof kWords[0], static_cast<size_t>(GameCommandWords::kWordCount));
    EXPECT_EQ(GameCommandWords::GetWordCount(), GameCommandWords::kWordCount);
    const VArray<VString> tokens;
    for (const char* word : kWords)
    {
        std::string upper = word;
        for (char& c : upper)
        {
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        for (const std::string& written : {std::string(word), upper})
        {
            const HashedString id = Id(written.c_str());
            // Known even with no arguments and nothing to act on.
            EXPECT_TRUE(GameCommandWords::Dispatch(&id, tokens, Handle(), Handle())) << written;
        }
    }
    // Near misses matter here: setvelocity and tele resemble real words, so a dispatch that
    // matched on prefixes would fail.
    for (const char* word : {"note", "spawn", "setvelocity", "tele", "kill", ""})
    {
        const HashedString id = Id(word);
        EXPECT_FALSE(GameCommandWords::Dispatch(&id, tokens, Handle(), Handle())) << word;
    }
    EXPECT_FALSE(GameCommandWords::Dispatch(nullptr, tokens, Handle(), Handle()));
}

TEST_F(CommandWordsTest, EveryWordWithoutArgumentsOrTargetsChangesNothing)
{
    // Short lines and missing components: nothing moves, nothing crashes.
    Move(3.0f, 4.0f, 5.0f, 6.0f);
    // Three ways to have nothing to act on: no arguments, a target name that matches no entity,
    // and no entity running the line at all. The bat's motion and the world log are checked once,
    // after all the words have run.
    for (const char* word : kWords)
    {
        Run(word, bat);
        Run((std::string(word) + " Nobody").c_str(), bat);
        Run(word, nullptr);
    }
    EXPECT_FLOAT_EQ(s->Current.velocity.x, 3.0f);
    EXPECT_FLOAT_EQ(s->Current.acceleration.y, 6.0f);
    EXPECT_TRUE(WorldLog().empty());
}

TEST_F(CommandWordsTest, SetVelNeedsExactlyThreeArgumentsAndReadsScriptValues)
{
    struct Case
    {
        const char* line;
        float vx;
        float vy;
    };
    // The target counts as an argument, so Self 1 2 makes three. Two or four arguments leave the
    // starting velocity of (3, 4). The word vx is looked up as a script value and gives 7.5.
    const Case cases[] = {
        {"setvel Self 1", 3.0f, 4.0f},     {"setvel Self 1 2 3", 3.0f, 4.0f},
        {"setvel Self 1 2", 1.0f, 2.0f},   {"SETVEL Self 1 2", 1.0f, 2.0f},
        {"setvel Self vx 2", 7.5f, 2.0f},  {"setvel Self -1.5 0.5", -1.5f, 0.5f},
        {"setvel Nobody 1 2", 3.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        Move(3.0f, 4.0f);
        s->Current.velocity.z = 9.0f;
        Run(c.line, bat);
        EXPECT_FLOAT_EQ(s->Current.velocity.x, c.vx) << c.line;
        EXPECT_FLOAT_EQ(s->Current.velocity.y, c.vy) << c.line;
        // The previous state follows at once: the change is not smoothed.
        EXPECT_FLOAT_EQ(s->Previous.velocity.x, c.vx) << c.line;
    }
}

TEST_F(CommandWordsTest, SetAccReadsPlainNumbersAndSetGravPullsAgainstUp)
{
    struct Case
    {
        const char* line;
        VVec3 up;
        VVec3 expected;
    };
    // Unlike setvel, setacc does not look up script values: vx reads as 0, not 7.5. Gravity is the
    // number times the reversed up vector, so 300 with up (0, -1, 0) gives (0, 300, 0). A line
    // short of its number leaves the (1, 1, 1) set before the run.
    const Case cases[] = {
        {"setacc Self vx 2", VVec3(0.0f, 0.0f, 1.0f), VVec3(0.0f, 2.0f, 0.0f)},
        {"setacc Self 5 -3", VVec3(0.0f, 0.0f, 1.0f), VVec3(5.0f, -3.0f, 0.0f)},
        {"setacc Self 5", VVec3(0.0f, 0.0f, 1.0f), VVec3(1.0f, 1.0f, 1.0f)},
        {"setgrav Self 300", VVec3(0.0f, -1.0f, 0.0f), VVec3(0.0f, 300.0f, 0.0f)},
        {"setgrav Self 300", VVec3(0.0f, 0.0f, 1.0f), VVec3(0.0f, 0.0f, -300.0f)},
        {"setgrav Self", VVec3(0.0f, -1.0f, 0.0f), VVec3(1.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        gWorldUp = c.up;
        s->Current.acceleration = VVec3(1.0f, 1.0f, 1.0f);
        Run(c.line, bat);
        EXPECT_FLOAT_EQ(s->Current.acceleration.x, c.expected.x) << c.line;
        EXPECT_FLOAT_EQ(s->Current.acceleration.y, c.expected.y) << c.line;
        EXPECT_FLOAT_EQ(s->Current.acceleration.z, c.expected.z) << c.line;
    }
}

// Braking sets the acceleration to minus the velocity divided by the braking time, which is 1 s
// when left out: (10, -20) over 0.5 s gives (-20, 40). A time of zero or less cannot be divided
// by, so it stops the entity outright, as false does. True sets the flag and leaves the motion
// alone.
TEST_F(CommandWordsTest, FlyStopsBrakesOrOnlySetsTheFlag)
{
    struct Case
    {
        const char* line;
        const char* flying;
        VVec3 velocity;
        VVec3 acceleration;
    };
    // From a velocity of (10, -20).
    const Case cases[] = {
        {"fly Self brake", "false", VVec3(10.0f, -20.0f, 0.0f), VVec3(-10.0f, 20.0f, 0.0f)},
        {"fly Self BRAKE 0.5", "false", VVec3(10.0f, -20.0f, 0.0f), VVec3(-20.0f, 40.0f, 0.0f)},
        {"fly Self brake 0", "false", VVec3(), VVec3()},
        {"fly Self brake -2", "false", VVec3(), VVec3()},
        {"fly Self false", "false", VVec3(), VVec3()},
        {"fly Self true", "true", VVec3(10.0f, -20.0f, 0.0f), VVec3(1.0f, 2.0f, 0.0f)},
        {"fly Self", "", VVec3(10.0f, -20.0f, 0.0f), VVec3(1.0f, 2.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        Fake<FlyingDouble>(bat)->values.clear();
        Move(10.0f, -20.0f, 1.0f, 2.0f);
        Run(c.line, bat);
        EXPECT_EQ(Fake<FlyingDouble>(bat)->Get("Flying"), c.flying) << c.line;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Reads x, y and z by index from the address of x, which relies on the vector's three
            // floats lying next to each other.
            const float v = (&s->Current.velocity.x)[axis];
            const float a = (&s->Current.acceleration.x)[axis];
            EXPECT_TRUE(std::isfinite(a)) << c.line;
            EXPECT_FLOAT_EQ(v, (&c.velocity.x)[axis]) << c.line << " axis " << axis;
            EXPECT_FLOAT_EQ(a, (&c.acceleration.x)[axis]) << c.line << " axis " << axis;
        }
    }
}

// Repeats the brake cases against the real component, where a wrong acceleration would also feed
// into the component's own tick.
TEST_F(CommandWordsTest, FlyBrakeZeroStopsTheRealFlyingComponentWhichThenStaysPut)
{
    // The player library's own flying hooks and component, not the stand-in.
    InstallPlayerBehaviourHooks();
    VEntity* hero = SpawnPlayer("flow_hero");
    // The player stands 400 to the right, so a flyer that still chased it would change its
    // acceleration along x in the tick below.
    SpatialOf(hero)->Current.position = VVec3(400.0f, 0.0f, 0.0f);
    VEntity flyer;
    VSpatialComponent* r = flyer.GetOrAddComponent<VSpatialComponent>();
    FlyingComponent* flying = flyer.GetOrAddComponent<FlyingComponent>();
    struct Case
    {
        const char* line;
        VVec3 acceleration;
    };
    // From a velocity of (10, -20).
    const Case cases[] = {
        {"fly Self brake 0", VVec3()},
        {"fly Self brake -1", VVec3()},
        {"fly Self brake 0.5", VVec3(-20.0f, 40.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // Set again for each case, since the brake before it has cleared it and the check would
        // otherwise pass by itself.
        flying->Active = true;
        r->Current.velocity = VVec3(10.0f, -20.0f, 0.0f);
        r->Current.acceleration = VVec3(1.0f, 1.0f, 0.0f);
        Run(c.line, &flyer);
        EXPECT_FALSE(flying->Active) << c.line;
        EXPECT_TRUE(std::isfinite(r->Current.acceleration.x) && std::isfinite(r->Current.acceleration.y)) << c.line;
        EXPECT_FLOAT_EQ(r->Current.acceleration.x, c.acceleration.x) << c.line;
        EXPECT_FLOAT_EQ(r->Current.acceleration.y, c.acceleration.y) << c.line;
        // A braked flyer no longer chases the player far to its right.
        const VVec3 before = r->Current.acceleration;
        flying->Tick(1.0f / 60.0f, 2);
        EXPECT_FLOAT_EQ(r->Current.acceleration.x, before.x) << c.line;
    }
    // The loop ends on the 0.5 s brake, which leaves the velocity at (10, -20). That value is kept
    // before the last command, so the test shows both outcomes: a timed brake keeps the velocity,
    // a brake of no time zeroes it.
    const VVec3 stopped = r->Current.velocity;
    Run("fly Self brake 0", &flyer);
    EXPECT_FLOAT_EQ(r->Current.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(r->Current.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(stopped.x, 10.0f) << "only a brake of no time zeroes the velocity";
}

TEST_F(CommandWordsTest, FlyWithoutAFlyingComponentLeavesTheEntityMoving)
{
    VEntity* hero = SpawnPlayer("flow_hero");
    VSpatialComponent* p = SpatialOf(hero);
    p->Current.velocity = VVec3(10.0f, 0.0f, 0.0f);
    // For an entity that can fly, false zeroes the velocity; here the missing component must make
    // the word give up before it touches the motion.
    Run("fly Self false", hero);
    EXPECT_FLOAT_EQ(p->Current.velocity.x, 10.0f);
}

TEST_F(CommandWordsTest, ZipAimsAtOrAheadOfThePlayer)
{
    VEntity* hero = SpawnPlayer("flow_hero");
    VSpatialComponent* p = SpatialOf(hero);
    struct Case
    {
        const char* what;
        const char* line;
        VVec3 playerVelocity;
        float vx;
        float vy;
    };
    // Bat at (0, 0), player at (100, 0).
    const Case cases[] = {
        {"lead 0 aims at the player", "zip Self 50 0", VVec3(0.0f, 30.0f, 0.0f), 50.0f, 0.0f},
        {"lead 1 aims ahead", "zip Self 50 1", VVec3(0.0f, 30.0f, 0.0f), 40.0f, 30.0f},
        {"an unreachable player is aimed at", "zip Self 10 1", VVec3(40.0f, 0.0f, 0.0f), 10.0f, 0.0f},
        {"script values", "zip Self Dive 0", VVec3(), 200.0f, 0.0f},
        {"two arguments do nothing", "zip Self 50", VVec3(), 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        s->Current.position = VVec3(0.0f, 0.0f, 0.0f);
        Move(1.0f, 1.0f);
        p->Current.position = VVec3(100.0f, 0.0f, 0.0f);
        p->Current.velocity = c.playerVelocity;
        Run(c.line, bat);
        EXPECT_NEAR(s->Current.velocity.x, c.vx, 1e-3f) << c.what;
        EXPECT_NEAR(s->Current.velocity.y, c.vy, 1e-3f) << c.what;
    }
}

// With no distance between the two there is no direction to scale, and dividing by that length
// would give NaN. The exact comparison with zero catches this, as NaN equals nothing.
TEST_F(CommandWordsTest, ZipFromThePlayersOwnPlaceStaysAtRest)
{
    VEntity* hero = SpawnPlayer("flow_hero");
    VSpatialComponent* p = SpatialOf(hero);
    for (const char* line : {"zip Self 50 0", "zip Self 50 1", "zip Self 0 0"})
    {
        s->Current.position = VVec3(100.0f, 50.0f, 0.0f);
        p->Current.position = s->Current.position;
        p->Current.velocity = VVec3();
        Move(1.0f, 1.0f);
        Run(line, bat);
        EXPECT_EQ(s->Current.velocity.x, 0.0f) << line;
        EXPECT_EQ(s->Current.velocity.y, 0.0f) << line;
    }
    // No player: nothing.
    game->SetPlayerEntity(nullptr);
    // Without a player the velocity stays at (1, 1). This differs from the cases above, where the
    // word did act and wrote zero.
    Move(1.0f, 1.0f);
    Run("zip Self 50 0", bat);
    EXPECT_FLOAT_EQ(s->Current.velocity.x, 1.0f);
}

TEST_F(CommandWordsTest, CrawlPassesWhetherItMayCrawlAnywhere)
{
    // The two flags in the logged call are opposites, and the word anywhere, in either case, swaps
    // them. Any other word, such as here, counts as no argument.
    const struct
    {
        const char* line;
        const char* start;
    } cases[] = {{"crawl anywhere", "start false true"},
                 {"crawl ANYWHERE", "start false true"},
                 {"crawl", "start true false"},
                 {"crawl here", "start true false"}};
    for (const auto& c : cases)
    {
        Fake<CrawlDouble>(bat)->log.clear();
        Run(c.line, bat);
        // Asserted, because the next line reads the first entry and would run past an empty log.
        ASSERT_EQ(Fake<CrawlDouble>(bat)->log.size(), 1u) << c.line;
        EXPECT_EQ(Fake<CrawlDouble>(bat)->log[0], c.start) << c.line;
    }
}

TEST_F(CommandWordsTest, KillVelAndInitFlying)
{
    Move(5.0f, 5.0f, 2.0f, 2.0f);
    // Velocity goes to zero but the acceleration of 2 stays, so the entity starts to move again
    // unless something else clears it.
    Run("killvel Self", bat);
    EXPECT_EQ(s->Current.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(s->Current.acceleration.x, 2.0f);
    Run("initflying Self", bat);
    EXPECT_EQ(Fake<FlyingDouble>(bat)->log, std::vector<std::string>{"phase"});
}

TEST_F(CommandWordsTest, FakeDeleteHidesDisablesAndLetsGoOfBases)
{
    VEntity* rider = Spawn("flow_bat");
    VEntity* floor = Spawn("flow_bat");
    // Builds a stack of three, with the rider on the bat and the bat on the floor. A basing link
    // has two sides, the Base of the one carried and the Carried list of the one below, so both
    // are set by hand for both links.
    VBasingComponent* basing = bat->GetComponent<VBasingComponent>();
    VBasingComponent::AddCarried(basing, rider);
    rider->GetComponent<VBasingComponent>()->Base = bat;
    basing->Base = floor;
    VBasingComponent::AddCarried(floor->GetComponent<VBasingComponent>(), bat);
    Run("fakedelete Self", bat);
    EXPECT_FALSE(bat->GetComponent<VRenderableComponent>()->bPreservedVis);
    VCollisionComponent* collision = bat->GetComponent<VCollisionComponent>();
    ASSERT_NE(collision->GetActivePrimitive(), nullptr);
    EXPECT_FALSE(collision->GetActivePrimitive()->IsEnabled());
    EXPECT_FALSE(basing->CanBeParent);
    EXPECT_FALSE(basing->CanBeChild);
    // All four ends must be cut: the bat's own list and base, the floor's list and the rider's
    // base. One left over would still tie a neighbour to an entity that acts as deleted.
    EXPECT_EQ(basing->Carried.count, 0u);
    EXPECT_EQ(basing->Base, nullptr);
    EXPECT_EQ(floor->GetComponent<VBasingComponent>()->Carried.count, 0u);
    EXPECT_EQ(rider->GetComponent<VBasingComponent>()->Base, nullptr);
    EXPECT_TRUE(LiveEntityMap::Contains(bat)); // still there
}

TEST_F(CommandWordsTest, BlowupDestroysTilesAroundTheTarget)
{
    s->Current.position = VVec3(12.0f, 34.0f, 0.0f);
    Call(bat, "Burst");
    // Both entries carry the bat's own place, (12, 34), and differ in the last figure. The order
    // counts too, as the whole log is compared.
    const std::vector<std::string> expected = {"tiles 12.0 34.0 40.0", "tiles 12.0 34.0 60.0"};
    EXPECT_EQ(WorldLog(), expected);
    WorldLog().clear();
    Run("blowup", bat);
    Run("explode Nobody 5", bat);
    EXPECT_TRUE(WorldLog().empty());
}

TEST_F(CommandWordsTest, RepropAsksThePlayer)
{
    // Run first with no player, when the log must stay empty, so the single entry after the spawn
    // comes from the second run.
    Run("reprop", bat);
    EXPECT_TRUE(WorldLog().empty()); // no player
    SpawnPlayer("flow_hero");
    Run("reprop", bat);
    EXPECT_EQ(WorldLog(), std::vector<std::string>{"reprop"});
}

// The runners reuse one token list, so a word that read past its arguments
// would act on the words of an earlier, longer line.
TEST_F(CommandWordsTest, ShortLinesNeverActOnTheArgumentsOfAnEarlierLine)
{
    VEntity* hero = SpawnPlayer("flow_hero");
    VEntity* boss = Spawn("flow_boss");
    VEntity* vendor = Spawn("flow_vendor");
    // Emptied after the spawns, so the count of zero checked at the end speaks for the lines under
    // test and not for the entities made here.
    game->GetEntities().RemoveAll();
    WriteFile("roar.vm2", std::string(40, '\0'));
    auto voice = std::make_unique<VMultiSynthVoice>(44100, 0);
    // The game gets a plain pointer while the voice stays owned by this test, so the pointer must
    // be cleared before the voice is destroyed at the end.
    game->SetMultiSynth(voice.get());
    struct Case
    {
        const char* earlier;
        const char* line;
        VEntity* self;
        VEntity* other;
    };
    // The earlier line starts with note, which the dispatch does not know, so it fills the token
    // list without acting. Its words are chosen to make the short line work if they were read:
    // after note Bomb 4, a buy Bomb that looked one token too far would find the 4.
    const Case cases[] = {
        {"note Self x x x", "fakedelete", bat, nullptr},
        {"note Self x x x", "blowup", bat, nullptr},
        {"note Coins x x x", "groupset", boss, nullptr},
        {"note Coins x x x", "groupget", boss, nullptr},
        {"note Player Sword x x", "equip Player", boss, nullptr},
        {"note Player Sword x x", "unequip Player", boss, nullptr},
        {"note Player Boomerang x x", "trysecweapswap Player", boss, nullptr},
        {"note Bomb 4 x x", "buy Bomb", vendor, hero},
        {"note Potion 3 x x", "sell Potion", vendor, hero},
        {"note Bomb x x x", "addtoinv", boss, nullptr},
        {"note Potion x x x", "remfrominv", boss, nullptr},
        {"note 2 x x x", "setattackrate", boss, nullptr},
        {"note Self disable x x", "contact Self", boss, nullptr},
        {"note spark x x x", "playfx", bat, nullptr},
        {"note roar x x x", "playsound", bat, nullptr},
        {"note Self brake x x", "fly Self", bat, nullptr},
    };
    // Both lines run with the same entities, so the leftover words would resolve to the same
    // targets for the second line.
    for (const Case& c : cases)
    {
        Run(c.earlier, c.self, c.other);
        Run(c.line, c.self, c.other);
    }
    // One check for each kind of effect the short lines could have had: visibility, world calls,
    // groups, equipment, items, ammunition, coins, attack rate, contact, spawned entities and
    // flight. The figures are the starting values, such as 10 coins and a rate of 1.
    EXPECT_TRUE(bat->GetComponent<VRenderableComponent>()->bPreservedVis);
    EXPECT_TRUE(WorldLog().empty());
    EXPECT_TRUE(Fake<GroupDouble>(boss)->log.empty());
    EXPECT_TRUE(Fake<EquipmentDouble>(hero)->log.empty());
    EXPECT_EQ(Fake<EquipmentDouble>(hero)->Get("Items"), "Potion");
    VDatum d;
    hero->GetComponent<VDataComponent>()->GetDatum(Id("Ammo"), d);
    EXPECT_EQ(d.AsInt(), 0);
    hero->GetComponent<VDataComponent>()->GetDatum(Id("Coins"), d);
    EXPECT_EQ(d.AsInt(), 10);
    EXPECT_FLOAT_EQ(boss->GetComponent<VAnimComponent>()->FindSequence(Id("AttackHigh"))->Rate, 1.0f);
    EXPECT_EQ(Fake<ContactDouble>(boss)->Get("Disabled"), "");
    EXPECT_EQ(game->GetEntities().count, 0u);
    EXPECT_EQ(Fake<FlyingDouble>(bat)->Get("Flying"), "");
    VArray<VSynthTunePlay> tunes;
    voice->GetTunes(tunes);
    for (const VSynthTunePlay& tune : tunes)
    {
        EXPECT_NE(tune.kind, 2);
    }
    game->SetMultiSynth(nullptr);

    // The same for the conditions' own list.
    SalableInfo()["Equippable"] = {"Sword"};
    SalableInfo()["Salable"] = {"Potion"};
    const Case conditions[] = {
        {"whatever Self Potion x", "hasinv Self", hero, nullptr},
        {"whatever Self Bomb x", "hasnoinv Self", hero, nullptr},
        {"whatever Sword x x", "isequippable", hero, nullptr},
        {"whatever Potion x x", "issalable", hero, nullptr},
        {"whatever Self x x", "onscreen", bat, nullptr},
    };
    for (const Case& c : conditions)
    {
        // The result of the earlier condition is dropped, as it runs just to fill the list. The
        // hero holds a potion and no bomb, so a stale Potion would satisfy hasinv and a stale Bomb
        // would satisfy hasnoinv.
        Holds(c.earlier, c.self, c.other);
        EXPECT_FALSE(Holds(c.line, c.self, c.other)) << c.line;
    }
}
