// Script conditions and values.
#include "entities/ScriptConditions.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptBehaviourHooks.h"
#include "entities/ScriptComponentHooks.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptTargets.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VDataComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/VMap.h"
#include "foundation/VVec3.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The table is built on first call, so it can be used from other files' static initialisers. Being
// empty is what tells InitConditionWordTable that it still has to be filled.
VMap<HashedString, ScriptConditionFn>& WordTable()
{
    static VMap<HashedString, ScriptConditionFn> table;
    return table;
}

// The Current position of the object's spatial component.
bool CurrentPosition(Handle object, VVec3& out)
{
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    return hooks.CurrentPosition != nullptr && hooks.CurrentPosition(object, out);
}

// Without a stored game this is a default Handle; callers pass it on and rely on the lookup that
// follows to come back empty.
Handle PlayerHandle()
{
    VBaseGame* game = StoredGame();
    return game != nullptr ? game->GetPlayerHandle() : Handle();
}

// True when the token is a built-in variable (answered or not).
// Sweeps the context's primitive forward along its facing; false, with out
// untouched, when a component or the primitive is missing.
bool SweepAlongFacing(Handle context, Handle other, float length, uint32_t flags, uint32_t mask,
                      ScriptSweepResult& out)
{
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    VVec3 facing;
    if (hooks.SweepPrimitive == nullptr || hooks.FacingVector == nullptr ||
        !hooks.FacingVector(context, facing))
    {
        return false;
    }
    // The primitive's name comes from evaluating this word like any other token, so a datum called
    // TracePrimitive on the context, the other or the player picks the primitive. When nothing
    // supplies one, the evaluation hands back the word itself, and "TracePrimitive" is the name
    // asked for.
    static const VString tracePrimitive("TracePrimitive");
    VDatum chosen;
    EvaluateCondition(context, other, tracePrimitive, chosen);
    // Declared outside the branches because named points at it until the sweep call. The pointer
    // stays null when the evaluated value is neither kind of string.
    HashedString name;
    const HashedString* named = nullptr;
    if (chosen.type == VDatum::kString)
    {
        name = chosen.value.String.ToHashedId();
        named = &name;
    }
    else if (chosen.type == VDatum::kHashedString)
    {
        name = chosen.value.Name;
        named = &name;
    }
    return hooks.SweepPrimitive(context, named, facing, length, flags, mask, out);
}

// A true result ends the lookup in EvaluateCondition even when the value could not be had; out
// then keeps what the caller put in it. A datum that shares a built-in's name is therefore never
// reached through a plain token.
bool EvaluateBuiltIn(Handle context, Handle other, HashedString id, VDatum& out)
{
    static const HashedString xprox = Id("playerxprox");
    static const HashedString yprox = Id("playeryprox");
    static const HashedString xdiff = Id("playerxdiff");
    static const HashedString ydiff = Id("playerydiff");
    static const HashedString disttowall = Id("disttowall");
    static const HashedString playeraware = Id("playeraware");
    static const HashedString footspeed = Id("footspeed");
    static const HashedString facingx = Id("facingx");
    static const HashedString facingy = Id("facingy");
    if (id == xprox || id == yprox || id == xdiff || id == ydiff)
    {
        VVec3 s;
        VVec3 p;
        if (CurrentPosition(context, s) && CurrentPosition(PlayerHandle(), p))
        {
            // The diff words keep the sign and the prox words drop it: with the context at x 10
            // and the player at x 30, playerxdiff is -20 and playerxprox is 20.
            const float d = (id == xprox || id == xdiff) ? s.x - p.x : s.y - p.y;
            out = VDatum((id == xprox || id == yprox) ? std::fabs(d) : d);
        }
        return true;
    }
    if (id == disttowall)
    {
        constexpr float kReach = 256.0f;
        ScriptSweepResult sweep;
        if (SweepAlongFacing(context, other, kReach, 4, 2, sweep))
        {
            // The hit time is scaled by the same reach the sweep used, so a block at time 0.25
            // gives 64. An open path gives the full 256, which a reader cannot tell from a wall
            // exactly at the limit.
            out = VDatum(sweep.blocked ? sweep.time * kReach : kReach);
        }
        return true;
    }
    if (id == playeraware)
    {
        ScriptSweepResult sweep;
        if (SweepAlongFacing(context, other, 128.0f, 1, 0x102, sweep))
        {
            VEntity* player = EntityOf(PlayerHandle());
            // The null test keeps a missing player from matching a sweep that was blocked without
            // hitting an entity, where both pointers would be null.
            out = VDatum(sweep.blocked && player != nullptr && sweep.hitEntity == player);
        }
        return true;
    }
    if (id == footspeed)
    {
        const ScriptWorldHooks& hooks = GetScriptWorldHooks();
        float speed = 0.0f;
        if (hooks.MovementSpeed != nullptr && hooks.MovementSpeed(context.Resolve(), speed))
        {
            out = VDatum(speed);
        }
        return true;
    }
    if (id == facingx || id == facingy)
    {
        const ScriptWorldHooks& hooks = GetScriptWorldHooks();
        VVec3 facing;
        if (hooks.FacingVector != nullptr && hooks.FacingVector(context, facing))
        {
            out = VDatum(id == facingx ? facing.x : facing.y);
        }
        return true;
    }
    return false;
}

