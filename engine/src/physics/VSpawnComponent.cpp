// VSpawnComponent: loading, the tick, spawning, placement and scoring.
#include "physics/VSpawnComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VCameraComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "entities/VHandlerComponent.h"
#include "entities/VLifetimeComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/FloatMath.h"
#include "foundation/SortWithCallback.h"
#include "foundation/VTickMgr.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Runs a spawner from its loaded settings to the record of what it made. Tick counts the timer
// down and calls Spawn, which creates the entity and hands it to PlaceAndRecord; AutoSpawn brings
// entities made elsewhere to the same place. There the spawn is linked to its owner, placed,
// launched, entered in one of two handle lists and announced. Those lists and NumEver feed the
// limits, so PruneLists runs before a limit is tested, and the follower callback takes dead spawns
// out again. Random draws share one stream, so their number and order decide where later spawns
// land.
HashedString Key(const char* text)
{
    return HashedString::FromText(text);
}

// A saved list longer than this is taken as damaged.
constexpr int32_t kMaxSavedHandles = 1 << 16;

// Like the three readers after it, this leaves out untouched when the key is absent, so the member
// defaults survive: a definition without "VelY" keeps -200.
void ReadFloat(const EZNode& node, const char* key, float& out)
{
    const HashedString id = Key(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToFloat();
    }
}

void ReadInt(const EZNode& node, const char* key, int32_t& out)
{
    const HashedString id = Key(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToInt();
    }
}

void ReadBool(const EZNode& node, const char* key, bool& out)
{
    const HashedString id = Key(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToBool();
    }
}

void ReadId(const EZNode& node, const char* key, HashedString& out)
{
    const HashedString id = Key(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToHashedId();
    }
}

VSpatialComponent* SpatialOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
}

VEntity* PlayerEntity()
{
    VBaseGame* game = StoredGame();
    return game != nullptr ? ObjectCast<VEntity>(game->GetPlayerHandle()) : nullptr;
}

// Save and Load both build their keys here, so the two always agree. The longest result, with a
// ten-digit index, takes 27 characters with its terminator and fits the buffer.
std::string SavedHandleKey(uint32_t index)
{
    char text[40];
    std::snprintf(text, sizeof text, "SpawnedHandles[%u]", index);
    return text;
}

int CompareForSort(const void* a, const void* b, void* user)
{
    return VSpawnComponent::CompareSpawnPoints(*static_cast<const Handle*>(a), *static_cast<const Handle*>(b),
                                               static_cast<const VSpawnComponent::Weights*>(user));
}

// Walks from the back so that a removal cannot make the loop skip an entry. The test reads i
// before lowering it, so the unsigned index takes 2, 1, 0 for three entries and the loop stops
// without using a wrapped value.
void PruneList(VArray<Handle>& list)
{
    for (uint32_t i = list.count; i-- > 0;)
    {
        if (list[i].Resolve() == nullptr)
        {
            list.RemoveAt(i);
        }
    }
}

// Compares the handles themselves without resolving them, so it also works for an entity that is
// already gone, and it removes duplicates.
void RemoveHandle(VArray<Handle>& list, Handle handle)
{
    for (uint32_t i = list.count; i-- > 0;)
    {
        if (list[i] == handle)
        {
            list.RemoveAt(i);
        }
    }
}
} // namespace

