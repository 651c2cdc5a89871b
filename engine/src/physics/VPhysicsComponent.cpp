// VPhysicsComponent: construction, the definition, the constant sets, saved
// state and the hooks the spatial step and collision reach it through.
#include "physics/VPhysicsComponent.h"

#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionQueries.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <string>

namespace
{
// Turns a few movement constants into the speeds and gravities of a jump, and loads, saves and
// exposes the physics state. Constant sets from the definition pass through DeriveCanonConstants,
// which fills the working values. Load applies the definition first and the saved state over it;
// Save and LoadSavedState walk the same table through a writer and a reader. InstallPhysicsHooks
// then lets the spatial step and collision reach the component by entity, looking it up anew on
// each call.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void LogRefusedKey(const std::string& key, const char* why)
{
    VLog::Log("Physics: refused the saved " + key + " (" + why + ")");
}

// Writes every member of the saved-state table, in table order.
struct StateWriter
{
    EZNode& node;

    // The writer changes nothing. It takes non-const references because the table hands the same
    // members to the reader, which does.
    void Int(const char* key, int32_t& v) { EZNodeWriteInt(node, Id(key), v); }
    void Float(const char* key, float& v) { EZNodeWriteFloat(node, Id(key), v); }
    void Bool(const char* key, bool& v) { EZNodeWriteBool(node, Id(key), v); }
    void Vec(const char* key, VVec3& v) { EZNodeWriteVec3(node, Id(key), v); }
    void Name(const char* key, HashedString& v) { EZNodeWriteHashedString(node, Id(key), v); }
    void Heights(const char* prefix, VArray<float>& list)
    {
        // The count goes first, then one key per entry. Two heights in MyConstants give
        // "MyConstants.JumpHeights.size" = 2, then "MyConstants.JumpHeights[0]" and
        // "MyConstants.JumpHeights[1]".
        EZNodeWriteInt(node, Id((std::string(prefix) + ".size").c_str()), static_cast<int32_t>(list.count));
        for (uint32_t i = 0; i < list.count; ++i)
        {
            EZNodeWriteFloat(node, Id((std::string(prefix) + "[" + std::to_string(i) + "]").c_str()), list[i]);
        }
    }
};

// Reads what is present; refuses what is not finite or out of bounds.
struct StateReader
{
    const EZNode& node;

    void Int(const char* key, int32_t& v)
    {
        int32_t read = 0;
        if (!EZNodeReadInt(node, Id(key), read))
        {
            return;
        }
        // The same bound holds for all integers in the table, bounce counts as well as jump
        // counts, and negative values down to it are accepted.
        if (read < -kMaxJumpCount || read > kMaxJumpCount)
        {
            LogRefusedKey(key, "out of range");
            return;
        }
        v = read;
    }
    void Float(const char* key, float& v) { ReadFloat(key, v); }
    void Bool(const char* key, bool& v) { EZNodeReadBool(node, Id(key), v); }
    void Vec(const char* key, VVec3& v)
    {
        VVec3 read;
        if (!EZNodeReadVec3(node, Id(key), read))
        {
            return;
        }
        // One bad axis refuses the whole vector, so a loaded vector never mixes new and old axes.
        if (!IsSanePhysicsValue(read.x) || !IsSanePhysicsValue(read.y) || !IsSanePhysicsValue(read.z))
        {
            LogRefusedKey(key, "not finite or too large");
            return;
        }
        v = read;
    }
    void Name(const char* key, HashedString& v) { EZNodeReadHashedString(node, Id(key), v); }
    void Heights(const char* prefix, VArray<float>& list)
    {
        const std::string sizeKey = std::string(prefix) + ".size";
        int32_t size = 0;
        if (!EZNodeReadInt(node, Id(sizeKey.c_str()), size))
        {
            return;
        }
        // Checked before the list is touched, so a corrupt count can't make it grow without limit.
        // A missing or refused count leaves the old list whole.
        if (size < 0 || size > static_cast<int32_t>(kMaxJumpHeights))
        {
            LogRefusedKey(sizeKey, "negative or too many heights");
            return;
        }
        const uint32_t wanted = static_cast<uint32_t>(size);
        // Resizing trims from the end or pads with zeros, and surviving entries keep their values.
        // One height with a saved size of 3 becomes that height and two zeros; an entry whose key
        // is missing or refused then stays as it is.
        while (list.count > wanted)
        {
            list.RemoveAt(list.count - 1);
        }
        while (list.count < wanted)
        {
            list.Add(0.0f);
        }
        for (uint32_t i = 0; i < wanted; ++i)
        {
            ReadFloat((std::string(prefix) + "[" + std::to_string(i) + "]").c_str(), list[i]);
        }
    }

