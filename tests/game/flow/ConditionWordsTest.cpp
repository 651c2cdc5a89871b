// The condition words and the damage hook.
#include "FlowTestSupport.h"

#include "behaviours/DamageEvent.h"
#include "behaviours/VAnimComponent.h"
#include "behaviours/VHealthComponent.h"
#include "game/flow/GameConditionWords.h"
#include "physics/VSpatialComponent.h"

using namespace flowtest;

namespace
{
// The array is looped over by the dispatch test, which also holds its length against kWordCount,
// so a word added to the game fails there until it is listed here too.
const char* const kWords[] = {"whatever",     "secret",         "onscreen",        "offscreen",
                              "isequippable", "issalable",      "hasinv",          "hasinventory",
                              "hasnoinv",     "hasnoinventory", "haseventlock",    "needshealing",
                              "dead",         "stunned",        "hasprimaryweapon"};

// Two helpers prepare what the words look at: a frame for an entity's animation and a position for
// its spatial component. The tests then ask a condition line through Holds or go to the dispatch
// directly.
class ConditionWordsTest : public FlowTest
{
protected:
    // The sequence's frames are cut from the sprite's sheet, which these
    // tests do not draw: the frame is given here as the sheet would give it.
    static void GiveFrame(VEntity* entity, const char* sequence, float width, float height, float offsetX)
    {
        // ASSERT in a helper returns from the helper alone, so a test whose sequence is missing is
        // marked failed but still runs on to its cases.
        AnimSequence* s = entity->GetComponent<VAnimComponent>()->FindSequence(Id(sequence));
        ASSERT_NE(s, nullptr);
        auto* frame = new AnimFrame();
        frame->SpSclX = width;
        frame->SpSclY = height;
        frame->SpOffX = offsetX;
        s->Frames.Add(frame);
        // Weight and playing state are set by hand along with the frame, and the last assertion
        // confirms that the component now reports a current frame. Without one, the on-screen
        // cases would not be measuring a sprite.
        s->TotalWeight = 1.0f;
        s->bPlaying = true;
        ASSERT_NE(entity->GetComponent<VAnimComponent>()->GetCurrentFrame(), nullptr);
    }

    void Place(VEntity* entity, float x, float y) { SpatialOf(entity)->Current.position = VVec3(x, y, 0.0f); }
};
} // namespace

