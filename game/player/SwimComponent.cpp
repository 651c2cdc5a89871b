// SwimComponent: the water state, the swimming constants and toxic water.
#include "game/player/SwimComponent.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "audio/VSynthTune.h"
#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// The loaded map's kind of a cell of the world component's current room.
int32_t WorldTileKind(int32_t column, int32_t row)
{
    const HolmakWorld* world = HolmakWorld::Get();
    // Without a world there is no component to ask, so the null test below covers both cases, and
    // world can be used freely after it.
    const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (location == nullptr)
    {
        return 0;
    }
    return world->GetLoadedMap().GetTileCollision(location->CurrentLoc.RoomX, location->CurrentLoc.RoomY, column,
                                                  row);
}

// Follows game, synthesiser and stream voice in turn; a link that is absent or of another type
// leaves voice null, and the splash is silently dropped.
void PlaySplashOnGameSynth(VEntity*, const char* tune)
{
    auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
    VSound* sound = game != nullptr ? game->GetMultiSynth() : nullptr;
    auto* voice = sound != nullptr ? dynamic_cast<VMultiSynthVoice*>(sound->GetStreamVoice()) : nullptr;
    // A voice can only have been reached through game, so game needs no null test of its own
    // further down.
    if (voice == nullptr)
    {
        return;
    }
    // Entering and leaving splashes go out on this one channel.
    static const HashedString channel = HashedString::FromText("SplashAudio");
    voice->PlayTune(VSynthTune(game->ResolveTemplatePath(VString(tune)).GetText()), channel, 2);
}

// Both hooks are shared by every SwimComponent, not held per entity. They start at the defaults,
// and the setters turn null back into a default, so callers use them without a null test.
SwimComponent::TileKindFn gSwimTileKind = &WorldTileKind;
SwimComponent::SplashFn gSwimSplash = &PlaySplashOnGameSynth;

