// Script targets, command words and conditions against a small world: a
// hero (Coins 4, Name Bob, tag hero) and a goblin (Coins 9, tag goblin).
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptTargets.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VRenderableComponent.h"
#include "renderer/VRenderableInterface.h"

using namespace entitytest;

namespace
{
// Each test gets a newly spawned hero and goblin and drives the script code with text. Run sends a
// command line and Holds a condition, both with self as the context and other as the other. In
// every such line "Self" therefore means the hero and "Other" the goblin. Tests then read the
// result from the components, or from the notes that scripts leave behind.
class ScriptWordsTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        hero = SpawnEntity<VEntity>(Id("scripthero.vdd"));
        goblin = SpawnEntity<VEntity>(Id("scriptgoblin.vdd"));
        // A fatal failure here leaves SetUp at once and the test body is skipped, so the
        // dereferences below never meet a null entity.
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(goblin, nullptr);
        // self is the handle of a component while other is the handle of an entity. Target lookup
        // has to accept both kinds, and a test that compares a recorded context with self is
        // comparing component handles.
        self = hero->GetComponent<VDataComponent>()->GetHandle(); // a component, as messages give
        other = goblin->GetHandle();
    }

    void Run(const char* line) { ExecuteScriptCommand(VString(line), self, other); }
    bool Holds(const char* text) { return EvaluateScriptCondition(VString(text), self, other); }

    // The answer of GetDatum is dropped, so this cannot tell a missing datum from one with default
    // contents. Tests that care about presence ask HasDatum instead.
    VDatum HeroDatum(const char* name)
    {
        VDatum d;
        hero->GetComponent<VDataComponent>()->GetDatum(Id(name), d);
        return d;
    }

    VDataComponent* HeroData() { return hero->GetComponent<VDataComponent>(); }

    VEntity* hero = nullptr;
    VEntity* goblin = nullptr;
    Handle self;
    Handle other;
};

// --- targets ---

TEST_F(ScriptWordsTest, TargetWordsIgnoreCase)
{
    // "Context" is a second word for the same target as "Self". The expected result is the entity,
    // although self is a component's handle.
    for (const char* word : {"Self", "self", "SELF", "Context"})
    {
        EXPECT_EQ(ResolveTarget(Id(word), self, other), hero) << word;
    }
    EXPECT_EQ(ResolveTarget(Id("other"), self, other), goblin);
    // With both handles empty no target word or datum can answer, which leaves the tag as the only
    // way to reach the hero.
    EXPECT_EQ(ResolveTarget(Id("hero"), Handle(), Handle()), hero); // by tag
    EXPECT_EQ(ResolveTarget(Id("nobody-has-this"), self, other), nullptr);
}

TEST_F(ScriptWordsTest, EnemyAndFriendLetAnOtherWithoutAllegianceThrough)
{
    // The three words pick the other. When the other is empty the answer is null and does not fall
    // back to the context.
    for (const char* word : {"Enemy", "Friend", "Friendly"})
    {
        EXPECT_EQ(ResolveTarget(Id(word), self, other), goblin) << word;
        EXPECT_EQ(ResolveTarget(Id(word), self, Handle()), nullptr) << word;
    }
}

TEST_F(ScriptWordsTest, PlayerIsTheGamesPlayer)
{
    // The three states are checked in order: no game at all, a game whose player handle is empty,
    // and a game with a player. The first two have to give null, because scripts may run before a
    // player exists.
    EXPECT_EQ(ResolveTarget(Id("Player"), self, other), nullptr); // no game
    RecordingGame& game = UseGame();
    EXPECT_EQ(ResolveTarget(Id("Player"), self, other), nullptr); // no player yet
    game.player = goblin->GetHandle();
    EXPECT_EQ(ResolveTarget(Id("player"), self, other), goblin);
    EXPECT_EQ(ResolveTarget(Id("World"), self, other), nullptr);
}

