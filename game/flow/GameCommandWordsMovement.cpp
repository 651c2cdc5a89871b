// The command words that move entities or change their physical state.
#include "game/flow/GameWordSupport.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/MathSolvers.h"
#include "foundation/VVec2.h"
#include "foundation/WorldUp.h"
#include "game/application/HolmakComponentHooks.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace gamewords
{
namespace
{
// Changes how entities move and whether they take part in physics. Most words resolve the target
// named in tokens[1], then write its velocity or acceleration directly or pass the change to a
// hook. Words that write the spatial state call ResetHistory as their last step, once the new
// values are in place. An argument or target that is missing ends a word before it changes
// anything.
VSpatialComponent* TargetSpatial(const Tokens& tokens, uint32_t index, Handle self, Handle other)
{
    return HasArgs(tokens, index) ? SpatialOf(TargetEntity(tokens[index], self, other)) : nullptr;
}

// False as soon as one part is infinite or not a number. Zip uses it to turn down a solver result
// that cannot serve as a velocity.
bool IsFinite(const VVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void SetGrav(const Tokens& tokens, Handle self, Handle other)
{
    VSpatialComponent* s = HasArgs(tokens, 2) ? TargetSpatial(tokens, 1, self, other) : nullptr;
    if (s == nullptr)
    {
        return;
    }
    const float v = tokens[2].ToFloat();
    // Gravity is an acceleration against world up: with up at (0, 1, 0), a value of 500 gives (0,
    // -500, 0). It replaces the whole acceleration, including one written earlier by SetAcc.
    s->Current.acceleration = VVec3(-v * gWorldUp.x, -v * gWorldUp.y, -v * gWorldUp.z);
    ResetHistory(s);
}

void KillVel(const Tokens& tokens, Handle self, Handle other)
{
    VSpatialComponent* s = TargetSpatial(tokens, 1, self, other);
    if (s == nullptr)
    {
        return;
    }
    // Acceleration is left alone, so gravity written by SetGrav goes on acting from a standstill.
    s->Current.velocity = VVec3();
    ResetHistory(s);
}

void SetVel(const Tokens& tokens, Handle self, Handle other)
{
    // Index 0 counts too, so this asks for exactly a target, an x and a y. One extra token makes
    // the word do nothing, which is stricter than a HasArgs test.
    if (tokens.count != 4)
    {
        return;
    }
    VSpatialComponent* s = TargetSpatial(tokens, 1, self, other);
    if (s == nullptr)
    {
        return;
    }
    // Both parts go through ScriptValue, whereas SetAcc converts its tokens directly with ToFloat.
    const float x = ScriptValue(tokens[2], self, other).AsFloat();
    const float y = ScriptValue(tokens[3], self, other).AsFloat();
    s->Current.velocity = VVec3(x, y, 0.0f);
    ResetHistory(s);
}

void SetAcc(const Tokens& tokens, Handle self, Handle other)
{
    if (tokens.count != 4)
    {
        return;
    }
    VSpatialComponent* s = TargetSpatial(tokens, 1, self, other);
    if (s == nullptr)
    {
        return;
    }
    s->Current.acceleration = VVec3(tokens[2].ToFloat(), tokens[3].ToFloat(), 0.0f);
    ResetHistory(s);
}

// Launches the target at the player with the given speed, in the x and y plane only. Nothing is
// written until the player's position is known to exist.
void Zip(const Tokens& tokens, Handle self, Handle other)
{
    if (tokens.count != 4)
    {
        return;
    }
    VSpatialComponent* s = TargetSpatial(tokens, 1, self, other);
    if (s == nullptr)
    {
        return;
    }
    const float speed = ScriptValue(tokens[2], self, other).AsFloat();
    const float lead = ScriptValue(tokens[3], self, other).AsFloat();
    VSpatialComponent* p = SpatialOf(PlayerEntity());
    if (p == nullptr)
    {
        return;
    }
    const VVec2 shooter(s->Current.position.x, s->Current.position.y);
    const VVec2 target(p->Current.position.x, p->Current.position.y);
    // lead scales how much of the player's motion the aim takes into account: 0 aims as though the
    // player stood still, 0.5 counts half the velocity.
    const VVec2 targetVelocity(p->Current.velocity.x * lead, p->Current.velocity.y * lead);
    VVec2 launch;
    SolveLaunchAngle(launch, shooter, target, targetVelocity, speed, VVec2());
    VVec3 velocity(launch.x, launch.y, 0.0f);
    // A shooter on the player, or a speed that is no number, has no direction: it stays put.
    if (!IsFinite(velocity))
    {
        velocity = VVec3();
    }
    s->Current.velocity = velocity;
    ResetHistory(s);
}

// Has three outcomes. A true value turns flying on and leaves the motion alone. A false value
// turns it off and stops the target. "brake" also turns it off, but slows the target down over
// tokens[3], or over 1 when no time is given.
void Fly(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 2))
    {
        return;
    }
    VEntity* target = TargetEntity(tokens[1], self, other);
    VSpatialComponent* r = SpatialOf(target);
    const HolmakComponentHooks& hooks = Hooks();
    if (r == nullptr || hooks.setFlying == nullptr)
    {
        return;
    }
    bool braking = false;
    bool on = false;
    float brakeTime = 1.0f;
    if (tokens[2].EqualsNoCase("brake"))
    {
        braking = true;
        if (HasArgs(tokens, 3))
        {
            brakeTime = tokens[3].ToFloat();
        }
    }
    else
    {
        on = tokens[2].ToBool();
    }
    // The hook goes first: when it returns false the target keeps its velocity and acceleration.
    if (!hooks.setFlying(*target, on))
    {
        return;
    }
    if (on)
    {
        return;
    }
    // A brake of no time (or none at all) is a stop, not a division by zero.
    if (!braking || !(brakeTime > 0.0f))
    {
        // The negated comparison above also brings a brake time that is not a number here, because
        // such a value is never greater than 0.
        r->Current.velocity = VVec3();
        r->Current.acceleration = VVec3();
    }
    else
    {
        const VVec3& v = r->Current.velocity;
        // This acceleration brings the velocity to zero in brakeTime: a v.x of 100 with a time of
        // 2 gives -50, which uses up the 100 after 2.
        r->Current.acceleration = VVec3(-v.x / brakeTime, -v.y / brakeTime, -v.z / brakeTime);
    }
    ResetHistory(r);
}

void InitFlying(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 1) || Hooks().initFlyingPhase == nullptr)
    {
        return;
    }
    if (VEntity* target = TargetEntity(tokens[1], self, other))
    {
        Hooks().initFlyingPhase(*target);
    }
}