// Compares the three tokens starting at first: left operand, operator, right operand. Tokens after
// those are ignored, and a short line or an unknown operator is false.
bool CompareFrom(const VArray<VString>& tokens, uint32_t first, Handle context, Handle other)
{
    if (tokens.count < first + 3)
    {
        return false;
    }
    static const HashedString eq = Id("eq");
    static const HashedString ne = Id("ne");
    static const HashedString lt = Id("lt");
    static const HashedString le = Id("le");
    static const HashedString gt = Id("gt");
    static const HashedString ge = Id("ge");
    const HashedString op = tokens[first + 1].ToHashedId();
    // Checked before either operand is evaluated; it also lets the last return stand for "ge"
    // without a test.
    if (op != eq && op != ne && op != lt && op != le && op != gt && op != ge)
    {
        return false;
    }
    VDatum left;
    EvaluateCondition(context, other, tokens[first], left);
    VDatum right;
    EvaluateCondition(context, other, tokens[first + 2], right);
    // The left operand sets the type of the comparison, so swapping the sides can change the
    // outcome: "3 lt 3.5" first converts 3.5 to the type of 3, while "3.5 gt 3" converts 3 to the
    // type of 3.5.
    if (right.type != left.type)
    {
        right = right.ConvertTo(left.type);
    }
    if (op == eq)
    {
        return left.Equal(right);
    }
    if (op == ne)
    {
        return left.NotEqual(right);
    }
    if (op == lt)
    {
        return left.Less(right);
    }
    if (op == le)
    {
        return left.LessEqual(right);
    }
    if (op == gt)
    {
        return left.Greater(right);
    }
    return left.GreaterEqual(right);
}

// --- condition words ---

bool CondData(const VArray<VString>& t, Handle c, Handle o)
{
    // Operands start after the word, as in "data health lt 10". This form also reaches a datum
    // named like a condition word, since "grounded eq 1" would run the word "grounded" instead of
    // comparing.
    return CompareFrom(t, 1, c, o);
}

bool CondCanSpawn(const VArray<VString>& t, Handle c, Handle)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    VRTTIBase* context = c.Resolve();
    if (hooks.CanSpawn == nullptr || context == nullptr)
    {
        return false;
    }
    // A line without a count asks about a single spawn.
    return hooks.CanSpawn(context, t.count >= 2 ? t[1].ToInt() : 1);
}

// The context's physics flag; false without a physics component.
bool PhysicsFlagOf(Handle context, ScriptPhysicsFlag flag, bool& out)
{
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    return hooks.GetPhysicsFlag != nullptr && hooks.GetPhysicsFlag(context.Resolve(), flag, out);
}

bool CondCanMove(const VArray<VString>&, Handle c, Handle)
{
    bool suppressed = true;
    // The flag must have been read and be clear. A context without physics therefore answers false
    // instead of passing because nothing suppresses it.
    return PhysicsFlagOf(c, ScriptPhysicsFlag::SuppressPhysics, suppressed) && !suppressed;
}