// Three things answer to "goblin" here: the hero's Int datum, the goblin's Handle datum pointing
// at third, and the goblin's own tag. Finding the Int ends the datum search, although an Int names
// no entity, and the lookup goes on to the tags. Because third is a second hero without that tag,
// the returned pointer shows which path was taken.
TEST_F(ScriptWordsTest, AnIntDatumOfTheContextResolvesByTagOnly)
{
    // The context's Int "goblin" hides the other's Handle datum of that name.
    VEntity* third = SpawnEntity<VEntity>(Id("scripthero.vdd"));
    HeroData()->AddDatum(Id("goblin"));
    HeroData()->SetDatum(Id("goblin"), VDatum(1));
    VDataComponent* otherData = goblin->GetComponent<VDataComponent>();
    otherData->AddDatum(Id("goblin"));
    otherData->SetDatum(Id("goblin"), VDatum(third->GetHandle()));
    EXPECT_EQ(ResolveTarget(Id("goblin"), self, other), goblin);
    // Without the context's datum the other's Handle datum answers.
    HeroData()->ClearDatums();
    EXPECT_EQ(ResolveTarget(Id("goblin"), self, other), third);
}

// Two datums hold the same handle, but only "goblin" is also a tag. While the entity lives, "Pet"
// resolves through its datum. Once it is destroyed, "goblin" is found by tag and "Pet" has nothing
// left to match.
TEST_F(ScriptWordsTest, ADeadHandleDatumFallsThroughToTheTags)
{
    VEntity* gone = SpawnEntity<VEntity>(Id("empty.vdd"));
    HeroData()->AddDatum(Id("goblin"));
    HeroData()->SetDatum(Id("goblin"), VDatum(gone->GetHandle()));
    HeroData()->AddDatum(Id("Pet"));
    HeroData()->SetDatum(Id("Pet"), VDatum(gone->GetHandle()));
    EXPECT_EQ(ResolveTarget(Id("Pet"), self, other), gone);
    DestroyEntity(gone);
    EXPECT_EQ(ResolveTarget(Id("goblin"), self, other), goblin);
    EXPECT_EQ(ResolveTarget(Id("Pet"), self, other), nullptr);
}

// --- commands ---

TEST_F(ScriptWordsTest, TheEngineKnowsFortyNineWords)
{
    // These counts are fixed on purpose: adding or removing a word means changing the number here
    // as well.
    EXPECT_EQ(GetCommandWordCount(), 49);
    EXPECT_EQ(GetConditionWordCount(), 8);
    VArray<VString> tokens;
    const HashedString add = Id("ADD");
    // The return value says whether the word is known, not whether anything was done. The empty
    // token list keeps the command from acting.
    EXPECT_TRUE(DispatchEngineCommand(&add, tokens, self, other)); // known, though too short to act
    const HashedString unknown = Id("dance");
    EXPECT_FALSE(DispatchEngineCommand(&unknown, tokens, self, other));
    EXPECT_TRUE(DispatchEntityCommand(&add, tokens, self, other));
}

TEST_F(ScriptWordsTest, DataWordsChangeTheTargetsDatums)
{
    Run("ADD Self Coins 1");
    EXPECT_EQ(HeroDatum("Coins").value.Int, 5);
    // From 5 the three lines give 6, then 8, then 5 again, with the words and names in mixed case.
    Run("add Self Coins 1");
    Run("inc self coins 2");
    Run("sub Self Coins 3");
    EXPECT_EQ(HeroDatum("Coins").value.Int, 5);
    Run("mul Self Coins Coins"); // the value is the context's own datum
    EXPECT_EQ(HeroDatum("Coins").value.Int, 25);
    // Division by zero leaves the 25 as it is. The next line divides as integers, so 25 / 2 gives
    // 12.
    Run("div Self Coins 0");
    Run("div Self Coins 2");
    EXPECT_EQ(HeroDatum("Coins").value.Int, 12);
    // min keeps the smaller of 12 and 10, and max then keeps 10 over -3.
    Run("min Self Coins 10");
    Run("max Self Coins -3");
    EXPECT_EQ(HeroDatum("Coins").value.Int, 10);
    // The goblin starts at 9, so it ends at 10. It is read directly because HeroDatum looks only
    // at the hero.
    Run("add goblin Coins 1"); // a tag names the target
    VDatum d;
    goblin->GetComponent<VDataComponent>()->GetDatum(Id("Coins"), d);
    EXPECT_EQ(d.value.Int, 10);
}

