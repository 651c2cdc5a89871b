// OverworldComponent: the walker's grid steps.
#include "game/player/OverworldComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/VEntity.h"
#include "game/player/PlayerBase.h"
#include "game/world/HolmakWorld.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"
#include "worldfiles/MapRoom.h"
#include "worldfiles/RoomExit.h"

#include <algorithm>
#include <cmath>

namespace
{
// Moves the walker by writing its position directly, one 16-pixel cell at a time. Update is the
// single entry and runs a two-state cycle: StartStep picks a direction, probes the way and sets
// the glide's ends, Update interpolates between them, and FinishStep returns to idle and checks
// whether the walker has left the room area. Start, Destination and StepElapsed have meaning just
// while State is kMoving.
constexpr float kRoomWidth = 256.0f;
constexpr float kRoomHeight = 208.0f;
constexpr float kCell = 16.0f;
// From a cell centre at x 24 the probe ends at 36.5, 4.5 pixels past the cell's edge at 32.
constexpr float kProbe = 12.5f;
constexpr uint32_t kProbeIgnored = 0x20000u;

float CellCentre(float v)
{
    // Centres lie at 8, 24, 40 and so on. For 37: 29 / 16 + 0.5 is 2.31, floored to 2, giving 40.
    // A value halfway, such as 32, goes up to 40. Floor instead of a cast keeps this right for
    // negative coordinates: -8 stays -8.
    return std::floor((v - 8.0f) * 0.0625f + 0.5f) * kCell + 8.0f;
}
} // namespace

HashedString OverworldComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Overworld");
    return name;
}

void OverworldComponent::Update(float dt, float inputX, float inputY)
{
    if (InputDelay > 0.0f)
    {
        inputX = 0.0f;
        inputY = 0.0f;
    }
    // Counted down after the test, so the call in which the delay runs out still ignores input.
    InputDelay -= dt;
    // The end is noticed one call after the glide arrives. With dt 0.1 and duration 0.25, the
    // third call clamps to Destination and the fourth finishes; that same call can start the next
    // step, so held input walks on without a pause.
    if (State == kMoving && StepDuration <= StepElapsed)
    {
        FinishStep();
    }
    if (State == kIdle && inputX * inputX + inputY * inputY > 0.0f)
    {
        StartStep(inputX, inputY);
    }
    if (State == kMoving)
    {
        StepElapsed += dt;
        // A duration of zero or less gives t = 1, a jump to the destination instead of a division
        // by zero.
        const float t = std::min(std::max(StepDuration > 0.0f ? StepElapsed / StepDuration : 1.0f, 0.0f), 1.0f);
        VEntity* owner = GetOwner();
        if (VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr)
        {
            spatial->Current.position = VVec3(Start.x + (Destination.x - Start.x) * t,
                                              Start.y + (Destination.y - Start.y) * t, 0.0f);
        }
    }
}