    // Used for single floats and for height entries alike. The target is written only after the
    // value has passed the check, so a refused key leaves what the definition or the constructor
    // set.
    void ReadFloat(const char* key, float& v)
    {
        float read = 0.0f;
        if (!EZNodeReadFloat(node, Id(key), read))
        {
            return;
        }
        if (!IsSanePhysicsValue(read))
        {
            LogRefusedKey(key, "not finite or too large");
            return;
        }
        v = read;
    }
};

// Lists the fields of one constant set for either visitor. The prefix keeps the two saved sets
// apart, as in "MyConstants.JumpTime" and "DefConstants.JumpTime".
template <typename Visitor>
void VisitConstants(Visitor& v, const char* prefix, VPhysicsConstants& c)
{
    // Each call builds a temporary string that lives until the end of the statement, so a visitor
    // must not keep the pointer it is given.
    auto key = [prefix](const char* field) { return std::string(prefix) + "." + field; };
    v.Float(key("FootSpeed").c_str(), c.FootSpeed);
    v.Float(key("JumpTime").c_str(), c.JumpTime);
    v.Float(key("ShortJumpScalar").c_str(), c.ShortJumpScalar);
    v.Float(key("EffectsThreshold").c_str(), c.EffectsThreshold);
    v.Float(key("MovingJumpScalar_DEPREC").c_str(), c.MovingJumpScalar_DEPREC);
    v.Float(key("MovingJumpDelta").c_str(), c.MovingJumpDelta);
    v.Float(key("FastFallGravMult").c_str(), c.FastFallGravMult);
    v.Bool(key("bHasGroundFriction").c_str(), c.bHasGroundFriction);
    v.Float(key("GroundFriction").c_str(), c.GroundFriction);
    v.Bool(key("bHasAirFriction").c_str(), c.bHasAirFriction);
    v.Float(key("AirFriction").c_str(), c.AirFriction);
    v.Float(key("MovementThreshold").c_str(), c.MovementThreshold);
    v.Heights(key("JumpHeights").c_str(), c.JumpHeights);
}

// The one table behind both saving and loading, so the two can't disagree on keys. A new saved
// member needs a line here. The strings are the save format: changing one makes existing saves
// lose that value, even if the member keeps its name.
template <typename Visitor>
void VisitState(Visitor& v, VPhysicsComponent& p)
{
    v.Int("BouncesRemaining", p.BouncesRemaining);
    v.Float("BounceDampening", p.BounceDampening);
    v.Float("BounceThreshold", p.BounceThreshold);
    VisitConstants(v, "MyConstants", p.MyConstants);
    VisitConstants(v, "DefConstants", p.DefConstants);
    v.Bool("bGrounded", p.bGrounded);
    v.Bool("bOldGrounded", p.bOldGrounded);
    v.Bool("bSliding", p.bSliding);
    v.Vec("GroundNormal", p.GroundNormal);
    v.Bool("bWallHugging", p.bWallHugging);
    v.Bool("bOldWallHugging", p.bOldWallHugging);
    v.Vec("WallHugNormal", p.WallHugNormal);
    v.Float("DownJumpTime", p.DownJumpTime);
    v.Float("WallGripTimer", p.WallGripTimer);
    v.Int("MaxJumps", p.MaxJumps);
    v.Int("JumpsRemaining", p.JumpsRemaining);
    v.Float("GravityAlpha", p.GravityAlpha);
    v.Bool("bCanWallJump", p.bCanWallJump);
    v.Bool("bCanDownJump", p.bCanDownJump);
    // Derived numbers such as this one are saved in their own right, because loading a save does
    // not derive them again and code may have changed them since.
    v.Int("NUM_JUMPS", p.NUM_JUMPS);
    v.Float("TERMINAL_VELOCITY", p.TERMINAL_VELOCITY);
    v.Float("MOVEMENT_SPEED", p.MOVEMENT_SPEED);
    v.Float("THIS_JUMP_HEIGHT", p.THIS_JUMP_HEIGHT);
    v.Float("THIS_JUMP_UP", p.THIS_JUMP_UP);
    v.Float("THIS_JUMP_HEIGHT_SHORT", p.THIS_JUMP_HEIGHT_SHORT);
    v.Float("THIS_JUMP_START_HEIGHT", p.THIS_JUMP_START_HEIGHT);
    v.Float("THIS_JUMP_START_TIME", p.THIS_JUMP_START_TIME);
    v.Float("LATERAL_SPEED", p.LATERAL_SPEED);
    v.Bool("bReleasedJump", p.bReleasedJump);
    v.Vec("WallJumpNormal", p.WallJumpNormal);
    v.Float("WallJumpForceTime", p.WallJumpForceTime);
    v.Bool("bDoGraceJumpNextTick", p.bDoGraceJumpNextTick);
    v.Float("MULTI_JUMP_HEIGHT_SUM", p.MULTI_JUMP_HEIGHT_SUM);
    v.Float("SHORT_JUMP_SCALAR", p.SHORT_JUMP_SCALAR);
    v.Float("CANON_JUMP_TIME", p.CANON_JUMP_TIME);
    v.Float("CANON_JUMP_HEIGHT", p.CANON_JUMP_HEIGHT);
    v.Float("CANON_JUMP_UP", p.CANON_JUMP_UP);
    v.Float("CANON_GRAV_DOWN", p.CANON_GRAV_DOWN);
    v.Float("CANON_GRAV_DOWN_SHORT", p.CANON_GRAV_DOWN_SHORT);
    v.Float("CANON_MOVING_JUMP_DELTA", p.CANON_MOVING_JUMP_DELTA);
    v.Float("CANON_GRAV_FASTFALL_MULT", p.CANON_GRAV_FASTFALL_MULT);
    v.Bool("bEffectsReady_Land", p.bEffectsReady_Land);
    v.Bool("bEffectsReady_Slide", p.bEffectsReady_Slide);
    v.Float("EFFECTS_THRESHOLD", p.EFFECTS_THRESHOLD);
    v.Float("WALLJUMP_VELOCITY", p.WALLJUMP_VELOCITY);
    v.Float("WALLJUMP_FORCE_DURATION", p.WALLJUMP_FORCE_DURATION);
    v.Bool("bStickyWalking", p.bStickyWalking);
    v.Float("StickyWalkingScalar", p.StickyWalkingScalar);
    v.Bool("bIgnoreStickyWalkingThisTick", p.bIgnoreStickyWalkingThisTick);
    v.Bool("bPhysicsDisabled", p.bPhysicsDisabled);
    v.Bool("bLastPhysicsDisabled", p.bLastPhysicsDisabled);
    v.Bool("bAllowRejump", p.bAllowRejump);
    v.Bool("bEffHasGroundFriction", p.bEffHasGroundFriction);
    v.Float("EffGroundFriction", p.EffGroundFriction);
    v.Bool("bSuppressPhysics", p.bSuppressPhysics);
    v.Bool("bSuppressTerminalVelocity", p.bSuppressTerminalVelocity);
    v.Bool("bSkipInitialGrounding", p.bSkipInitialGrounding);
    // Restores the name only. The set it names is not applied again; the numbers come from their
    // own keys above.
    v.Name("LiveSetName", p.LiveSetName);
}

// A derived value that overflowed (a tiny time under a large height)
// would poison every step after; it becomes 0.
float Finite(float value, const char* name)
{
    if (std::isfinite(value))
    {
        return value;
    }
    VLog::Log(std::string("Physics: the derived ") + name + " is not finite; using 0");
    return 0.0f;
}

// Tells a missing key from a false one: without the key it returns false and leaves out alone.
bool ReadBoolValue(const EZNode& node, const char* key, bool& out)
{
    const HashedString id = Id(key);
    if (!node.HasValue(id))
    {
        return false;
    }
    out = node.GetValue(id).ToBool();
    return true;
}

// Accepts a null entity, which lets the hooks below pass on whatever they are given.
VPhysicsComponent* PhysicsOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VPhysicsComponent>() : nullptr;
}
} // namespace