// Arithmetic on a missing datum creates nothing. set creates the datum with the type of its value
// and overwrites, while init writes only when the name is absent: Gems stays 1 after "init Self
// Gems 5", but Keys becomes 5.
TEST_F(ScriptWordsTest, SetAndInitCreateWhatArithmeticLeavesAlone)
{
    Run("add Self Gems 1");
    EXPECT_FALSE(HeroData()->HasDatum(Id("Gems")));
    Run("set Self Gems 1");
    EXPECT_EQ(HeroDatum("Gems").type, VDatum::kInt);
    EXPECT_EQ(HeroDatum("Gems").value.Int, 1);
    Run("init Self Gems 5");
    EXPECT_EQ(HeroDatum("Gems").value.Int, 1);
    Run("init Self Keys 5");
    EXPECT_EQ(HeroDatum("Keys").value.Int, 5);
    // The quotes keep the two words together as one value and are not stored with it.
    Run("set Self Title 'Sir Bob'");
    EXPECT_EQ(HeroDatum("Title").type, VDatum::kString);
    EXPECT_EQ(HeroDatum("Title").value.String, "Sir Bob");
    Run("cs Self Ratio 0.5");
    EXPECT_FLOAT_EQ(HeroDatum("Ratio").value.Float, 0.5f);
    Run("set Self Foe Other"); // a target word is a Handle
    EXPECT_EQ(HeroDatum("Foe").value.Ref.Resolve(), goblin);
    // clear removes every datum of the target, so it has to come after all the checks above.
    Run("clear Self");
    EXPECT_TRUE(HeroData()->Datums.IsEmpty());
}

// Each line lacks a token it needs or names a target that does not exist. The hero is never reset
// between lines, so Coins must still be 4 after every one of them.
TEST_F(ScriptWordsTest, AShortLineDoesNothing)
{
    for (const char* line : {"add Self Coins", "add Self", "add", "set Self Coins", "div Self", "clear",
                             "delete", "run Self", "add Nobody Coins 1"})
    {
        Run(line);
        EXPECT_EQ(HeroDatum("Coins").value.Int, 4) << line;
    }
    // A bare "delete" must not fall back to the context, and "run Self" without a function name
    // must leave no note.
    EXPECT_FALSE(hero->GetComponent<VDeleteComponent>()->Dead);
    EXPECT_TRUE(NoteTexts().empty());
}

TEST_F(ScriptWordsTest, DeleteIsPermanentOnlyWithThePermPrefix)
{
    Run("delete Other");
    VDeleteComponent* d = goblin->GetComponent<VDeleteComponent>();
    EXPECT_TRUE(d->Dead);
    EXPECT_FALSE(d->Permanent);
    // The last word only has to begin with "perm", in any case. "per" below is too short, so that
    // delete is an ordinary one.
    Run("delete Self PERMANENTLY");
    EXPECT_TRUE(hero->GetComponent<VDeleteComponent>()->IsPermanentlyDead());
    Run("delete Other per");
    EXPECT_FALSE(d->Permanent);
}

