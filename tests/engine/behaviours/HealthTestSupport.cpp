// The companion stand-ins and helpers of the health and AI tests.
#include "HealthTestSupport.h"

#include "entities/ScriptCommands.h"
#include "entities/ScriptTargets.h"
#include "entities/VDatum.h"
#include "shell/VBaseGame.h"

namespace healthtest
{
// Keyed by the address of the entity. An address can be used again once its entity is gone, so the
// fixture empties the table around each test; an old entry would otherwise pass to a new entity.
std::map<const VEntity*, Companions>& Table()
{
    static std::map<const VEntity*, Companions> table;
    return table;
}

// The first lookup of an entity adds a default entry, so the hooks can ask about any entity
// without a check. The reference stays good until the table is cleared, even when entries are
// added.
Companions& Of(const VEntity* entity)
{
    return Table()[entity];
}

std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

// Kept apart from the rectangle because the hook reports both: the rectangle through its argument,
// and whether there is one through its return value.
bool& ViewKnown()
{
    static bool known = false;
    return known;
}

HealthViewRect& View()
{
    static HealthViewRect view;
    return view;
}

Handle& PlayerHandle()
{
    static Handle player;
    return player;
}

namespace
{
// Returns false for other words, so that they are left to the other handlers. The word itself is
// token 0, so its argument needs a count of at least 2; a bare "note" records an empty text.
bool NoteWord(const HashedString* word, const VArray<VString>& tokens, Handle, Handle)
{
    if (*word != Id("note"))
    {
        return false;
    }
    Notes().push_back(tokens.count >= 2 ? tokens[1].GetText() : "");
    return true;
}

// Lets a test choose the player by assigning PlayerHandle(), with no real game behind it.
class PlayerGame : public VBaseGame
{
public:
    Handle GetPlayerHandle() const override { return PlayerHandle(); }
};
} // namespace

void InstallCompanionHooks()
{
    HealthCompanionHooks& h = GetHealthCompanionHooks();
    // Starts from default hooks, so that anything not assigned below has its default and nothing
    // remains from an earlier test. The hooks capture nothing and reach their data through Of.
    h = HealthCompanionHooks();
    h.HasSprite = [](VEntity* e) { return Of(e).sprite; };
    h.SetSubpaletteOverride = [](VEntity* e, HashedString name)
    { Of(e).overrides.push_back(name.IsNone() ? "" : name.GetText()); };
    // The false return tells the caller that there was nothing to show or hide, and such calls are
    // not recorded.
    h.SetVisible = [](VEntity* e, bool visible)
    {
        if (!Of(e).renderable)
        {
            return false;
        }
        Of(e).visibility.push_back(visible);
        return true;
    };
    // The sequence is recorded only for entities with animation, and the return value tells the
    // caller which case it was. The stop hooks follow the same rule.
    h.PlaySequence = [](VEntity* e, HashedString s)
    {
        if (Of(e).anim)
        {
            Of(e).anims.push_back(std::string("play ") + s.GetText());
        }
        return Of(e).anim;
    };
    h.StopSequence = [](VEntity* e, HashedString s)
    {
        if (Of(e).anim)
        {
            Of(e).anims.push_back(std::string("stop ") + s.GetText());
        }
        return Of(e).anim;
    };
    // The two sequences to spare are not recorded, so the entry is a bare "stopall".
    h.StopAllSequencesExcept = [](VEntity* e, HashedString, HashedString)
    {
        if (Of(e).anim)
        {
            Of(e).anims.push_back("stopall");
        }
        return Of(e).anim;
    };
    // Both ways of asking for a base give the same answer, so a test sets one field and need not
    // know which way the component uses.
    h.AttachedBase = [](VEntity* e) { return Of(e).base; };
    h.BasingBase = [](VEntity* e) { return Of(e).base; };
    // Facing 0 stands for no facing: out is still written, but the hook returns false.
    h.GetFacing = [](VEntity* e, int32_t& out)
    {
        out = Of(e).facing;
        return out != 0;
    };
    h.SetFacing = [](VEntity* e, int32_t f) { Of(e).facing = f; };
    // The callbacks are only stored. A test can then call them itself, without physics.
    h.ReplacePhysicsCallbacks = [](VEntity* e, void (*unground)(VEntity*), void (*hitWall)(VEntity*, Handle))
    {
        Of(e).unground = unground;
        Of(e).hitWall = hitWall;
        return true;
    };
    h.ActiveViewRect = [](HealthViewRect& out)
    {
        out = View();
        return ViewKnown();
    };
    GetScriptWorldHooks().FacingVector = [](Handle object, VVec3& out)
    {
        // A handle that does not resolve gives null, and dynamic_cast passes the null on, so one
        // check covers both a missing object and one that is no entity.
        VEntity* e = dynamic_cast<VEntity*>(object.Resolve());
        if (e == nullptr || Of(e).facing == 0)
        {
            return false;
        }
        out = VVec3(Of(e).facing == 1 ? -1.0f : 1.0f, 0.0f, 0.0f);
        return true;
    };
}

// The allegiance and the sprite are in place before the health component loads and spawns.
// PostSpawn must follow Load, because it works on what was loaded, such as the thresholds it
// sorts. For kNone no allegiance component is added at all.
Thing MakeHealthThing(NodeValues values, int32_t allegiance, bool sprite, std::initializer_list<EZNode> children)
{
    Thing t;
    if (allegiance != VAllegianceComponent::kNone)
    {
        t->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = allegiance;
    }
    Of(t.entity.get()).sprite = sprite;
    t.health = t->GetOrAddComponent<VHealthComponent>();
    VArray<VString> strings;
    t.health->Load(MakeNode("Health", values, children), strings, false);
    t.health->PostSpawn(Handle(), false);
    return t;
}

Thing MakeAttacker()
{
    Thing t;
    t->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kPlayer;
    return t;
}

// Instigator and causer are the same entity here. The other fields keep their defaults, and a test
// changes them before it passes the event on.
DamageEvent Hit(const Thing& attacker, float amount)
{
    DamageEvent event;
    event.Instigator = attacker.handle();
    event.Causer = attacker.handle();
    event.Amount = amount;
    return event;
}

void RunCommand(const char* line, Handle context, Handle other)
{
    ExecuteScriptCommand(VString(line), context, other);
}

bool RunCondition(const char* line, Handle context, Handle other)
{
    return EvaluateScriptCondition(VString(line), context, other);
}

void HealthFixture::SetUp()
{
    // The handler lists live as long as the process and nothing here empties them, so the words
    // are registered once and not for each test.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        ExpressionLexer::InitOperatorTable();
        CommandHandlerList::Register(&DispatchEngineCommand);
        CommandHandlerList::Register(&NoteWord);
        ConditionHandlerList::Register(&DispatchEngineCondition);
    }
    RegisterHealthComponents();
    InstallCompanionHooks();
    // Each shared value is reset here and not only in TearDown, so a test does not depend on what
    // ran before it.
    Table().clear();
    Notes().clear();
    ViewKnown() = false;
    View() = HealthViewRect();
    PlayerHandle() = Handle();
    VHealthComponent::ClearHooks();
    // Gives the code under test a game whose player is PlayerHandle(). A new one is made for each
    // test, and TearDown ends it through DestroyInstance.
    VCoreApp::SetStored(new PlayerGame());
}

void HealthFixture::TearDown()
{
    VHealthComponent::ClearHooks();
    // Takes the hooks away again, so that tests outside this fixture do not end up in the table.
    // The entities of a test are locals of its body and are gone by now, so clearing the table
    // leaves no live entity without its entry.
    GetHealthCompanionHooks() = HealthCompanionHooks();
    GetScriptWorldHooks().FacingVector = nullptr;
    VCoreApp::DestroyInstance();
    VTickMgr::DestroyInstance();
    Table().clear();
}
} // namespace healthtest