VSpawnComponent::VSpawnComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VSpawnComponent::~VSpawnComponent()
{
    Spawned.Clear();
    SpawnedUnsaved.Clear();
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void VSpawnComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    // The first delay goes straight into the running timer. Save does not write the timer, so a
    // restored spawner starts again from "FirstSpawn".
    ReadFloat(node, "FirstSpawn", SpawnTimer);
    ReadInt(node, "MaxSpawn", MaxSpawn);
    ReadInt(node, "MaxEver", MaxEver);
    ReadFloat(node, "NextSpawn", NextSpawn);
    ReadBool(node, "Autonomous", Autonomous);
    static const HashedString templateKey = Key("Template");
    if (node.HasValue(templateKey))
    {
        const char* text = node.GetValue(templateKey).GetText();
        // The extension is added here, so the definition names the template without it: "Bat"
        // becomes "Bat.vdd".
        Template = VString((std::string(text != nullptr ? text : "") + ".vdd").c_str());
    }
    ReadBool(node, "InheritLocation", InheritLocation);
    ReadBool(node, "ApplySpawnVel", ApplySpawnVel);
    ReadBool(node, "Offscreen", Offscreen);
    static const HashedString trapKey = Key("Trap");
    static const HashedString nameKey = Key("Name");
    for (EZNode::ChildIterator it(trapKey, node); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(nameKey))
        {
            TrapNames.Add(it.Get().GetValue(nameKey).ToHashedId());
        }
    }
    ReadId(node, "Tag", Tag);
    ReadBool(node, "Active", Active);
    ReadId(node, "RNG", RNGStream);
    const EZNode& rules = node.FindChild(0, Key("Rules"));
    if (!rules.IsNull())
    {
        ReadFloat(rules, "OffscreenWeight", Rules.OffscreenWeight);
        ReadFloat(rules, "OnscreenWeight", Rules.OnscreenWeight);
        ReadFloat(rules, "DistanceWeight", Rules.DistanceWeight);
        ReadFloat(rules, "FacingWeight", Rules.FacingWeight);
        ReadFloat(rules, "MovingWeight", Rules.MovingWeight);
    }
    ReadFloat(node, "Radius", Radius);
    ReadFloat(node, "VelX", VelX);
    ReadFloat(node, "VelY", VelY);
    ReadFloat(node, "VelXRange", VelXRange);
    ReadFloat(node, "VelYRange", VelYRange);
    static const HashedString guidKey = Key("GUID");
    if (node.HasValue(guidKey))
    {
        SpawnGUID = static_cast<uint32_t>(node.GetValue(guidKey).ToHexInt());
    }

    // Saved state.
    int32_t count = 0;
    if (EZNodeReadInt(node, Key("NumSpawnedHandles"), count))
    {
        // An impossible count empties the list instead of sizing it: -1 and 70000 both become 0,
        // while 65536 is still accepted.
        if (count < 0 || count > kMaxSavedHandles)
        {
            count = 0;
        }
        Spawned.SetCount(static_cast<uint32_t>(count));
        for (uint32_t i = 0; i < Spawned.count; ++i)
        {
            Handle h;
            EZNodeReadEntityRef(node, Key(SavedHandleKey(i).c_str()), h);
            // An entry is stored even if its reference could not be read, which keeps index and
            // key in step. Entries that resolve to nothing go at the next PruneLists.
            Spawned[i] = h;
        }
    }
    EZNodeReadInt(node, Key("NumEver"), NumEver);
    // Read after the definition's "Active", so a spawner switched on or off during play keeps that
    // state.
    EZNodeReadBool(node, Key("bActive"), Active);
}

void VSpawnComponent::PostSpawn(Handle, bool)
{
    if (owner == nullptr)
    {
        return;
    }
    if (VDeleteComponent* life = owner->GetComponent<VDeleteComponent>())
    {
        // The callback is one static function, so its address is the same for each call and the
        // test keeps it from being added twice. Without an owner or a VDeleteComponent there is
        // nothing to hook, and PruneLists alone drops dead spawns.
        if (!life->FollowerCallbacks.callbacks.Contains(&OnFollowerDead))
        {
            life->FollowerCallbacks.Add(&OnFollowerDead);
        }
    }
}

HashedString VSpawnComponent::GetDataName() const
{
    static const HashedString name = Key("Spawn");
    return name;
}

void VSpawnComponent::Save(EZNode& node, VArray<VString>&)
{
    // Only Spawned is written. The entries of SpawnedUnsaved are lost on a restore, though NumEver
    // still counts them.
    EZNodeWriteInt(node, Key("NumSpawnedHandles"), static_cast<int32_t>(Spawned.count));
    for (uint32_t i = 0; i < Spawned.count; ++i)
    {
        EZNodeWriteEntityRef(node, Key(SavedHandleKey(i).c_str()), Spawned[i]);
    }
    EZNodeWriteInt(node, Key("NumEver"), NumEver);
    EZNodeWriteBool(node, Key("bActive"), Active);
}

void VSpawnComponent::PruneLists()
{
    PruneList(Spawned);
    PruneList(SpawnedUnsaved);
}

bool VSpawnComponent::CanSpawn(int32_t count)
{
    PruneLists();
    // The sums use 64 bits so that a large count cannot overflow. With MaxSpawn 3 and two alive, a
    // count of 1 passes (3 >= 3) and a count of 2 fails. A MaxEver of 0 or less means no lifetime
    // limit, whereas a MaxSpawn of 0 allows no spawns. Active is not considered.
    return SpawnTimer <= 0.0f && static_cast<int64_t>(MaxSpawn) >= static_cast<int64_t>(GetLiveCount()) + count &&
           (MaxEver <= 0 || static_cast<int64_t>(NumEver) + count <= MaxEver);
}

void VSpawnComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & 2) == 0 || !Active)
    {
        return;
    }
    PruneLists();
    // Returning before the countdown freezes the timer while the spawner is full, so the remaining
    // delay runs on only once a place is free.
    if (GetLiveCount() >= MaxSpawn || (MaxEver > 0 && NumEver >= MaxEver))
    {
        return;
    }
    SpawnTimer -= dt;
    // The timer is restarted in PlaceAndRecord, so a Spawn that creates nothing is tried again on
    // the next step. Without Autonomous the timer just runs below zero, which lets CanSpawn pass.
    if (SpawnTimer <= 0.0f && Autonomous)
    {
        Spawn();
    }
}

VEntity* VSpawnComponent::Spawn()
{
    if (Template.IsEmpty())
    {
        return nullptr;
    }
    VBaseGame* game = StoredGame();
    const VString path = game != nullptr ? game->ResolveTemplatePath(Template) : Template;
    VEntity* spawned = SpawnEntity<VEntity>(path.ToHashedId(), GetHandle(), SpawnGUID);
    if (spawned == nullptr)
    {
        return nullptr;
    }
    if (game != nullptr)
    {
        // The entity joins the game's list before PlaceAndRecord fires "OnSpawned", so scripts run
        // with it already listed.
        game->GetEntities().Add(spawned);
    }
    PlaceAndRecord(spawned);
    return spawned;
}

// Neither the limits nor the timer can turn the entity away, but it restarts the timer and counts
// towards NumEver like any other spawn.
void VSpawnComponent::AutoSpawn(HashedString name, VEntity* entity)
{
    if (entity != nullptr && TrapNames.Contains(name))
    {
        PlaceAndRecord(entity);
    }
}

// The caller must have checked that the entity has a spatial component.
void VSpawnComponent::Launch(VEntity* spawned)
{
    VSpatialComponent* spatial = SpatialOf(spawned);
    const VVec2 v = SpawnVelocity();
    spatial->Current.velocity = VVec3(v.x, v.y, 0.0f);
    // Copies the position along with the velocity, so callers set the position first; otherwise
    // the spawn would be drawn sliding in from its old place.
    spatial->ResetHistory();
}