void Crawl(const Tokens& tokens, Handle self, Handle)
{
    VEntity* entity = SelfEntity(self);
    if (entity == nullptr || Hooks().startCrawl == nullptr)
    {
        return;
    }
    const bool anywhere = HasArgs(tokens, 1) && tokens[1].EqualsNoCase("anywhere");
    // The two flags are opposites: the hook gets (true, false) by default and (false, true) with
    // "anywhere".
    Hooks().startCrawl(*entity, !anywhere, anywhere);
}

// Hides the target and takes it out of collision and basing without destroying it or removing it
// from the game's list. Each component is optional, and a missing one is skipped.
void FakeDelete(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 1))
    {
        return;
    }
    VEntity* target = TargetEntity(tokens[1], self, other);
    if (target == nullptr)
    {
        return;
    }
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(target))
    {
        renderable->SetVisible(false);
    }
    if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(target))
    {
        collision->SetEnabled(false);
    }
    if (VBasingComponent* basing = ObjectCast<VBasingComponent>(target))
    {
        // Both roles cleared, the carried released and the base left: a kill's basing steps.
        basing->OnKilled();
    }
}

void Reprop(const Tokens&, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (player != nullptr && Hooks().reprop != nullptr)
    {
        Hooks().reprop(*player);
    }
}

// The target only supplies the centre and is not changed itself. The radius is 40 unless the
// second argument gives another.
void Blowup(const Tokens& tokens, Handle self, Handle other)
{
    VSpatialComponent* s = TargetSpatial(tokens, 1, self, other);
    HolmakGame* game = Game();
    if (s == nullptr || game == nullptr)
    {
        return;
    }
    float radius = 40.0f;
    if (HasArgs(tokens, 2))
    {
        radius = ScriptValue(tokens[2], self, other).AsFloat();
    }
    if (Hooks().destroyTilesInRadius != nullptr)
    {
        Hooks().destroyTilesInRadius(*game, s->Current.position.x, s->Current.position.y, radius);
    }
}
} // namespace gamewords
