// Event bindings, message delivery, the hook lists and the deferred queue.
#include "EntityTestSupport.h"

#include "entities/ComponentMessages.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/ScriptCommands.h"
#include "entities/VDeleteComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VSaveMgr.h"

using namespace entitytest;

namespace
{

// Spawns an entity from "events.vdd", so the bindings under test come in through the normal load
// path. Both pointers belong to that entity and are fresh for each test.
class MessagesTest : public EntityTest
{
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        entity = SpawnEntity<VEntity>(Id("events.vdd"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(entity, nullptr);
        saver = entity->GetComponent<SaverComponent>();
        ASSERT_NE(saver, nullptr);
    }

    VEntity* entity = nullptr;
    SaverComponent* saver = nullptr;
};

TEST_F(MessagesTest, FiringDeliversTheBoundMessagesInOrder)
{
    struct Case
    {
        const char* event;
        std::vector<std::string> notes;
    } cases[] = {
        {"OnDied", {"died-one", "died-two"}},        // two elements, one name
        {"ONDAMAGED", {"damaged"}},                  // names ignore case
        {"OnSet", {"after-set"}},                    // "Set" is ignored, delivery goes on
        {"OnDefer", {"now"}},                        // "Defer" yes is no deferral
        {"OnQuery", {"inner-false", "second-true"}}, // nested query, both "True" branches
        {"OnOther", {}},                             // bound on another component
        {"OnNothing", {}},
    };
    for (const Case& c : cases)
    {
        // The notes are one shared list, so each case has to start from an empty one.
        Notes().clear();
        FireComponentEvent(saver, Id(c.event), saver->GetHandle(), entity->GetHandle());
        EXPECT_EQ(NoteTexts(), c.notes) << c.event;
    }
    // Fires once more to look at the handles instead of the texts: the context and the other
    // entity must reach the command unchanged and in this order.
    Notes().clear();
    FireComponentEvent(saver, Id("OnDied"), saver->GetHandle(), entity->GetHandle());
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_EQ(Notes()[0].context, saver->GetHandle());
    EXPECT_EQ(Notes()[0].other, entity->GetHandle());
    // The same event name gave nothing on the saver above. Bindings belong to the component that
    // loaded them, not to the entity as a whole.
    FireComponentEvent(entity->GetComponent<VDeleteComponent>(), Id("OnOther"), Handle(), Handle());
    EXPECT_EQ(Notes().back().text, "other");
}

TEST_F(MessagesTest, DeferredActionsRunAtTheEndOfTheStep)
{
    FireComponentEvent(saver, Id("OnDefer"), saver->GetHandle(), Handle());
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"now"}));
    // Firing ran "now" at once and left one entry waiting, which the next call drains.
    ASSERT_EQ(GetDeferredCommandQueue().count, 1u);
    RunDeferredScriptCommands();
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"now", "deferred"}));
    // The handles given at the time of firing travel with the queued text, so a late command still
    // knows its context.
    EXPECT_EQ(Notes().back().context, saver->GetHandle());
}

TEST_F(MessagesTest, HandleMessageAnswersOnlyActionAndQuery)
{
    // One empty message serves all cases and only its name changes. An action or query with
    // nothing in it still counts as handled, so the result speaks of the name and not of anything
    // having run.
    EZNode message;
    struct Case
    {
        const char* name;
        bool handled;
    } cases[] = {{"Action", true}, {"query", true}, {"Set", false}, {"Event", false}};
    for (const Case& c : cases)
    {
        message.SetName(Id(c.name));
        EXPECT_EQ(saver->HandleMessage(message, Handle(), Handle()), c.handled) << c.name;
    }
}

TEST_F(MessagesTest, BindingsAddUpAcrossLoadsAndSurviveTheSourceNode)
{
    VArray<VString> strings;
    {
        // The block destroys the node before the event fires, so a binding that pointed into it
        // instead of keeping a copy would be caught.
        EZNode node;
        EZNode& event = node.AddChild(EZNode());
        event.SetName(Id("Event"));
        // In lower case, yet it has to join the bindings already made for "OnDied".
        event.SetText(Id("Name"), "ondied");
        EZNode& action = event.AddChild(EZNode());
        action.SetName(Id("Action"));
        action.SetText(Id("Text"), "note died-three");
        saver->Load(node, strings, false);
    }
    saver->Load(EZNode::Null(), strings, true); // a restore adds nothing
    FireComponentEvent(saver, Id("OnDied"), Handle(), Handle());
    // The new binding comes after the two from the definition: a further load appends and replaces
    // nothing.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"died-one", "died-two", "died-three"}));
}