HashedString SwimKey(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

void SwimComponent::SetTileKindLookup(TileKindFn fn)
{
    gSwimTileKind = fn != nullptr ? fn : &WorldTileKind;
}

void SwimComponent::SetSplashPlayer(SplashFn fn)
{
    gSwimSplash = fn != nullptr ? fn : &PlaySplashOnGameSynth;
}

SwimComponent::SwimComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

SwimComponent::~SwimComponent()
{
    // The mask has to match the one the constructor registered with.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

HashedString SwimComponent::GetDataName() const
{
    static const HashedString name = SwimKey("Swim");
    return name;
}

void SwimComponent::PostTick(float dt, uint8_t groupBits)
{
    // The component is registered for two group bits, but only bit 2 does damage, so a tick
    // carrying just the other bit adds none. A step of zero length does none either.
    if ((groupBits & 2) != 0 && dt > 0.0f)
    {
        ApplyToxicWater();
    }
}

void SwimComponent::CellOf(const VVec3& position, int32_t& column, int32_t& row)
{
    // Multiplying by 0.125 divides by the cell size of 8: x = 20 gives 2.5 and so column 2. The
    // floor must come before the cast, which alone would round -0.375 to 0 instead of -1.
    column = static_cast<int32_t>(std::floor(position.x * 0.125f));
    row = static_cast<int32_t>(std::floor(position.y * 0.125f));
}

// Returns whether the state changed, and callers hang the splash and the immediate toxic damage on
// that. Submerged is written first because ApplyWaterPhysics reads it to choose the constants.
bool SwimComponent::Resubmerge(bool state)
{
    if (state == Submerged)
    {
        return false;
    }
    Submerged = state;
    ApplyWaterPhysics();
    return true;
}

void SwimComponent::UpdateWaterState()
{
    const VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    // With no position to look up, the last known water state stays as it is.
    if (spatial == nullptr)
    {
        return;
    }
    int32_t column = 0;
    int32_t row = 0;
    CellOf(spatial->Current.position, column, row);
    const int32_t kind = gSwimTileKind(column, row);
    // Toxic water is water too, so it sets both marks.
    InWaterTile = kind == kWaterTile || kind == kToxicTile;
    ToxicTile = kind == kToxicTile;
    // A region mark keeps the entity submerged over a dry tile. When the state does not change,
    // nothing is applied here and toxic damage is left to PostTick.
    if (Resubmerge(InWaterTile || RegionUnderwater))
    {
        ApplyToxicWater();
    }
}

void SwimComponent::ApplyWaterPhysics()
{
    VPhysicsComponent* physics = owner != nullptr ? owner->GetComponent<VPhysicsComponent>() : nullptr;
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (physics == nullptr || spatial == nullptr)
    {
        return;
    }
    // Both old values are read before DeriveCanonConstants replaces the terminal velocity, since
    // the rescaling below needs their ratio.
    const float oldVelocity = spatial->Current.velocity.y;
    const float oldTerminal = physics->TERMINAL_VELOCITY;
    VPhysicsConstants set;
    // Starting from DefConstants rather than the constants in force keeps repeated calls from
    // compounding: a default foot speed of 60 is 30 under water however often this runs.
    set.CopyFrom(physics->DefConstants);
    if (Submerged)
    {
        set.FootSpeed *= 0.5f;
        set.JumpTime *= 2.0f;
    }
    physics->DeriveCanonConstants(set, false);
    const float newTerminal = physics->TERMINAL_VELOCITY;
    // Keeps the fall at the same fraction of its limit: at 150 with the limit going from 200 to
    // 100, the velocity becomes 75. The test also avoids a division by zero.
    if (std::fabs(oldTerminal) > 0.0f && std::fabs(newTerminal) > 0.0f)
    {
        spatial->Current.velocity.y = oldVelocity * newTerminal / oldTerminal;
    }
}

void SwimComponent::ApplyToxicWater()
{
    // A toxic mark alone does nothing; the entity must also be submerged.
    if (!Submerged || !(ToxicTile || RegionToxic) || owner == nullptr)
    {
        return;
    }
    VHealthComponent* health = owner->GetComponent<VHealthComponent>();
    if (health == nullptr)
    {
        return;
    }
    const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
    // The world stands as both instigator and causer, as no entity dealt the damage; without a
    // game the handle is a default one.
    const Handle world = game != nullptr ? game->GetWorldHandle() : Handle();
    DamageEvent event;
    event.Instigator = world;
    event.Causer = world;
    event.Target = owner->GetHandle();
    event.Amount = 1.0f;
    event.DamageType = SwimKey("Toxic");
    health->Damage(event);
}

void SwimComponent::PlaySplash(bool entering)
{
    gSwimSplash(owner, entering ? "splash.vm2" : "splashup.vm2");
}

bool SwimComponent::OnTileContact(HashedString surface)
{
    static const HashedString water = SwimKey("PM_HTT_Water");
    static const HashedString toxic = SwimKey("PM_HTT_Toxic");
    static const HashedString exit = SwimKey("PM_HTT_Water_Exit");
    if (surface == water || surface == toxic)
    {
        InWaterTile = true;
        // A plain water contact does not remove a toxic mark set earlier; the exit surface below
        // does.
        ToxicTile = ToxicTile || surface == toxic;
        // Contacts may repeat while the entity is in the water, so the splash and the immediate
        // damage happen only on the change from dry to submerged.
        if (!Submerged)
        {
            Resubmerge(true);
            PlaySplash(true);
            ApplyToxicWater();
        }
        return true;
    }
    if (surface == exit)
    {
        InWaterTile = false;
        ToxicTile = false;
        // In an underwater room the entity stays submerged after leaving the tile: nothing changes
        // and no splash plays, yet the contact still counts as handled.
        if (Resubmerge(RegionUnderwater))
        {
            PlaySplash(false);
            ApplyToxicWater();
        }
        return true;
    }
    return false;
}

void SwimComponent::SetRegion(bool underwater, bool toxic)
{
    RegionUnderwater = underwater;
    // Toxic without underwater is dropped, so a dry room also clears the mark of the room before.
    RegionToxic = underwater && toxic;
    if (Resubmerge(InWaterTile || RegionUnderwater))
    {
        ApplyToxicWater();
    }
}

void SwimComponent::ClearForKill()
{
    InWaterTile = false;
    RegionUnderwater = false;
}