void VSpawnComponent::PlaceAndRecord(VEntity* spawned)
{
    if (spawned == nullptr)
    {
        return;
    }
    // Taken while the entity surely exists, so the check near the end can tell whether it
    // survived.
    const Handle spawnedHandle = spawned->GetHandle();
    // Set rather than added to, so time overshot is dropped: a timer at -0.01 with NextSpawn 2
    // restarts at 2, not 1.99.
    SpawnTimer = NextSpawn;

    VDeleteComponent* spawnedLife = spawned->GetComponent<VDeleteComponent>();
    if (spawnedLife != nullptr && owner != nullptr)
    {
        AddFollower(owner, spawnedLife);
    }
    if (VHandlerComponent* handler = spawned->GetComponent<VHandlerComponent>())
    {
        handler->SetHandler(owner != nullptr ? owner->GetHandle() : Handle());
    }

    VSpatialComponent* mine = SpatialOf(owner);
    VSpatialComponent* theirs = SpatialOf(spawned);
    if (mine != nullptr && theirs != nullptr)
    {
        // Only x and y are taken over; z stays as the spawn had it. InheritLocation launches the
        // spawn whatever ApplySpawnVel says, and ApplySpawnVel alone launches it from where it
        // already is.
        if (InheritLocation)
        {
            const VVec2 at = RandomOffset(mine->Current.position.x, mine->Current.position.y);
            theirs->Current.position.x = at.x;
            theirs->Current.position.y = at.y;
            Launch(spawned);
        }
        else if (ApplySpawnVel)
        {
            Launch(spawned);
        }
    }

    // A tagged point overrides the placement above. The second Launch replaces the first velocity
    // with newly drawn values, so a spawner with InheritLocation and a usable point takes eight
    // numbers from the stream instead of four.
    if (!Tag.IsNone() && theirs != nullptr)
    {
        VArray<Handle> points;
        VTagComponent::FindTagged(points, Tag);
        if (points.count > 0)
        {
            if (points.count >= 2)
            {
                SortWithCallback(points.items, points.count, &CompareForSort, &Rules);
            }
            VEntity* point = ObjectCast<VEntity>(points[0]);
            if (VSpatialComponent* pointSpatial = SpatialOf(point))
            {
                const VVec2 at = RandomOffset(pointSpatial->Current.position.x, pointSpatial->Current.position.y);
                theirs->Current.position.x = at.x;
                theirs->Current.position.y = at.y;
                Launch(spawned);
                VCollisionComponent* collision = spawned->GetComponent<VCollisionComponent>();
                if (VCollisionBox* box = collision != nullptr
                                             ? CheckedCast<VCollisionBox>(collision->GetActivePrimitive())
                                             : nullptr)
                {
                    // A box reaching 20 units along the up axis gives 12, so the spawn is raised
                    // by 12. A reach below 8 gives a negative result and lowers it.
                    const float reach = std::fabs(VVec3::Dot(box->HalfExtents, gWorldUp)) - 8.0f;
                    VVec3& at2 = theirs->Current.position;
                    at2 = VVec3(at2.x + gWorldUp.x * reach, at2.y + gWorldUp.y * reach, at2.z + gWorldUp.z * reach);
                    // Launch copied the position before the lift, so the history has to be reset
                    // again.
                    theirs->ResetHistory();
                }
                // Comes after the lift, so that it works from the final position.
                if (VPhysicsComponent* physics = spawned->GetComponent<VPhysicsComponent>())
                {
                    physics->SpawnGrounded(4.0f, 12.0f);
                }
                if (VFacingComponent* facing = spawned->GetComponent<VFacingComponent>())
                {
                    VSpatialComponent* playerSpatial = SpatialOf(PlayerEntity());
                    const float playerX = playerSpatial != nullptr ? playerSpatial->Current.position.x : 0.0f;
                    // Turns the spawn towards the player, to the right when both share the same x.
                    // Without a player position, x = 0 stands in. The launch velocity is already
                    // set and is mirrored by the spawner's facing, not by this one.
                    facing->Facing = playerX >= theirs->Current.position.x ? VFacingComponent::kRight
                                                                           : VFacingComponent::kLeft;
                }
            }
        }
    }

    // The spawn's own scripts may have destroyed it on the way.
    if (spawnedHandle.Resolve() != spawned)
    {
        // A spawn lost on the way is neither listed, counted nor announced, although the timer has
        // already restarted.
        return;
    }
    const VGUIDComponent* guid = spawned->GetComponent<VGUIDComponent>();
    // The saved list is written as GUIDs, so a spawn without a VGUIDComponent goes to the other
    // list. So does a permanently dead one whose GUID has both top bits set: 0xC0000005 matches
    // the mask, 0x80000005 does not.
    bool saved = guid != nullptr;
    if (saved && (guid->guid & 0xC0000000u) == 0xC0000000u && spawnedLife != nullptr &&
        spawnedLife->IsPermanentlyDead())
    {
        saved = false;
    }
    (saved ? Spawned : SpawnedUnsaved).Add(spawnedHandle);
    // List and count are updated before the event, so a script that answers it sees the new spawn
    // included in the limits.
    NumEver += 1;
    static const HashedString onSpawned = Key("OnSpawned");
    FireComponentEvent(this, onSpawned, GetHandle(), spawnedHandle);
}

bool VSpawnComponent::RemoveSpawned(VRTTIBase* leader, VEntity* follower)
{
    VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(leader);
    if (spawner != nullptr && follower != nullptr)
    {
        const Handle h = follower->GetHandle();
        // Which list holds the follower is not recorded anywhere, so both are searched.
        RemoveHandle(spawner->Spawned, h);
        RemoveHandle(spawner->SpawnedUnsaved, h);
    }
    return false;
}

void VSpawnComponent::OnFollowerDead(VEntity* leader, VEntity* follower, bool, bool, bool)
{
    RemoveSpawned(leader, follower);
}

VVec2 VSpawnComponent::SpawnVelocity()
{
    VVec2 v(VelX, VelY);
    if (const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr)
    {
        // Mirrored before the random part is added, so the spread stays centred on the mirrored
        // velocity.
        const VVec3 mirror = facing->GetMirrorScale();
        v.x *= mirror.x;
        v.y *= mirror.y;
    }
    VRNGComponent* rng = owner != nullptr ? owner->GetComponent<VRNGComponent>() : nullptr;
    if (rng != nullptr)
    {
        VMersenneTwister& stream = rng->GetOrCreateStream(RNGStream).generator;
        // This factor maps the full 32-bit range onto 0 to 1 with both ends included, as the
        // largest draw rounds to exactly 1.
        const double unit = std::ldexp(1.0, -32) + std::ldexp(1.0, -64);
        const double fa = stream.Next() * unit;
        const double fb = stream.Next() * unit;
        // A range of 40 and a draw of 0.75 add -20 + 30 = 10. A range of 0 adds nothing but still
        // uses up its draw, which keeps the stream in step.
        v.x += static_cast<float>(-VelXRange / 2.0 + VelXRange * fa);
        v.y += static_cast<float>(-VelYRange / 2.0 + VelYRange * fb);
    }
    return v;
}