TEST(HookListTest, TheFirstHookThatKnowsAWordRunsIt)
{
    // The entity tests' own hooks stand second, after the engine's; here a
    // private pair shows the order on the real lists' protocol.
    static std::vector<std::string> calls;
    // A local struct with static functions, because the list stores plain function pointers and
    // these have to reach the static list of calls.
    struct Hooks
    {
        static bool First(const HashedString* word, const VArray<VString>&, Handle, Handle)
        {
            if (*word == Id("both"))
            {
                calls.push_back("first");
                return true;
            }
            return false;
        }
        // Knows both words. Had First's true not ended the walk, "both" would have left a "second"
        // entry as well.
        static bool Second(const HashedString* word, const VArray<VString>&, Handle, Handle)
        {
            if (*word == Id("both") || *word == Id("secondonly"))
            {
                calls.push_back("second");
                return true;
            }
            return false;
        }
    };
    // The lists keep their entries for the life of the program, so a repeated
    // run of this test registers nothing again.
    static const bool registered = []
    {
        CommandHandlerList::Register(nullptr); // skipped
        CommandHandlerList::Register(&Hooks::First);
        CommandHandlerList::Register(&Hooks::Second);
        return true;
    }();
    ASSERT_TRUE(registered);
    // The list is static too, so a repeated run would otherwise start with the calls of the
    // previous one.
    calls.clear();
    // Upper case with an argument: the word is matched without regard to case and the rest of the
    // line does not take part.
    ExecuteScriptCommand("BOTH x", Handle(), Handle());
    ExecuteScriptCommand("secondonly", Handle(), Handle());
    // A blank line and an empty one have no word to look up, so neither may reach a hook.
    ExecuteScriptCommand("  ", Handle(), Handle());
    ExecuteScriptCommand("", Handle(), Handle());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    const HashedString unknown = Id("nobody-knows");
    VArray<VString> tokens;
    EXPECT_FALSE(CommandHandlerList::Invoke(&unknown, tokens, Handle(), Handle()));
    // Starts as true, so that a list which cleared the result for an unknown word would be
    // noticed.
    bool result = true;
    EXPECT_FALSE(ConditionHandlerList::Invoke(&result, &unknown, tokens, Handle(), Handle()));
    EXPECT_TRUE(result); // untouched
}

class DeferredQueueTest : public EntityTest
{
};

TEST_F(DeferredQueueTest, TheStorageHalvesOneStepPerRun)
{
    // Eight entries fill the storage exactly, which gives the halving below a known start.
    for (int i = 0; i < 8; ++i)
    {
        QueueDeferredCommand("note n", Handle(), Handle());
    }
    VArray<DeferredCommand>& queue = GetDeferredCommandQueue();
    EXPECT_EQ(queue.capacity, 8u);
    // The capacity after each run. The first run already halves 8 to 4 although it had eight
    // commands to execute, and once the storage is gone a further run leaves it at 0.
    const uint32_t expected[] = {4, 2, 1, 0, 0};
    for (uint32_t capacity : expected)
    {
        RunDeferredScriptCommands();
        EXPECT_EQ(queue.count, 0u);
        EXPECT_EQ(queue.capacity, capacity);
    }
    // Still eight after five runs: a command is executed once and the later, empty runs repeat
    // nothing.
    EXPECT_EQ(Notes().size(), 8u);
}

TEST_F(DeferredQueueTest, CommandsDeferredWhileRunningRunInTheSamePass)
{
    // "spam" appends 64 entries, moving the storage under the running pass.
    QueueDeferredCommand("spam", Handle(), Handle());
    // Queued before "spam" has run, so it stands ahead of the 64 entries that "spam" appends. That
    // gives 1 + 64 = 65 notes, with this one first.
    QueueDeferredCommand("note last-before", Handle(), Handle());
    RunDeferredScriptCommands();
    ASSERT_EQ(Notes().size(), 65u);
    EXPECT_EQ(Notes()[0].text, "last-before");
    EXPECT_EQ(Notes()[64].text, "spammed");
    EXPECT_EQ(GetDeferredCommandQueue().count, 0u);
}

TEST_F(DeferredQueueTest, ACommandThatDefersItselfRunsOncePerPass)
{
    // A living entity, so that the context of the requeued entry can be compared after each pass.
    VEntity context;
    QueueDeferredCommand("redefer", context.GetHandle(), Handle());
    for (int pass = 1; pass <= 3; ++pass)
    {
        RunDeferredScriptCommands();
        // One more note per pass. If the entry a command queues for itself ran in the same pass,
        // the loop over the queue would not end.
        EXPECT_EQ(Notes().size(), static_cast<size_t>(pass));
        ASSERT_EQ(GetDeferredCommandQueue().count, 1u);
        EXPECT_EQ(GetDeferredCommandQueue()[0].context, context.GetHandle());
    }
}

