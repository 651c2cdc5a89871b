// BulletComponent: stream timers and the launch of each bullet.
#include "game/player/BulletComponent.h"

#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
// Turns the Stream children of the component's node into timers and fires bullets when they run
// out. Load checks the streams and starts their timers, Tick counts them down on the fixed step,
// and Fire builds one bullet, sets its motion and bounce count and hands it to the game's entity
// list.
HashedString BulletKey(const char* text)
{
    return HashedString::FromText(text);
}

// Missing, infinite and NaN values all read as 0, so a stream without a Rate is refused by the
// check in Load.
float ReadFiniteValue(const EZNode& node, const char* key)
{
    const HashedString name = BulletKey(key);
    const float value = node.HasValue(name) ? node.GetValue(name).ToFloat() : 0.0f;
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

BulletComponent::BulletComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

BulletComponent::~BulletComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

void BulletComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString streamName = BulletKey("Stream");
    for (EZNode::ChildIterator it(streamName, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        Stream stream;
        stream.Rate = ReadFiniteValue(child, "Rate");
        stream.Phase = ReadFiniteValue(child, "Phase");
        stream.Speed = ReadFiniteValue(child, "Speed");
        stream.Angle = ReadFiniteValue(child, "Angle");
        stream.Gravity = ReadFiniteValue(child, "Gravity");
        stream.Bounces = child.HasValue(BulletKey("Bounces")) ? child.GetValue(BulletKey("Bounces")).ToInt() : 0;
        if (!(stream.Rate > 0.0f))
        {
            VLog::Log("Bullet: refused a stream whose Rate is not above 0");
            continue;
        }
        // With a Phase of 0 the first bullet leaves on the first fixed step.
        stream.timer = stream.Phase;
        Streams.Add(stream);
    }
}

HashedString BulletComponent::GetDataName() const
{
    static const HashedString name = BulletKey("Bullet");
    return name;
}

void BulletComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & 2) == 0 || owner == nullptr)
    {
        return;
    }
    const VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    if (spatial == nullptr)
    {
        return;
    }
    // Copied once, so the bullets of this step all start at the same point.
    const VVec3 from = spatial->Current.position;
    // Index walk: a spawn may add components, never streams.
    for (uint32_t i = 0; i < Streams.count; ++i)
    {
        Stream& stream = Streams[i];
        stream.timer -= dt;
        int32_t shots = 0;
        // Adding Rate instead of resetting the timer keeps the remainder, so the average rate
        // holds when a step spans several shots. With Rate 0.01, a timer at 0 and a step of 0.035,
        // the timer goes -0.035, -0.025, -0.015, -0.005, 0.005 and four bullets leave.
        while (stream.timer <= 0.0f)
        {
            if (++shots > kMaxShotsPerStep)
            {
                // A rate too small to advance the timer would never end.
                stream.timer = stream.Rate;
                // The shots still owed are dropped, not carried into the next step.
                break;
            }
            stream.timer += stream.Rate;
            Fire(stream, from);
        }
    }
}

VEntity* BulletComponent::Fire(const Stream& stream, const VVec3& from)
{
    static const HashedString definition = BulletKey("Bullet.vdd");
    static const HashedString bounces = BulletKey("Bounces");
    VEntity* bullet = SpawnEntity<VEntity>(definition, owner != nullptr ? owner->GetHandle() : Handle());
    if (bullet == nullptr)
    {
        return nullptr;
    }
    VSpatialComponent* spatial = bullet->GetOrAddComponent<VSpatialComponent>();
    VDataComponent* data = bullet->GetOrAddComponent<VDataComponent>();
    data->AddDatum(bounces);
    data->SetDatum(bounces, VDatum(stream.Bounces));
    // Only x and y are copied; z stays as spawned.
    spatial->Current.position.x = from.x;
    spatial->Current.position.y = from.y;
    const float radians = stream.Angle * 0.0174532924f;
    spatial->Current.velocity.x = std::cos(radians) * stream.Speed;
    // y grows down the screen, so the sine is negated: Angle 30 at Speed 200 gives about (173,
    // -100), up and to the right.
    spatial->Current.velocity.y = -std::sin(radians) * stream.Speed;
    spatial->Current.velocity.z *= stream.Speed;
    spatial->Current.acceleration.y = stream.Gravity;
    // Comes after the writes above, so the history restarts from the launch position and not from
    // where the entity was spawned.
    spatial->ResetHistory();
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        // Added last, when the bullet is fully set up. Without a VBaseGame the caller still gets
        // the bullet, but it is not listed here.
        game->GetEntities().Add(bullet);
    }
    return bullet;
}
