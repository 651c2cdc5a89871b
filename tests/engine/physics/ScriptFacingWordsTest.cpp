// The script words and values that reach the facing and basing components:
// "face", `facingx`, `facingy` and "runfunctiononattachments".
#include "WorldTestSupport.h"

#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptConditions.h"
#include "entities/VScriptComponent.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VFacingComponent.h"
#include "shell/VBaseGame.h"

#include <vector>

using namespace worldtest;
using spatialtest::Actor;

namespace
{
// "attachnote X" records X with the line's context and other.
struct AttachNote
{
    // The word after "attachnote", or empty text if the line has none.
    std::string text;
    Handle context;
    Handle other;
};

// The handler is a plain function and has no access to the fixture, so the notes live in this
// static list. It outlasts a test, which is why SetUp clears it.
std::vector<AttachNote>& AttachNotes()
{
    static std::vector<AttachNote> notes;
    return notes;
}

// A command handler that claims one word. For a null word or a different one it returns false and
// records nothing.
bool AttachNoteCommand(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    if (word == nullptr || *word != Id("attachnote"))
    {
        return false;
    }
    AttachNotes().push_back(AttachNote{tokens.count > 1 ? tokens[1].GetText() : "", context, other});
    return true;
}

// A game whose player the test chooses. The handle starts empty, which gives the "no player yet"
// case.
class PlayerGame : public VBaseGame
{
public:
    Handle GetPlayerHandle() const override { return player; }
    Handle player;
};

class ScriptFacingWordsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // SetUp runs before each test while the flag lasts for the process, so the handler is
        // registered a single time.
        static bool registered = false;
        if (!registered)
        {
            CommandHandlerList::Register(&AttachNoteCommand);
            registered = true;
        }
        AttachNotes().clear();
        ExpressionLexer::InitOperatorTable();
    }

    // Sends a script line through the lexer and the engine's dispatcher. The dispatcher must
    // report the word as handled even when the line has no effect, so "face Nobody" passes here
    // and the test then checks that nothing changed.
    static void Run(const char* line, Handle context, Handle other = Handle())
    {
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(VString(line), tokens);
        // Guards the access to the first token below.
        ASSERT_NE(tokens.count, 0u);
        const HashedString word = tokens[0].ToHashedId();
        EXPECT_TRUE(DispatchEngineCommand(&word, tokens, context, other)) << line;
    }

    static VDatum Value(const char* token, Handle context)
    {
        VDatum out;
        // The return value is not used. A token that yields no value leaves the datum as kNone,
        // and callers test the type for that.
        EvaluateCondition(context, Handle(), VString(token), out);
        return out;
    }

    // A script component whose function "name" notes the text.
    static void AddFunction(VEntity* entity, const char* name, const char* text)
    {
        EZNode action;
        action.SetName(Id("Action"));
        // This text is itself a script line. When the function runs, it reaches AttachNoteCommand,
        // which stores the text with the handles it was called with.
        action.SetText(Id("Text"), (std::string("attachnote ") + text).c_str());
        EZNode function;
        function.SetName(Id("Function"));
        function.SetText(Id("Name"), name);
        // The tree is built from the inside out: action, function, script. Each node is complete
        // before its parent takes it.
        function.AddChild(action);
        EZNode script;
        script.SetName(Id("Script"));
        script.AddChild(function);
        AddLoaded<VScriptComponent>(entity, script);
    }
};

TEST_F(ScriptFacingWordsTest, FaceSetsTheContextsFacingOrTurnsItTowardATarget)
{
    Actor self = spatialtest::MakeActor(VVec3(10, 0, 0));
    VFacingComponent* facing = self.entity->GetOrAddComponent<VFacingComponent>();
    Actor east = spatialtest::MakeActor(VVec3(50, 0, 0));
    Actor west = spatialtest::MakeActor(VVec3(-50, 0, 0));
    auto* game = new PlayerGame();
    VCoreApp::SetStored(game);
    const Handle context = facing->GetHandle(); // a component, as messages give
    using F = VFacingComponent;
    // The value before differs from the value after wherever the line should act and equals it
    // where the line should do nothing, so neither result can come about by accident.
    struct Case
    {
        const char* line;
        Handle other;
        int32_t before;
        int32_t after;
    };
    // The context stands at x 10. As "Other", the actor at 50 turns it right and the one at -50
    // turns it left. Letter case does not matter in the word or in the direction.
    const Case cases[] = {
        {"face left", Handle(), F::kRight, F::kLeft},
        {"face LEFT", Handle(), F::kNone, F::kLeft},
        {"Face Right", Handle(), F::kUp, F::kRight},
        {"face Other", east.entity->GetHandle(), F::kLeft, F::kRight},
        {"face Other", west.entity->GetHandle(), F::kRight, F::kLeft},
        {"face Player", Handle(), F::kUp, F::kUp}, // no player yet
        {"face Nobody", Handle(), F::kDown, F::kDown},
        {"face", Handle(), F::kDown, F::kDown},
    };
    for (const Case& c : cases)
    {
        facing->Facing = c.before;
        Run(c.line, context, c.other);
        EXPECT_EQ(facing->Facing, c.after) << c.line;
    }
    // The same line that did nothing in the table now has a target at x 50, so left becomes right.
    game->player = east.entity->GetHandle();
    facing->Facing = F::kLeft;
    Run("face Player", context);
    EXPECT_EQ(facing->Facing, F::kRight);

    // Without a facing component nothing changes and nothing fails.
    Run("face left", east.entity->GetHandle());
    Run("face Player", east.entity->GetHandle());
    // The word must not add the component it fails to find.
    EXPECT_EQ(east.entity->GetComponent<VFacingComponent>(), nullptr);
    // Removes the game stored above, so the next test does not inherit its player.
    VCoreApp::DestroyInstance();
}