TEST_F(DeferredQueueTest, TwoCommandsThatDeferEachOtherEndThePass)
{
    QueueDeferredCommand("ping", Handle(), Handle());
    RunDeferredScriptCommands();
    // "ping" queues "pong", which still runs in this pass and queues "ping" again. That one has
    // had its turn, so it waits in the queue and the pass ends after two commands.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"ping", "pong"}));
    ASSERT_EQ(GetDeferredCommandQueue().count, 1u);
    EXPECT_EQ(GetDeferredCommandQueue()[0].text, "ping");
}

TEST_F(DeferredQueueTest, CommandsWithGoneHandlesStillRun)
{
    // Filled from an entity that is destroyed at the end of the block, so the handle is not empty
    // but no longer resolves.
    Handle gone;
    {
        VEntity shortLived;
        gone = shortLived.GetHandle();
    }
    QueueDeferredCommand("note late", gone, gone);
    RunDeferredScriptCommands();
    ASSERT_EQ(Notes().size(), 1u);
    // The command ran and received the dead handle as it was. A command that uses its context must
    // therefore resolve it and expect null.
    EXPECT_EQ(Notes()[0].context.Resolve(), nullptr);
}

class ScriptComponentTest : public EntityTest
{
};

TEST_F(ScriptComponentTest, BlocksFollowTheRestoredFlag)
{
    VEntity* fresh = SpawnEntity<VEntity>(Id("scripted.vdd"));
    ASSERT_NE(fresh, nullptr);
    // A first spawn has no saved state, so the blocks for fresh entities run, the one for restored
    // entities stays out, and the "PostLoad" block comes last.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"onload", "fresh", "always", "post-fresh"}));
    ASSERT_EQ(Notes().size(), 4u);
    VScriptComponent* script = fresh->GetComponent<VScriptComponent>();
    // The "OnLoad" function runs with the script component as its context, while the blocks run
    // with the entity.
    EXPECT_EQ(Notes()[0].context, script->GetHandle());
    EXPECT_EQ(Notes()[1].context, fresh->GetHandle());
    EXPECT_EQ(Notes()[3].context, fresh->GetHandle());
    DestroyEntity(fresh); // leaves a record for GUID 0x40

    Notes().clear();
    VEntity spawner;
    // The same definition again: the record left by the destroyed entity makes this one a restored
    // entity. The spawner is passed to see where its handle arrives.
    VEntity* restored = SpawnEntity<VEntity>(Id("scripted.vdd"), spawner.GetHandle());
    ASSERT_NE(restored, nullptr);
    // "OnLoad" again during the restore; no "PostLoad" block is for restored entities.
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"onload", "onload", "restored", "always"}));
    // The spawner reaches the block as the other handle; the context place is taken by the entity
    // itself.
    EXPECT_EQ(Notes()[2].other, spawner.GetHandle());
}

TEST_F(ScriptComponentTest, EveryFunctionOfTheNameRunsInOrder)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("scripted.vdd"));
    ASSERT_NE(spawned, nullptr);
    VScriptComponent* script = spawned->GetComponent<VScriptComponent>();
    // Drops the notes of the spawn, so that only the functions called here are compared.
    Notes().clear();
    // The definition may hold several functions of one name. Both run, in the order they are
    // listed, and none hides the other.
    VScriptComponent::CallFunction(script, "open", spawned->GetHandle(), Handle());
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"open-one", "open-two"}));
    Notes().clear();
    // A name without a function and a call without a script component do nothing, so callers need
    // not check for either.
    VScriptComponent::CallFunction(script, "Missing", spawned->GetHandle(), Handle());
    VScriptComponent::CallFunction(nullptr, "open", spawned->GetHandle(), Handle());
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ScriptComponentTest, LoadKeepsTheChildrenOfBothNodes)
{
    VScriptComponent script;
    VArray<VString> strings;
    EZNode a;
    a.SetText(Id("Mode"), "one");
    // AddChild returns the child stored in the node, so the name is set on that one and not on the
    // temporary passed in.
    a.AddChild(EZNode()).SetName(Id("Function"));
    EZNode b;
    b.SetText(Id("Mode"), "two");
    b.AddChild(EZNode()).SetName(Id("Other"));
    script.Load(a, strings, false);
    script.Load(b, strings, false);
    // One child from each load: children add up, while a value of the same name is replaced by the
    // later load.
    EXPECT_EQ(script.Script.GetChildCount(), 2u);
    EXPECT_EQ(script.Script.GetValue(Id("Mode")), "two");
}

} // namespace
