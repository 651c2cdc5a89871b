// SineWaveComponent: the wave and its entry from off screen.
#include "game/player/SineWaveComponent.h"

#include "behaviours/VHealthComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"
#include "renderer/VCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{
// Drives an entity sideways at a steady speed while its height follows a sine of the elapsed time.
// PostSpawn chooses the side, height and wave time for an entity that came from a spawner, and
// otherwise derives the time from WavePhase. Tick then writes velocity and acceleration in the
// fixed step. The size of XSpeed comes from the loaded data, while its sign follows the facing, so
// the facing is what turns the entity round.
constexpr uint8_t kFixedStep = 2;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void ReadFloat(const EZNode& node, const char* key, float& out)
{
    const HashedString id = HashedString::FromText(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToFloat();
    }
}

void ReadBool(const EZNode& node, const char* key, bool& out)
{
    const HashedString id = HashedString::FromText(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToBool();
    }
}

// A divisor of the wave: 0 or no number keeps the value before.
void ReadDivisor(const EZNode& node, const char* key, float& out)
{
    // Starts from the old value, so a missing key passes the check and changes nothing.
    float value = out;
    ReadFloat(node, key, value);
    if (value == 0.0f || !std::isfinite(value))
    {
        VLog::Log(std::string("Dev Error: SineWave \"") + key + "\" must be a number other than 0; kept " +
                  std::to_string(out));
        return;
    }
    out = value;
}

// Top, bottom, left, right.
void GetBounds(bool camera, float out[4])
{
    // All four stay 0 when there is no game camera or no world to ask.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (camera)
    {
        HolmakGame* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        if (const VCamera* view = game != nullptr ? game->GetGameCamera() : nullptr)
        {
            const VVec4 rect = view->GetViewRect();
            out[0] = rect.x;
            out[1] = rect.y;
            out[2] = rect.z;
            out[3] = rect.w;
        }
        return;
    }
    if (const HolmakWorld* world = HolmakWorld::Get())
    {
        std::copy(world->GetLoadedMap().Bounds, world->GetLoadedMap().Bounds + 4, out);
    }
}

VSpatialComponent* PlayerSpatial()
{
    VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr ? ObjectCast<VSpatialComponent>(game->GetPlayerHandle()) : nullptr;
}
} // namespace

SineWaveComponent::SineWaveComponent()
{
    groupMask = kTickMask;
    // Set with the mask before registering, so both are in place when the manager receives the
    // object.
    order = kTickOrder;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

SineWaveComponent::~SineWaveComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void SineWaveComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    // XSpeed divides in PostSpawn and WaveFreq in Tick; a 0 in either would make the wave time or
    // angle infinite or undefined.
    ReadDivisor(node, "XSpeed", XSpeed);
    ReadFloat(node, "WaveMag", WaveMag);
    ReadDivisor(node, "WaveFreq", WaveFreq);
    ReadFloat(node, "WavePhase", WavePhase);
    ReadBool(node, "StartNearPlayerY", StartNearPlayerY);
    ReadFloat(node, "NearPlayerYRange", NearPlayerYRange);
    ReadFloat(node, "NearPlayerYOffset", NearPlayerYOffset);
    ReadBool(node, "UseCameraBounds", UseCameraBounds);
}