TEST_F(ConditionWordsTest, TheDispatchKnowsTheFifteenWordsAndLeavesOthersAlone)
{
    // The array is divided by its element size to get the count, and this is fatal because the
    // loops below mean little with an incomplete list.
    ASSERT_EQ(sizeof kWords / sizeof kWords[0], static_cast<size_t>(GameConditionWords::kWordCount));
    EXPECT_EQ(GameConditionWords::GetWordCount(), GameConditionWords::kWordCount);
    const VArray<VString> tokens;
    for (const char* word : kWords)
    {
        // The id is made from the upper-case spelling of a word listed in lower case, so the
        // dispatch has to match without regard to case. The cast to unsigned char is needed
        // because toupper is undefined for negative char values.
        std::string upper = word;
        for (char& c : upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const HashedString id = Id(upper.c_str());
        // Starting from true shows that a known word really writes its answer: with no tokens and
        // empty handles, fourteen of the words must turn it to false.
        bool result = true;
        EXPECT_TRUE(GameConditionWords::Dispatch(&result, &id, tokens, Handle(), Handle())) << word;
        // Nothing to test against: false, except offscreen.
        EXPECT_EQ(result, std::string(word) == "offscreen") << word;
    }
    // An unknown word has to return false and leave the result as it was, so a caller can tell
    // "not mine" from "does not hold". "onscreens" makes sure a known word is not accepted as a
    // mere prefix.
    for (const char* word : {"roll", "eq", "alive", "onscreens", ""})
    {
        const HashedString id = Id(word);
        bool result = true;
        EXPECT_FALSE(GameConditionWords::Dispatch(&result, &id, tokens, Handle(), Handle())) << word;
        EXPECT_TRUE(result) << word;
    }
}

// An entity counts as off screen when its sprite and its box are both outside the view; either one
// reaching in keeps it on.
TEST_F(ConditionWordsTest, OnScreenNeedsBothSpriteAndBoxOutsideTheView)
{
    VEntity* sprite = Spawn("flow_sprite");
    VEntity* bat = Spawn("flow_bat"); // a box, no animation
    VEntity* banner = Spawn("flow_banner");
    GiveFrame(sprite, "Idle", 16.0f, 16.0f, 0.0f);
    GiveFrame(banner, "Wave", 64.0f, 16.0f, 20.0f);
    struct Case
    {
        const char* what;
        VEntity* entity;
        float x;
        float y;
        const char* line;
        bool on;
    };
    // The view: x -128..128, y -104..104 around the camera at the origin;
    // the sprite is 16 wide and high, the box 24.
    const Case cases[] = {
        {"centre", sprite, 0.0f, 0.0f, "onscreen Self", true},
        {"sprite off, box overlapping", sprite, 138.0f, 0.0f, "onscreen Self", true},
        {"both just off", sprite, 141.0f, 0.0f, "onscreen Self", false},
        {"both off below", sprite, 0.0f, 117.0f, "onscreen Self", false},
        {"both off left", sprite, -141.0f, 0.0f, "onscreen Self", false},
        {"within a margin of 16", sprite, 156.0f, 0.0f, "onscreen Self 16", true},
        {"beyond a margin of 16", sprite, 157.0f, 0.0f, "onscreen Self 16", false},
        {"offscreen is the negation", sprite, 141.0f, 0.0f, "offscreen Self", true},
        {"box off, wide sprite drawn right still on", banner, -170.0f, 0.0f, "onscreen Self", true},
        {"box off, sprite drawn away", banner, 133.0f, 0.0f, "onscreen Self", true},
        {"box and shifted sprite off", banner, 150.0f, 0.0f, "onscreen Self", false},
        {"no animation: always on", bat, 5000.0f, -5000.0f, "onscreen Self", true},
        {"no argument", sprite, 0.0f, 0.0f, "onscreen", false},
        {"no argument, off", sprite, 0.0f, 0.0f, "offscreen", true},
        {"no target", sprite, 0.0f, 0.0f, "onscreen Nobody", false},
    };
    for (const Case& c : cases)
    {
        // The cases share entities, so the position is written before every check and no case
        // relies on where an earlier one left the sprite.
        Place(c.entity, c.x, c.y);
        EXPECT_EQ(Holds(c.line, c.entity), c.on) << c.what;
    }
    // The view follows the camera.
    game->camera.eye = VVec3(300.0f, 0.0f, 0.0f);
    // With the eye at x 300 the view runs from 172 to 428, so the sprite is on at 300 and off at
    // the origin, the reverse of what a fixed view would give.
    Place(sprite, 300.0f, 0.0f);
    EXPECT_TRUE(Holds("onscreen Self", sprite));
    Place(sprite, 0.0f, 0.0f);
    EXPECT_FALSE(Holds("onscreen Self", sprite));
    // No game camera: false.
    game->SetWorldCamera(nullptr);
    EXPECT_FALSE(Holds("onscreen Self", sprite));
}

TEST_F(ConditionWordsTest, WordsAboutTheWorldItemsAndHealth)
{
    VEntity* hero = SpawnPlayer("flow_hero");
    VEntity* vendor = Spawn("flow_vendor");
    VEntity* bat = Spawn("flow_bat");
    VEntity* boss = Spawn("flow_boss");
    // The item lists are filled before the scripts run, because the vendor's notes depend on them.
    SalableInfo()["Equippable"] = {"Sword"};
    SalableInfo()["Salable"] = {"Potion"};
    // The notes of the three scripts collect in one list, which is compared whole and in order;
    // swapping these calls or adding a note to a script changes the expected list.
    Call(hero, "Checks");
    Call(vendor, "Goods");
    Call(bat, "Where");
    const std::vector<std::string> expected = {"needs-healing",    "armed",
                                               "has-potion",       "has-potion-any-case",
                                               "no-bomb",          "not-without-potion",
                                               "sword-equippable", "potion-salable",
                                               "whatever-false",   "on",
                                               "not-stunned",      "alive"};
    EXPECT_EQ(Notes(), expected);

    struct Case
    {
        const char* line;
        VEntity* self;
        bool holds;
    };
    // These rows hold the answers for missing pieces. hasnoinv is not the plain opposite of
    // hasinv: an entity without equipment, or a line without an item, makes both false.
    const Case cases[] = {
        {"hasinv Self Potion", bat, false},   // no equipment
        {"hasnoinv Self Potion", bat, false}, // no equipment either
        {"hasinv Self", hero, false},         // no item named
        {"hasnoinv Self", hero, false},
        {"isequippable", vendor, false},
        {"issalable", vendor, false},
        {"isequippable Shield", vendor, false},
        {"hasprimaryweapon Self", bat, false},
        {"hasprimaryweapon", hero, false},
        {"secret", boss, true},
        {"secret", hero, false},
        {"whatever Self 1 2", hero, false},
        {"haseventlock", boss, false}, // no world
        {"dead", bat, false},
        {"stunned", bat, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Holds(c.line, c.self), c.holds) << c.line;
    }
    // Setting a world is not enough for haseventlock; it stays false until the boss's script takes
    // the lock. The check before the call separates "no world" from "no lock".
    VEntity* world = Spawn("flow_world");
    game->SetWorldEntity(world);
    EXPECT_FALSE(Holds("haseventlock", boss));
    Call(boss, "Lock");
    EXPECT_TRUE(Holds("haseventlock", boss));
    // The equipment stays in place and just its Primary entry is emptied, so the word has to look
    // at the entry and not merely at the component.
    Fake<EquipmentDouble>(hero)->Set("Primary", "");
    EXPECT_FALSE(Holds("hasprimaryweapon Self", hero));
}

TEST_F(ConditionWordsTest, DeadAtNoHealthAndStunnedOnlyWhileStunTimeRemains)
{
    VEntity* bat = Spawn("flow_bat");
    VHealthComponent* health = bat->GetComponent<VHealthComponent>();
    ASSERT_NE(health, nullptr);
    struct Case
    {
        float health;
        float stun;
        bool dead;
        bool stunned;
    };
    // The limits are strict: health of 0 or less is dead while 0.01 is alive, and a stun time of 0
    // is over while 0.01 still counts.
    const Case cases[] = {{1.0f, 0.5f, false, true},
                          {0.0f, 0.0f, true, false},
                          {-1.0f, 0.0f, true, false},
                          {0.01f, 0.01f, false, true}};
    for (const Case& c : cases)
    {
        // The fields are written directly, so no damage handling comes between the value and the
        // word that reads it.
        health->Health = c.health;
        health->RemStunTime = c.stun;
        EXPECT_EQ(Holds("dead Self", bat), c.dead) << c.health;
        EXPECT_EQ(Holds("stunned Self", bat), c.stunned) << c.stun;
    }
    VEntity* hero = SpawnPlayer("flow_hero");
    VHealthComponent* mine = hero->GetComponent<VHealthComponent>();
    // needshealing is asked with the bat as self, yet it is the player's health that is filled up
    // here. Taking the player away must also give false rather than an error.
    mine->Health = mine->MaxHealth;
    EXPECT_FALSE(Holds("needshealing", bat));
    game->SetPlayerEntity(nullptr);
    EXPECT_FALSE(Holds("needshealing", bat));
}