void OverworldComponent::FinishStep()
{
    // Set before the early returns below, so that a missing component cannot leave the walker
    // stuck in kMoving.
    State = kIdle;
    VEntity* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    if (VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>())
    {
        collision->SetEnabled(true);
    }
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    HolmakWorld* world = HolmakWorld::Get();
    WorldComponent* w = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (spatial == nullptr || w == nullptr)
    {
        return;
    }
    VVec3 p = spatial->Current.position;
    const VVec3 v = spatial->Current.velocity;
    // Offset in rooms from the current one. Floor makes x -8 room -1 and x 264 room 1; a cast
    // would put -8 in room 0.
    const int32_t rx = static_cast<int32_t>(std::floor(p.x / kRoomWidth));
    const int32_t ry = static_cast<int32_t>(std::floor(p.y / kRoomHeight));
    const WorldMap& map = world->GetLoadedMap();
    const float top = map.Bounds[0];
    const float bottom = map.Bounds[1];
    const float left = map.Bounds[2];
    const float right = map.Bounds[3];
    const int32_t x = w->CurrentLoc.RoomX;
    const int32_t y = w->CurrentLoc.RoomY;
    bool crossed = false;
    RoomExit exit;
    if (p.y > bottom)
    {
        // The exit belongs to the room being left, so the lookup goes one room back from the one
        // entered: with ry = 1 this is the current row.
        exit = map.GetRoom(x + rx, y + ry - 1).Exits[MapRoom::kSouth];
        crossed = true;
    }
    else if (p.y < top)
    {
        exit = map.GetRoom(x + rx, y + ry + 1).Exits[MapRoom::kNorth];
        crossed = true;
    }
    // Tested apart from the vertical pair; if both sides were crossed, the east or west exit
    // replaces the other.
    if (p.x > right)
    {
        exit = map.GetRoom(x + rx - 1, y + ry).Exits[MapRoom::kEast];
        crossed = true;
    }
    else if (p.x < left)
    {
        exit = map.GetRoom(x + rx + 1, y + ry).Exits[MapRoom::kWest];
        crossed = true;
    }
    if (!crossed || (rx == 0 && ry == 0))
    {
        return;
    }
    // Brings the position into the entered room's own coordinates: x -8 becomes 248, x 264 becomes
    // 8.
    while (p.x < 0.0f)
    {
        p.x += kRoomWidth;
    }
    while (p.x > kRoomWidth)
    {
        p.x -= kRoomWidth;
    }
    while (p.y < 0.0f)
    {
        p.y += kRoomHeight;
    }
    while (p.y > kRoomHeight)
    {
        p.y -= kRoomHeight;
    }
    PlayerBase::StartTransition(*owner, p, v, exit, x + rx, y + ry, rx, ry);
}

void OverworldComponent::StartStep(float inputX, float inputY)
{
    static const VVec2 directions[] = {VVec2(0.0f, 1.0f), VVec2(0.0f, -1.0f), VVec2(1.0f, 0.0f), VVec2(-1.0f, 0.0f)};
    float best = 0.0f;
    bool found = false;
    for (const VVec2& d : directions)
    {
        const float dot = d.x * inputX + d.y * inputY;
        // The dot product is the input's share along each direction: input (0.8, 0.5) scores 0.5
        // for south and 0.8 for east, so east wins.
        if (dot > 0.0f && dot > best)
        {
            best = dot;
            Direction = d;
            found = true;
        }
    }
    VEntity* owner = GetOwner();
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (!found || spatial == nullptr)
    {
        return;
    }
    const VVec3 from = spatial->Current.position;
    // Without a primitive or a collision world there is no probe, and the step goes ahead.
    bool clear = true;
    VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    VCollisionInstance* primitive =
        collision != nullptr ? collision->FindPrimitive(collision->GetActivePrimitiveName()) : nullptr;
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    if (primitive != nullptr && world != nullptr)
    {
        static VArray<VCollisionResult> contacts; // shared by every walker
        contacts.count = 0;
        const uint32_t mask = primitive->GetFilter() & ~kProbeIgnored;
        const VVec3 to(from.x + kProbe * Direction.x, from.y + kProbe * Direction.y, from.z);
        clear = TraceWorld(from, to, primitive, world, contacts, nullptr, &mask);
    }
    const char* facing = Direction.y < -0.707f  ? "North"
                         : Direction.y > 0.707f ? "South"
                         : Direction.x < -0.707f ? "West"
                                                 : "East";
    // Comes before the check of the probe, so a blocked walker still turns to face the obstacle.
    if (VAnimComponent* anim = owner->GetComponent<VAnimComponent>())
    {
        anim->StopAllSequences(true);
        anim->PlaySequence(HashedString::FromText(facing), false, -1.0f);
    }
    if (!clear)
    {
        return;
    }
    StepElapsed = 0.0f;
    State = kMoving;
    Start = VVec2(from.x, from.y);
    // Both axes are snapped, so small offsets do not add up: a step east from x 26 aims at 42 and
    // lands on 40.
    Destination = VVec2(CellCentre(from.x + kCell * Direction.x), CellCentre(from.y + kCell * Direction.y));
}