bool CondFacingPlayer(const VArray<VString>&, Handle context, Handle)
{
    const auto fn = GetScriptBehaviourHooks().IsFacingPlayer;
    return fn != nullptr && fn(context.Resolve());
}

bool CondGrounded(const VArray<VString>&, Handle c, Handle)
{
    bool grounded = false;
    return PhysicsFlagOf(c, ScriptPhysicsFlag::Grounded, grounded) && grounded;
}

bool CondRoll(const VArray<VString>& t, Handle c, Handle o)
{
    // The line is "roll", target, stream name, chance, and the count must match exactly; an extra
    // token makes it false.
    if (t.count != 4)
    {
        return false;
    }
    VRNGComponent* rng = GetTargetComponent<VRNGComponent>(t[1], c, o);
    if (rng == nullptr)
    {
        return false;
    }
    // Each evaluation that gets this far takes a draw from the named stream, so where the
    // condition stands in a combination matters: an earlier false term of an AND ends the loop and
    // no draw is taken.
    const uint32_t draw = rng->GetOrCreateStream(t[2].ToHashedId()).generator.Next();
    return RollChance(draw, t[3].ToFloat());
}

bool CondFoundTarget(const VArray<VString>& t, Handle c, Handle o)
{
    return t.count >= 2 && ResolveTarget(t[1].ToHashedId(), c, o) != nullptr;
}

bool CondHasTag(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return false;
    }
    VTagComponent* tags = GetTargetComponent<VTagComponent>(t[1], c, o);
    return tags != nullptr && tags->HasTag(t[2].ToHashedId());
}

void Insert(const char* word, ScriptConditionFn fn)
{
    WordTable().Set(Id(word), fn);
}
} // namespace

// Maps the draw to a fraction of 2^32 and succeeds when the chance is strictly greater. A draw of
// 1073741824 gives 0.25, so a chance of 0.3 succeeds and 0.25 does not; a chance of 0 never does.
bool RollChance(uint32_t draw, float chance)
{
    const float x = static_cast<float>(static_cast<double>(draw) / 4294967296.0);
    return chance > x;
}

bool GetDatumOf(Handle holder, HashedString name, VDatum& out)
{
    VDataComponent* data = ObjectCast<VDataComponent>(holder);
    return data != nullptr && data->GetDatum(name, out);
}

// Tries, in order, number, quoted text, True or False, built-in, target, then a datum of the
// context, the other and the player; the first match wins and hides later ones. Out is left
// unwritten only for a built-in that has no answer, so callers should pass in a fresh datum.
void EvaluateCondition(Handle context, Handle other, const VString& token, VDatum& out)
{
    const char* text = token.GetText();
    const int32_t length = token.GetLength();
    const char first = length > 0 ? text[0] : 0;
    // The first character alone decides: ".5" is not taken as a number, and a datum whose name
    // starts with a digit cannot be reached. A dot makes the value a float, so "10" and "10.0"
    // differ in type, which matters on the left of a comparison.
    if ((first >= '0' && first <= '9') || first == '-')
    {
        if (token.Find(VString(".")) >= 0)
        {
            out = VDatum(token.ToFloat());
        }
        else
        {
            out = VDatum(token.ToInt());
        }
        return;
    }
    if (first == '\'' || first == '"')
    {
        // Takes what lies between the first and last characters: 'abc' has length 5 and yields the
        // 3 characters from index 1. A lone quote yields an empty string.
        out = VDatum(length >= 2 ? token.Mid(1, length - 2) : VString());
        return;
    }
    if (token.EqualsNoCase("True"))
    {
        out = VDatum(true);
        return;
    }
    if (token.EqualsNoCase("False"))
    {
        out = VDatum(false);
        return;
    }
    const HashedString id = token.ToHashedId();
    if (EvaluateBuiltIn(context, other, id, out))
    {
        return;
    }
    if (VEntity* target = ResolveTarget(id, context, other))
    {
        // The value is the entity's handle, not its data, so a token naming a target can be
        // compared with another handle.
        out = VDatum(target->GetHandle());
        return;
    }
    // The context's own datum hides one of the same name on the other.
    if (GetDatumOf(context, id, out) || GetDatumOf(other, id, out))
    {
        return;
    }
    static const HashedString player = Id("Player");
    if (VEntity* p = ResolveTarget(player, context, other);
        p != nullptr && GetDatumOf(p->GetHandle(), id, out))
    {
        return;
    }
    // An unmatched word stands for its own text, so "state eq idle" works without quotes. A
    // mistyped datum name takes the same path and raises no error.
    out = VDatum(token);
}