float GetPhysicsGameTime()
{
    // The cast gives null both when no application is stored and when it is not a game; the time
    // is then 0.
    const auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    return game != nullptr ? game->GetTiming().fixedTime : 0.0f;
}

VPhysicsComponent::VPhysicsComponent()
{
    GroundNormal = gWorldUp;
    // Gives the component usable numbers before any definition is loaded, with the default
    // constants as both current set and baseline.
    DeriveCanonConstants(VPhysicsConstants(), true);
    SetInertia(0, 0.0f, 0.0f);
}

VPhysicsComponent::~VPhysicsComponent() = default;

HashedString VPhysicsComponent::GetDataName() const
{
    static const HashedString name = Id("Physics");
    return name;
}

void VPhysicsComponent::OnAttached()
{
    PrepareJump(0);
}

void VPhysicsComponent::PostSpawn(Handle, bool)
{
    OnSpawn();
}

VPhysicsConstants& VPhysicsComponent::GetConstantSet(HashedString name)
{
    // An unknown name adds a new set instead of failing, so selecting a misspelt name quietly
    // makes a set of that name live.
    return ConstantSets.FindOrAdd(name)->value;
}

// Derives the working jump values from a set, treating a jump as a rise under constant gravity. A
// first height h reached in time t needs a launch speed of 2h / t and a gravity of that speed over
// t. Zero or negative divisors give 0 instead of being divided by. Changing a set later has no
// effect until this runs again.
void VPhysicsComponent::DeriveCanonConstants(const VPhysicsConstants& set, bool alsoBaseline)
{
    // The set may be MyConstants or DefConstants itself.
    const VPhysicsConstants source = set;
    // MyConstants follows whatever set is applied. DefConstants moves only when the caller asks:
    // the constructor and Load do, SelectConstantSet and SetConstants do not.
    MyConstants.CopyFrom(source);
    if (alsoBaseline)
    {
        DefConstants.CopyFrom(source);
    }
    // The number of jumps is simply the number of heights listed.
    NUM_JUMPS = static_cast<int32_t>(source.JumpHeights.count);
    float sum = 0.0f;
    for (const float h : source.JumpHeights)
    {
        sum += h;
    }
    MULTI_JUMP_HEIGHT_SUM = Finite(sum, "MULTI_JUMP_HEIGHT_SUM");
    MOVEMENT_SPEED = source.FootSpeed;
    SHORT_JUMP_SCALAR = source.ShortJumpScalar;
    CANON_JUMP_TIME = source.JumpTime;
    // An empty list counts as height 0, which makes the launch speed, both gravities and the
    // terminal velocity 0 too.
    const float h = source.JumpHeights.count > 0 ? source.JumpHeights[0] : 0.0f;
    CANON_JUMP_HEIGHT = h;
    const float t = CANON_JUMP_TIME;
    // A height of 4 reached in 0.5 gives 2 * 4 / 0.5 = 16.
    CANON_JUMP_UP = Finite(t > 0.0f ? 2.0f * h / t : 0.0f, "CANON_JUMP_UP");
    const float up = CANON_JUMP_UP;
    // Carrying on, 16 / 0.5 = 32, which brings the speed to 0 just as the height is reached.
    CANON_GRAV_DOWN = Finite(t > 0.0f ? up / t : 0.0f, "CANON_GRAV_DOWN");
    const float g = CANON_GRAV_DOWN;
    const float s = SHORT_JUMP_SCALAR;
    // A smaller scalar means stronger gravity. With 0.5 it is 32 / 0.5 = 64, and a launch at 16
    // then tops out at 16 * 16 / (2 * 64) = 2, half of the full 4.
    CANON_GRAV_DOWN_SHORT = Finite(s > 0.0f ? g / s : 0.0f, "CANON_GRAV_DOWN_SHORT");
    const float ratio = h > 0.0f ? MULTI_JUMP_HEIGHT_SUM / h : 0.0f;
    // The speed gained by falling the sum of all heights. With heights 4 and 12 the ratio is 16 /
    // 4 = 4, so the result is 16 * 2 = 32, the same as sqrt(2 * 32 * 16).
    TERMINAL_VELOCITY = Finite(h > 0.0f ? up * std::sqrt(ratio) : 0.0f, "TERMINAL_VELOCITY");
    // The absolute value makes the sign in the data irrelevant: with a launch speed of 16, both
    // 0.5 and -0.5 give -8.
    EFFECTS_THRESHOLD = Finite(-up * std::fabs(source.EffectsThreshold), "EFFECTS_THRESHOLD");
    WALLJUMP_VELOCITY = MOVEMENT_SPEED;
    WALLJUMP_FORCE_DURATION = 0.4f;
    CANON_GRAV_FASTFALL_MULT = source.FastFallGravMult;
    CANON_MOVING_JUMP_DELTA = source.MovingJumpDelta;
    // The scalar counts only when the delta is practically zero and the scalar itself differs from
    // 1. For a height of 4, a scalar of 1.25 becomes a delta of 4 * 0.25 = 1; a delta that is
    // given wins.
    if (std::fabs(source.MovingJumpDelta) < 0.0001f && std::fabs(1.0f - source.MovingJumpScalar_DEPREC) > 0.0001f)
    {
        CANON_MOVING_JUMP_DELTA = Finite(h * (source.MovingJumpScalar_DEPREC - 1.0f), "CANON_MOVING_JUMP_DELTA");
    }
}