void SineWaveComponent::PostSpawn(Handle spawnerHandle, bool)
{
    VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(spawnerHandle);
    if (spawner == nullptr)
    {
        // Inverts the angle formula in Tick, which makes WavePhase a count of turns. WavePhase
        // 0.25, WaveFreq 64 and XSpeed 32 give 0.5 seconds, and Tick turns that into a quarter
        // turn.
        Elapsed = WavePhase * WaveFreq / std::fabs(XSpeed);
        return;
    }
    VEntity* spawnerEntity = spawner->GetOwner();
    VRNGComponent* rng = spawnerEntity != nullptr ? spawnerEntity->GetComponent<VRNGComponent>() : nullptr;
    const HashedString stream = spawner->RNGStream;
    // Side, wave time and height are drawn from one stream in this order, and the side is drawn
    // even if the player's position overrides it below. Adding, dropping or moving a draw changes
    // the results that follow. Without a generator the entity comes from the left at time 0.
    bool fromRight = rng != nullptr ? rng->RandomInt(stream, 2) != 0 : false;
    Elapsed = rng != nullptr ? rng->RandomFloat(stream) * kTwoPi : 0.0f;
    float bounds[4];
    GetBounds(UseCameraBounds, bounds);
    const float top = bounds[0];
    const float bottom = bounds[1];
    const float left = bounds[2];
    const float right = bounds[3];
    const VSpatialComponent* player = PlayerSpatial();
    if (player != nullptr)
    {
        const float px = player->Current.position.x;
        // A player close to one edge makes the entity enter from the opposite one, which leaves
        // the player room to react.
        if (px < left + kEdgeMargin)
        {
            fromRight = true;
        }
        else if (px > right - kEdgeMargin)
        {
            fromRight = false;
        }
    }
    VEntity* owner = GetOwner();
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    if (spatial != nullptr && facing != nullptr)
    {
        // Facing and the sign of XSpeed are set together because Tick derives the sign from the
        // facing again and would undo a mismatch.
        facing->Facing = fromRight ? VFacingComponent::kLeft : VFacingComponent::kRight;
        XSpeed = fromRight ? -std::fabs(XSpeed) : std::fabs(XSpeed);
        StartX = fromRight ? right + kEntryOffset : left - kEntryOffset;
        const float u = rng != nullptr ? rng->RandomFloat(stream) : 0.5f;
        float lo = top;
        float hi = bottom;
        if (StartNearPlayerY)
        {
            const float py = player != nullptr ? player->Current.position.y : (top + bottom) / 2.0f;
            // A band around the player's height: y 100 with range 40 and offset 10 gives 90 to
            // 130. Without a player the middle of the bounds stands in.
            lo = py - NearPlayerYRange / 2.0f + NearPlayerYOffset;
            hi = py + NearPlayerYRange / 2.0f + NearPlayerYOffset;
        }
        // Trims the band by half the wave's height at each end, so the swing stays within the
        // bounds. Bounds 0 to 208 with WaveMag 32 allow 16 to 192.
        lo = std::max(lo, top + WaveMag / 2.0f);
        hi = std::min(hi, bottom - WaveMag / 2.0f);
        // A u of 0.5, used when there is no generator, gives the middle of the band: 110 for 90 to
        // 130.
        StartY = lo + (hi - lo) * u;
        spatial->Current.position = VVec3(StartX, StartY, spatial->Current.position.z);
    }
    // A step of zero length fills in the motion for the starting time without advancing it. The
    // history reset comes last so that it starts from this finished state.
    Tick(0.0f, kFixedStep);
    PostTick(0.0f, kFixedStep);
    if (spatial != nullptr)
    {
        spatial->ResetHistory();
    }
}

HashedString SineWaveComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("SineWave");
    return name;
}

void SineWaveComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) == 0)
    {
        return;
    }
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    // The stun is read from the component ResolveWeakPoint returns, which need not be the owner's
    // own.
    const VHealthComponent* health =
        VHealthComponent::ResolveWeakPoint(owner->GetComponent<VHealthComponent>());
    const bool stunned = health != nullptr && health->RemStunTime > 0.0f;
    if (!stunned)
    {
        // The wave's clock stands still during a stun, so the wave goes on from the same point
        // afterwards.
        Elapsed += dt;
    }
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    if (spatial == nullptr)
    {
        return;
    }
    if (const VFacingComponent* facing = owner->GetComponent<VFacingComponent>())
    {
        // The absolute value keeps the speed's size, so repeated steps do not flip it back and
        // forth.
        XSpeed = facing->Facing == VFacingComponent::kLeft ? -std::fabs(XSpeed) : std::fabs(XSpeed);
    }
    // WaveFreq acts as the distance covered in one full wave: at speed 64 and WaveFreq 128 the
    // angle advances half a turn per second.
    const float w = std::fabs(XSpeed) * kTwoPi / WaveFreq;
    const float a = Elapsed * w;
    // WaveMag is the height from crest to trough, so 32 swings 16 to each side.
    const float half = WaveMag / 2.0f;
    SpatialTransform& now = spatial->Current;
    now.velocity.x = XSpeed;
    now.velocity.y = half * w * std::cos(a);
    now.acceleration.x = 0.0f;
    now.acceleration.y = -half * w * w * std::sin(a);
    // Replaces the values just computed, so a stunned entity has no velocity or acceleration on
    // either axis.
    if (stunned)
    {
        now.velocity = VVec3();
        now.acceleration = VVec3();
    }
}