VDatum& EvaluateToDatum(VDatum& out, Handle context, Handle other, const VString& token)
{
    // Cleared first because an unanswered built-in writes nothing, and a reused datum would
    // otherwise still show its previous value.
    out = VDatum();
    EvaluateCondition(context, other, token, out);
    return out;
}

bool EvaluateComparison(const VArray<VString>& tokens, Handle context, Handle other)
{
    return CompareFrom(tokens, 0, context, other);
}

// Works in mutual recursion with EvaluateConditionNode: a term holding a "Condition" child instead
// of text leads back here, which is how combinations nest.
bool ParseConditionExpression(const EZNode& condition, Handle context, Handle other)
{
    static const HashedString expressionId = Id("Expression");
    static const HashedString combinationId = Id("Combination");
    static const HashedString textKey = Id("Text");
    static const HashedString logicKey = Id("Logic");
    const EZNode& expression = condition.FindChild(0, expressionId);
    // An "Expression" child settles the matter even when it has no text; a "Combination" beside it
    // is then not looked at.
    if (!expression.IsNull())
    {
        return expression.HasValue(textKey) &&
               EvaluateScriptCondition(expression.GetValue(textKey), context, other);
    }
    const EZNode& combination = condition.FindChild(0, combinationId);
    if (combination.IsNull() || !combination.HasValue(logicKey))
    {
        return false;
    }
    const VString& logic = combination.GetValue(logicKey);
    const bool isAnd = logic.EqualsNoCase("AND");
    if (!isAnd && !logic.EqualsNoCase("OR"))
    {
        return false;
    }
    for (EZNode::ChildIterator it(expressionId, combination); it.IsValid(); it.Next())
    {
        const bool value = EvaluateConditionNode(it.Get(), context, other);
        // Stops at the first term that decides the result: a false one under AND, a true one under
        // OR. Later terms are not evaluated.
        if (value != isAnd)
        {
            return value;
        }
    }
    // No term decided, so all were true under AND or all false under OR. A combination without
    // terms follows the same rule: AND gives true, OR gives false.
    return isAnd;
}

void InitConditionWordTable()
{
    if (!WordTable().IsEmpty())
    {
        return;
    }
    Insert("data", &CondData);
    Insert("canspawn", &CondCanSpawn);
    Insert("canmove", &CondCanMove);
    Insert("facingplayer", &CondFacingPlayer);
    Insert("grounded", &CondGrounded);
    Insert("roll", &CondRoll);
    Insert("foundtarget", &CondFoundTarget);
    Insert("hastag", &CondHasTag);
}

int32_t GetConditionWordCount()
{
    // Filling the table here keeps the count right even before any condition has been dispatched.
    InitConditionWordTable();
    return WordTable().GetCount();
}

// The return value says whether the word is known, and the answer goes to *result. A known word on
// a short line still returns true with a false answer, so the caller does not go on to try the
// line as a comparison. On a false return *result is untouched.
bool DispatchEngineCondition(bool* result, const HashedString* word, const VArray<VString>& tokens,
                             Handle context, Handle other)
{
    InitConditionWordTable();
    if (result == nullptr || word == nullptr)
    {
        return false;
    }
    // The entry stays valid while its function runs, even if that evaluates further conditions,
    // because the table is not changed once filled.
    const auto* found = WordTable().Find(*word);
    if (found == nullptr)
    {
        return false;
    }
    *result = found->value(tokens, context, other);
    return true;
}

bool EvaluateEntityCondition(bool* result, const HashedString* word, const VArray<VString>& tokens,
                             Handle context, Handle other)
{
    return DispatchEngineCondition(result, word, tokens, context, other);
}