TEST_F(ScriptFacingWordsTest, FacingValuesAreTheFacingVector)
{
    VEntity entity;
    VFacingComponent* facing = entity.GetOrAddComponent<VFacingComponent>();
    using F = VFacingComponent;
    struct Case
    {
        int32_t facing;
        float x;
        float y;
    };
    // Y grows downward: up is -1 and down is 1. kNone gives a zero vector, which is still a value.
    const Case cases[] = {
        {F::kLeft, -1, 0}, {F::kRight, 1, 0}, {F::kUp, 0, -1}, {F::kDown, 0, 1}, {F::kNone, 0, 0}};
    for (const Case& c : cases)
    {
        facing->Facing = c.facing;
        // One value is read through the component's handle and the other through the entity's, so
        // both routes are covered, as is upper case.
        const VDatum x = Value("facingx", facing->GetHandle());
        const VDatum y = Value("FACINGY", entity.GetHandle());
        // The type is asserted first because the float member has a meaning for kFloat only.
        ASSERT_EQ(x.type, VDatum::kFloat) << c.facing;
        ASSERT_EQ(y.type, VDatum::kFloat) << c.facing;
        EXPECT_EQ(x.value.Float, c.x) << c.facing;
        EXPECT_EQ(y.value.Float, c.y) << c.facing;
    }
    facing->Facing = F::kLeft;
    EXPECT_TRUE(EvaluateScriptCondition(VString("facingx lt 0"), entity.GetHandle(), Handle()));
    VEntity bare;
    // An entity without the component gives no value, which is different from facing kNone with
    // its 0, 0. That is why "facingy eq 0" is false on the next line.
    EXPECT_EQ(Value("facingx", bare.GetHandle()).type, VDatum::kNone);
    EXPECT_FALSE(EvaluateScriptCondition(VString("facingy eq 0"), bare.GetHandle(), Handle()));
}

TEST_F(ScriptFacingWordsTest, RunFunctionOnAttachmentsCallsEachAttachedCarriedEntityInOrder)
{
    Actor base = BasingActor(VVec3(), "parent");
    struct Rider
    {
        const char* note; // null: no script component
        bool attached;
    };
    // The riders cover the combinations: attached with a script, a script but not attached,
    // attached without a script, and attached with a script again. Two notes are expected, from
    // riders 0 and 3.
    const Rider riders[] = {{"first", true}, {"loose", false}, {nullptr, true}, {"second", true}};
    std::vector<Actor> actors;
    for (const Rider& r : riders)
    {
        actors.push_back(BasingActor(VVec3(), "child"));
        VEntity* e = actors.back().entity.get();
        if (r.attached)
        {
            e->GetOrAddComponent<VAttachmentComponent>();
        }
        if (r.note != nullptr)
        {
            AddFunction(e, "Open", r.note);
        }
        // Riders are based in table order, and the notes are expected in that order too.
        Basing(actors.back())->BaseOn(base.entity->GetHandle());
        ASSERT_EQ(Basing(actors.back())->Base, base.entity.get());
    }
    const Handle context = Basing(base)->GetHandle();
    // The loose rider is passed as the other to show that it is not handed on. The called
    // functions must get the base's context as their other.
    Run("runfunctiononattachments Open", context, actors[1].entity->GetHandle());
    // Asserted, because the checks below index both notes.
    ASSERT_EQ(AttachNotes().size(), 2u);
    EXPECT_EQ(AttachNotes()[0].text, "first");
    EXPECT_EQ(AttachNotes()[0].context, actors[0].entity->GetHandle());
    EXPECT_EQ(AttachNotes()[0].other, context);
    EXPECT_EQ(AttachNotes()[1].text, "second");
    EXPECT_EQ(AttachNotes()[1].context, actors[3].entity->GetHandle());

    // An unknown function, a short line, a context without basing: nothing.
    AttachNotes().clear();
    // The riders are still in place and "Open" would still produce notes, so an empty list at the
    // end shows that each of these lines really called nothing.
    Run("runfunctiononattachments Shut", context);
    Run("runfunctiononattachments", context);
    // This rider has an "Open" function of its own, but the word runs functions on what the
    // context carries, not on the context.
    Run("runfunctiononattachments Open", actors[0].entity->GetHandle()); // carries nothing
    VEntity bare;
    Run("runfunctiononattachments Open", bare.GetHandle());
    EXPECT_TRUE(AttachNotes().empty());
}
} // namespace