void VPhysicsComponent::SelectConstantSet(HashedString name)
{
    LiveSetName = name;
    // Passing false leaves the baseline in DefConstants as it was.
    DeriveCanonConstants(GetConstantSet(name), false);
}

void VPhysicsComponent::SetConstants(float footSpeed, float jumpHeight, float jumpTime, float shortJumpScalar,
                                     float effectsThreshold)
{
    // A local set, so these numbers are not stored under any name and LiveSetName still names the
    // set chosen before. Fields without a parameter keep their defaults.
    VPhysicsConstants set;
    set.FootSpeed = footSpeed;
    set.JumpHeights.Add(jumpHeight);
    set.JumpTime = jumpTime;
    set.ShortJumpScalar = shortJumpScalar;
    set.EffectsThreshold = effectsThreshold;
    DeriveCanonConstants(set, false);
}

void VPhysicsComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    if (node.IsNull())
    {
        return;
    }
    static const HashedString constants = Id("Constants");
    static const HashedString nameKey = Id("Name");
    static const HashedString defaultKey = Id("Default");
    for (const EZNode& child : node.GetChildren())
    {
        if (child.GetName() != constants)
        {
            continue;
        }
        const HashedString name =
            child.HasValue(nameKey) ? child.GetValue(nameKey).ToHashedId() : HashedString();
        VPhysicsConstants& set = GetConstantSet(name);
        set.ReadElement(child);
        const bool isDefault = child.HasValue(defaultKey) && child.GetValue(defaultKey).ToBool();
        // A set is applied when marked as default or when it carries the live name, so reading the
        // live set again refreshes the derived numbers. With several defaults the last one wins,
        // since each replaces LiveSetName in turn.
        if (isDefault || name == LiveSetName)
        {
            LiveSetName = name;
            DeriveCanonConstants(set, true);
        }
    }

    const EZNode& inertia = node.FindChild(0, Id("Inertia"));
    if (!inertia.IsNull())
    {
        const HashedString taps = Id("NumTaps");
        const HashedString low = Id("MinFriction");
        const HashedString high = Id("MaxFriction");
        // All three values are needed; a partial element changes nothing.
        if (inertia.HasValue(taps) && inertia.HasValue(low) && inertia.HasValue(high))
        {
            const int32_t n = inertia.GetValue(taps).ToInt();
            const float m = inertia.GetValue(low).ToFloat();
            const float mx = inertia.GetValue(high).ToFloat();
            // One value out of bounds refuses the element as a whole, and the inertia set before
            // stays in force.
            if (n > kMaxInertiaTaps || !IsSanePhysicsValue(m) || !IsSanePhysicsValue(mx))
            {
                VLog::Log("Physics: refused an \"Inertia\" of more than " + std::to_string(kMaxInertiaTaps) +
                          " taps or with frictions not finite or too large");
            }
            else
            {
                SetInertia(n, m, mx);
            }
        }
    }

    const EZNode& bounce = node.FindChild(0, Id("Bounce"));
    if (!bounce.IsNull())
    {
        const HashedString remaining = Id("Remaining");
        if (bounce.HasValue(remaining))
        {
            const int32_t n = bounce.GetValue(remaining).ToInt();
            // Unlike the inertia, each bounce value is judged alone, so a refused count doesn't
            // stop the two floats below from being read.
            if (n < -kMaxJumpCount || n > kMaxJumpCount)
            {
                VLog::Log("Physics: refused a \"Bounce\" count out of range");
            }
            else
            {
                BouncesRemaining = n;
            }
        }
        // Pairs each key with its member so that both go through the same check.
        const struct
        {
            const char* key;
            float* target;
        } floats[] = {{"Dampening", &BounceDampening}, {"Threshold", &BounceThreshold}};
        for (const auto& f : floats)
        {
            const HashedString id = Id(f.key);
            if (!bounce.HasValue(id))
            {
                continue;
            }
            const float value = bounce.GetValue(id).ToFloat();
            if (IsSanePhysicsValue(value))
            {
                *f.target = value;
            }
            else
            {
                VLog::Log(std::string("Physics: refused a \"Bounce\" ") + f.key + " not finite or too large");
            }
        }
    }

    ReadBoolValue(node, "SuppressPhysics", bSuppressPhysics);
    // Writes the same flag as the line before, so "Suppress" wins when both are present.
    ReadBoolValue(node, "Suppress", bSuppressPhysics);
    ReadBoolValue(node, "SuppressTerminal", bSuppressTerminalVelocity);

    // Has to come last: saved values must override the definition, including the numbers just
    // derived from its sets. It runs whatever fromSave says, so the table's keys also work in a
    // definition.
    LoadSavedState(node);
}