// When the target is another entity it becomes the context and the caller becomes its other, so
// the two handles trade places. When the target is the context's own entity the handles pass
// through unchanged, which is why the second note carries the component handle self and not the
// hero's entity handle.
TEST_F(ScriptWordsTest, RunCallsTheTargetsFunctionAsItsOwnContext)
{
    Run("run Other greet");
    ASSERT_EQ(NoteTexts(), (std::vector<std::string>{"goblin-greeted"}));
    EXPECT_EQ(Notes()[0].context, goblin->GetHandle());
    EXPECT_EQ(Notes()[0].other, self);
    Run("runfunction Self Greet");
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_EQ(Notes()[1].text, "hero-greeted");
    EXPECT_EQ(Notes()[1].context, self); // the same entity: the command's own handles
    EXPECT_EQ(Notes()[1].other, other);
    // An unknown function name is ignored, so the number of notes stays at 2.
    Run("runscript Self NoSuchFunction");
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(ScriptWordsTest, RenderShowsAndHidesTheTargetsRenderables)
{
    VRenderableComponent* render = goblin->GetOrAddComponent<VRenderableComponent>();
    auto* body = new VRenderableInterface();
    render->Renderables.Set(Id("Body"), body);
    struct Case
    {
        const char* line;
        bool shown;
    };
    // The rows run in order on one component, so each expected value is the state left after that
    // line. A row that does nothing repeats the value before it: "render Nobody disable" leaves
    // the goblin shown, and the last row leaves it hidden.
    const Case cases[] = {
        {"render Other disable", false}, {"render Other blink", false},   {"RENDER other ENABLE", true},
        {"render Other", true},          {"render Nobody disable", true}, {"render goblin disable", false},
        {"render Self enable", false}, // the hero has no renderable component
    };
    for (const Case& c : cases)
    {
        Run(c.line);
        // The component's own flag and the renderable it holds must change together.
        EXPECT_EQ(render->bPreservedVis, c.shown) << c.line;
        EXPECT_EQ(body->visible, c.shown) << c.line;
    }
}

// The hero lacks the components these words work on. The main demand is that every line returns
// normally. The two checks at the end make sure that no word, "kill" included, touched the datums
// or marked the hero dead.
TEST_F(ScriptWordsTest, WordsOnATargetWithoutTheirComponentsDoNothing)
{
    const char* lines[] = {"damage Self 3",
                           "damage Self",
                           "heal Self full",
                           "heal Self",
                           "healcap Self 1 full",
                           "setmaxhealth Self 5",
                           "pickup",
                           "initdialog",
                           "spawn Self",
                           "spawner Self enable",
                           "rest",
                           "timer Self start Blink",
                           "anim Self play Walk",
                           "render Self disable",
                           "collision Self disable",
                           "frob Self enable",
                           "initphysics Self",
                           "zeromovement",
                           "checkpoint Self",
                           "rejump",
                           "setpal Red override",
                           "setsubpal Red",
                           "ai Self walk forward 2 10",
                           "trycollect",
                           "suppressphysics true",
                           "setphysconsts Self Fast",
                           "setidleanim Self Idle",
                           "sethurtanim Self Ouch",
                           "setallegiance Self Enemy",
                           "face LEFT",
                           "face Player",
                           "runfunctiononattachments Open",
                           "kill Self",
                           "checkach Anything",
                           "unlockach Medal",
                           "unlockach"};
    for (const char* line : lines)
    {
        Run(line);
    }
    EXPECT_EQ(HeroDatum("Coins").value.Int, 4);
    EXPECT_FALSE(hero->GetComponent<VDeleteComponent>()->Dead);
}

// --- conditions ---

TEST_F(ScriptWordsTest, ComparisonsUseTheWordOperators)
{
    EXPECT_TRUE(Holds("Coins gt 3"));
    // Only the word operators are understood. The symbol makes the condition false even though 4
    // is greater than 3.
    EXPECT_FALSE(Holds("Coins > 3"));
    EXPECT_FALSE(Holds("Coins gt 4"));
    EXPECT_TRUE(Holds("Coins GE 4"));
    EXPECT_TRUE(Holds("Coins ne 5"));
    // With Coins at the Int 3, comparisons against Float text still work: 3 equals 3.0 and does
    // not exceed 3.4.
    HeroData()->SetDatum(Id("Coins"), VDatum(3));
    EXPECT_TRUE(Holds("Coins eq 3.0"));
    EXPECT_TRUE(Holds("Coins le 3.4"));
    EXPECT_TRUE(Holds("Loot gt 2")); // the other's datum; 2 becomes the Float 2.0
    // Strings are compared without regard to case, so the hero's Bob equals both bob and BOB, and
    // ne is false for the latter.
    EXPECT_TRUE(Holds("Name eq bob"));
    EXPECT_FALSE(Holds("Name ne BOB"));
    EXPECT_TRUE(Holds("Self eq Self"));
    EXPECT_TRUE(Holds("Self ne Other"));
    // An incomplete or blank condition is false. A lone datum name is not treated as a truth
    // value, even when the datum is not zero.
    EXPECT_FALSE(Holds("Coins gt"));
    EXPECT_FALSE(Holds("Coins"));
    EXPECT_FALSE(Holds(""));
    EXPECT_FALSE(Holds("   "));
}

TEST_F(ScriptWordsTest, ValuesFollowTheirRulesInOrder)
{
    struct Case
    {
        const char* token;
        int32_t type;
    };
    // The order of the rules shows in the odd rows. A lone "-" already counts as an Int, while
    // ".5" falls through to a String. "goblin" becomes a Handle by tag, "Coins" comes from the
    // context and "Loot" from the other. A word that nothing recognises stays a String.
    const Case cases[] = {
        {"12", VDatum::kInt},          {"-3", VDatum::kInt},          {"-", VDatum::kInt},
        {"4.5", VDatum::kFloat},       {"0x1f", VDatum::kInt},        {".5", VDatum::kString},
        {"'quoted'", VDatum::kString}, {"TRUE", VDatum::kBool},       {"false", VDatum::kBool},
        {"Self", VDatum::kHandle},     {"goblin", VDatum::kHandle},   {"Coins", VDatum::kInt},
        {"Loot", VDatum::kFloat},      {"Misspelt", VDatum::kString}, {"playerxprox", VDatum::kNone},
        {"disttowall", VDatum::kNone},
    };
    for (const Case& c : cases)
    {
        // A new datum for each token keeps the type left by one row from passing as the result of
        // the next.
        VDatum out;
        EvaluateCondition(self, other, VString(c.token), out);
        EXPECT_EQ(out.type, c.type) << c.token;
    }
    VDatum out;
    // The prefix is not read as hexadecimal: the value is 0, where hexadecimal would give 31.
    EXPECT_EQ(EvaluateToDatum(out, self, other, VString("0x1f")).value.Int, 0);
    EXPECT_EQ(EvaluateToDatum(out, self, other, VString("'quoted'")).value.String, "quoted");
    EXPECT_EQ(EvaluateToDatum(out, self, other, VString("Misspelt")).value.String, "Misspelt");
    // A datum named Self is never read: the target word wins.
    HeroData()->AddDatum(Id("Self"));
    HeroData()->SetDatum(Id("Self"), VDatum(9));
    EXPECT_EQ(EvaluateToDatum(out, self, other, VString("Self")).type, VDatum::kHandle);
    // These words yield no value here, and a comparison with no value is false whatever the
    // operator, even for "lt 64" or "eq 0".
    EXPECT_FALSE(Holds("playerxprox lt 64"));
    EXPECT_FALSE(Holds("disttowall eq 0"));
}

// Neither the hero nor the goblin has a Score. Until a game names the player, the word is just the
// String "Score" and does not equal 70. The goblin's Coins is 9, so the last line also shows that
// the context is asked before the other.
TEST_F(ScriptWordsTest, ThePlayersDatumsAreAskedLast)
{
    VEntity* player = SpawnEntity<VEntity>(Id("scripthero.vdd"));
    VDataComponent* data = player->GetComponent<VDataComponent>();
    data->AddDatum(Id("Score"));
    data->SetDatum(Id("Score"), VDatum(70));
    EXPECT_FALSE(Holds("Score eq 70"));
    UseGame().player = player->GetHandle();
    EXPECT_TRUE(Holds("Score eq 70"));
    EXPECT_TRUE(Holds("Coins eq 4")); // the context's own first
}

// All eight words counted by GetConditionWordCount appear in this test. A known word with too few
// tokens is false, and foundtarget and hastag find their entity by target word or tag as commands
// do.
TEST_F(ScriptWordsTest, TheEnginesConditionWords)
{
    EXPECT_TRUE(Holds("data Coins gt 3"));
    EXPECT_FALSE(Holds("data Coins gt 4"));
    EXPECT_FALSE(Holds("data Coins gt"));
    EXPECT_FALSE(Holds("data"));
    EXPECT_TRUE(Holds("foundtarget hero"));
    EXPECT_TRUE(Holds("FoundTarget Other"));
    EXPECT_FALSE(Holds("foundtarget villain"));
    EXPECT_FALSE(Holds("foundtarget"));
    EXPECT_TRUE(Holds("hastag Self hero"));
    EXPECT_TRUE(Holds("hastag goblin GOBLIN"));
    EXPECT_FALSE(Holds("hastag Self goblin"));
    EXPECT_FALSE(Holds("hastag Self"));
    EXPECT_FALSE(Holds("roll Self Loot"));     // three tokens
    EXPECT_FALSE(Holds("roll Self Loot 1.0")); // no random-number component
    for (const char* word : {"canspawn", "canmove", "facingplayer", "grounded"})
    {
        EXPECT_FALSE(Holds(word)) << word;
    }
    // result starts out true so that a write by an unknown word would show. The return value tells
    // whether the word was known, and result carries the answer: "data" without tokens returns
    // true but sets result to false.
    bool result = true;
    const HashedString word = Id("nothing-known");
    VArray<VString> tokens;
    EXPECT_FALSE(DispatchEngineCondition(&result, &word, tokens, self, other));
    EXPECT_TRUE(result);
    const HashedString data = Id("data");
    EXPECT_TRUE(EvaluateEntityCondition(&result, &data, tokens, self, other));
    EXPECT_FALSE(result);
}

// The draw acts as a fraction of the 32-bit range, and the chance must be strictly greater.
// 0x80000000 is 0.5 and fails against 0.5, while 0x7FFFFF00 is about 0.49999994 and passes. A
// chance of 0 never succeeds, not even on a draw of 0.
TEST(RollTest, AChanceBeatsTheDrawRoundedToAFloat)
{
    EXPECT_TRUE(RollChance(0u, 1.0f));
    EXPECT_TRUE(RollChance(0x80000000u, 1.0f));
    EXPECT_FALSE(RollChance(0xFFFFFFFFu, 1.0f)); // rounds to 1.0
    EXPECT_FALSE(RollChance(0u, 0.0f));
    EXPECT_FALSE(RollChance(0x80000000u, 0.5f));
    EXPECT_TRUE(RollChance(0x7FFFFF00u, 0.5f));
}

// Builds a leaf of a condition tree, with the condition's text stored under "Text".
EZNode Expression(const char* text)
{
    EZNode node;
    node.SetName(Id("Expression"));
    node.SetText(Id("Text"), text);
    return node;
}

// Nests the children as node, Condition, Combination, with the logic word on the innermost of the
// three. The outer node is left unnamed so that a caller can name it "Expression" and use it as a
// child of another combination.
EZNode Combination(const char* logic, std::initializer_list<EZNode> children)
{
    EZNode condition;
    condition.SetName(Id("Condition"));
    EZNode combination;
    combination.SetName(Id("Combination"));
    combination.SetText(Id("Logic"), logic);
    for (const EZNode& child : children)
    {
        combination.AddChild(child);
    }
    condition.AddChild(combination);
    EZNode node;
    node.AddChild(condition);
    return node;
}

TEST_F(ScriptWordsTest, ConditionNodesCombine)
{
    EXPECT_TRUE(EvaluateConditionNode(Combination("and", {Expression("truth"), Expression("Coins eq 4")}),
                                      self, other));
    EXPECT_FALSE(
        EvaluateConditionNode(Combination("AND", {Expression("truth"), Expression("falsity")}), self, other));
    EXPECT_TRUE(
        EvaluateConditionNode(Combination("Or", {Expression("falsity"), Expression("truth")}), self, other));
    // Without children, AND holds because nothing contradicts it and OR fails because nothing
    // supports it. An unknown logic word is false even when its child is true.
    EXPECT_TRUE(EvaluateConditionNode(Combination("AND", {}), self, other));
    EXPECT_FALSE(EvaluateConditionNode(Combination("OR", {}), self, other));
    EXPECT_FALSE(EvaluateConditionNode(Combination("XOR", {Expression("truth")}), self, other));
    // A nested combination is an Expression child holding a Condition.
    EZNode nested = Combination("or", {Expression("falsity"), Expression("truth")});
    // The new name is what makes this node count as a child expression. It has no Text of its own,
    // so its value comes from the Condition inside it.
    nested.SetName(Id("Expression"));
    EXPECT_TRUE(EvaluateConditionNode(Combination("and", {Expression("truth"), nested}), self, other));
    EZNode bare;
    bare.SetName(Id("Expression"));
    EZNode condition;
    condition.SetName(Id("Condition"));
    condition.AddChild(bare);
    EZNode node;
    node.AddChild(condition);
    EXPECT_FALSE(EvaluateConditionNode(node, self, other)); // an Expression without Text
    EXPECT_FALSE(EvaluateConditionNode(EZNode(), self, other));
}
} // namespace