VVec2 VSpawnComponent::RandomOffset(float x, float y)
{
    VRNGComponent* rng = owner != nullptr ? owner->GetComponent<VRNGComponent>() : nullptr;
    if (rng == nullptr)
    {
        return VVec2(x, y);
    }
    VMersenneTwister& stream = rng->GetOrCreateStream(RNGStream).generator;
    const uint32_t a = stream.Next();
    const uint32_t b = stream.Next();
    constexpr float kTwoPi = 6.28318530717958647692f;
    constexpr float kHalfPi = 1.57079632679489661923f;
    const float angle = static_cast<float>(a * std::ldexp(1.0, -32)) * kTwoPi;
    // Adding 1 puts the factor above 0 and up to 1, so the full Radius can be reached. The
    // distance is spread evenly, not the area, so half the spawns fall within half the radius.
    const float r = Radius * static_cast<float>((static_cast<double>(b) + 1.0) * std::ldexp(1.0, -32));
    // The sine a quarter turn ahead serves as the cosine. With Radius 32, a = 0x40000000 and b =
    // 0x7FFFFFFF, the angle is a quarter turn and r is 16, so (100, 50) becomes about (100, 66).
    return VVec2(x + FastSin(angle + kHalfPi) * r, y + FastSin(angle) * r);
}

int VSpawnComponent::CompareSpawnPoints(Handle a, Handle b, const Weights* weights)
{
    static const Weights defaults;
    const Weights& w = weights != nullptr ? *weights : defaults;
    VEntity* player = PlayerEntity();
    const VCameraComponent* camera = player != nullptr ? player->GetComponent<VCameraComponent>() : nullptr;
    const bool haveCamera = camera != nullptr && camera->Camera != nullptr;
    const VVec3 eye = haveCamera ? camera->Camera->eye : VVec3();
    VSpatialComponent* playerSpatial = SpatialOf(player);
    const VFacingComponent* playerFacing = player != nullptr ? player->GetComponent<VFacingComponent>() : nullptr;
    const bool havePlayer = playerSpatial != nullptr && playerFacing != nullptr;
    const VVec3 facing = havePlayer ? playerFacing->GetFacingVector() : VVec3();
    auto score = [&](Handle h) {
        VSpatialComponent* spatial = SpatialOf(ObjectCast<VEntity>(h));
        const VVec3 p = spatial != nullptr ? spatial->Current.position : VVec3();
        float s = 0.0f;
        if (haveCamera)
        {
            // Only x counts here. With the default weights this term outweighs the others until
            // distances reach thousands of units.
            s = std::fabs(p.x - eye.x) <= kScreenHalfWidth ? w.OffscreenWeight : w.OnscreenWeight;
        }
        if (havePlayer)
        {
            const VVec3& from = playerSpatial->Current.position;
            const VVec3 toPoint(p.x - from.x, p.y - from.y, p.z - from.z);
            s += std::fabs(p.x - playerSpatial->Current.position.x) * w.DistanceWeight;
            // Strictly above zero, so a point exactly sideways earns nothing. The same test on
            // velocity gives a standing player no MovingWeight for any point.
            if (VVec3::Dot(facing, toPoint) > 0.0f)
            {
                s += w.FacingWeight;
            }
            if (VVec3::Dot(playerSpatial->Current.velocity, toPoint) > 0.0f)
            {
                s += w.MovingWeight;
            }
        }
        // Weights from data may make any float; the cast needs a range.
        if (!(std::fabs(s) < 1e18f))
        {
            // The negated comparison also catches NaN, which fails both sign tests and scores 0;
            // infinities are held at plus or minus 1e18. Casting such values directly would be
            // undefined.
            return s > 0.0f ? int64_t(1e18) : (s < 0.0f ? int64_t(-1e18) : int64_t(0));
        }
        return static_cast<int64_t>(s);
    };
    // A lower score sorts later, which leaves the highest at points[0], where PlaceAndRecord takes
    // it.
    return score(a) < score(b) ? 1 : -1;
}