void VPhysicsComponent::LoadSavedState(const EZNode& node)
{
    StateReader reader{node};
    VisitState(reader, *this);
}

void VPhysicsComponent::Save(EZNode& node, VArray<VString>&)
{
    StateWriter writer{node};
    VisitState(writer, *this);
}

VSpatialComponent* VPhysicsComponent::GetSpatial() const
{
    // Looked up on each call, not cached, so the result follows the entity's current components.
    // Null without an owner or without a spatial component.
    VEntity* entity = GetOwner();
    return entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
}

// Fills the hook tables with functions that find the component by entity. An entity without
// physics makes the action hooks do nothing and the queries give a fixed answer.
void InstallPhysicsHooks()
{
    SpatialEntityHooks& h = GetSpatialEntityHooks();
    h.HasPhysics = [](VEntity* e) { return PhysicsOf(e) != nullptr; };
    h.BeginTick = [](VEntity* e)
    {
        if (VPhysicsComponent* p = PhysicsOf(e))
        {
            p->BeginTick();
        }
    };
    h.UpdateGrounding = [](VEntity* e)
    {
        if (VPhysicsComponent* p = PhysicsOf(e))
        {
            p->UpdateGrounding();
        }
    };
    h.Land = [](VEntity* e, const VCollisionResult& c)
    {
        if (VPhysicsComponent* p = PhysicsOf(e))
        {
            p->Land(c);
        }
    };
    h.HitWall = [](VEntity* e, const VCollisionResult& c)
    {
        if (VPhysicsComponent* p = PhysicsOf(e))
        {
            p->HitWall(c);
        }
    };
    h.OnContact = [](VEntity* e, VCollisionResult& c)
    {
        if (VPhysicsComponent* p = PhysicsOf(e))
        {
            p->OnContact(c);
        }
    };
    h.AllowContact = [](VEntity* mover, VEntity* touched)
    {
        // The touched entity decides, not the mover, so the arguments swap places in the call.
        // Without physics on the touched side the contact is allowed.
        VPhysicsComponent* p = PhysicsOf(touched);
        return p == nullptr || p->AllowContact(touched, mover);
    };
    h.SuppressesPhysics = [](VEntity* e)
    {
        VPhysicsComponent* p = PhysicsOf(e);
        return p != nullptr && p->bSuppressPhysics;
    };
    h.WalksOnGround = [](VEntity* e)
    {
        VPhysicsComponent* p = PhysicsOf(e);
        // Reads bOldGrounded, not bGrounded, so the two can give different answers while they
        // differ.
        return p != nullptr && !p->bSliding && p->bOldGrounded;
    };
    h.BounceRemaining = [](VEntity* e)
    {
        VPhysicsComponent* p = PhysicsOf(e);
        // Points straight at the component's counter, so the caller can change it; the pointer is
        // good only as long as the component lives.
        return p != nullptr ? &p->BouncesRemaining : nullptr;
    };
    h.BounceDampening = [](VEntity* e)
    {
        VPhysicsComponent* p = PhysicsOf(e);
        return p != nullptr ? p->BounceDampening : 1.0f;
    };
    GetCollisionEntityHooks().IsDroppingThrough = [](VEntity* e)
    {
        VPhysicsComponent* p = PhysicsOf(e);
        return p != nullptr && p->IsDroppingThrough();
    };
    GetPhysicsEntityHooks().GetNumberDatum = [](VEntity* e, HashedString name, float& out)
    {
        // The entity must not be null here, unlike in the hooks that go through PhysicsOf. The
        // output is written only when the datum exists.
        VDataComponent* data = e->GetComponent<VDataComponent>();
        VDatum datum;
        if (data == nullptr || !data->GetDatum(name, datum))
        {
            return false;
        }
        out = datum.AsFloat();
        return true;
    };
}
