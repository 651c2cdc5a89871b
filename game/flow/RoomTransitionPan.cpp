// The room pan's paths, clock and end.
#include "game/flow/RoomTransitionPan.h"

#include "entities/VEntity.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/LocationLoading.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/PlayerBase.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "shell/ConfigLookup.h"

#include <algorithm>
#include <cmath>

namespace
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

VVec3 Lerp(const VVec3& a, const VVec3& b, float c)
{
    // c = 0 gives a and c = 1 gives b. Values outside that range would overshoot, so Apply clamps
    // them first.
    return VVec3(a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c);
}

void PlaceCamera(VCamera* camera, const VVec3& eye)
{
    if (camera != nullptr)
    {
        camera->SetEye(eye);
    }
}

VEntity* PlayerEntity()
{
    const HolmakGame* game = HolmakGame::GetExisting();
    return game != nullptr ? game->GetPlayerEntity() : nullptr;
}
} // namespace

// The whole path is worked out here from the player and camera as they are now. Update and End
// only interpolate between the stored points, so later changes to the player's box or the config
// do not alter a running pan.
RoomTransitionPan::RoomTransitionPan(int32_t mode, const VVec3& offset, int32_t stepX, int32_t stepY)
    : mMode(mode == 1 ? 1 : 0)
{
    updateMask = kFrameEnd;
    skipDelay = -1.0f;
    blocksInput = false;
    elapsed = 0.0f;
    // A placeholder: both mode branches below set the real duration.
    duration = -1.0f;

    VEntity* player = PlayerEntity();
    Cam2DComponent* cam = player != nullptr ? player->GetComponent<Cam2DComponent>() : nullptr;
    if (cam != nullptr)
    {
        mS0 = cam->ComputeRoomCameraPosition(offset, stepX != 0, stepY != 0);
        mT0 = cam->ComputeTarget(false, nullptr);
    }
    VVec3 off1;
    VVec3 off2;
    if (player != nullptr && mMode != 0)
    {
        // The wrap call gets copies, so mS0 and mT0 keep the starting points whatever it does to
        // its argument.
        VVec3 s = mS0;
        off1 = WrapToRoomPosition(s, *player, true, true);
        VVec3 t = mT0;
        off2 = WrapToRoomPosition(t, *player, false, true);
    }
    // Only the misalignment across the direction of travel counts.
    float vx = mS0.x + offset.x - mT0.x;
    float vy = mS0.y + offset.y - mT0.y;
    // With stepY 0 the travel is horizontal, so the x difference is dropped and the y difference
    // alone decides whether to align.
    if (stepY == 0)
    {
        vx = 0.0f;
    }
    if (stepX == 0)
    {
        vy = 0.0f;
    }
    // Compares the squared length: a misalignment under 0.1 unit drops the offsets, which makes
    // the alignment phase take no time.
    if (vx * vx + vy * vy < 0.01f)
    {
        off1 = VVec3();
        off2 = VVec3();
    }
    const VVec3 step(kRoomWidth * static_cast<float>(stepX), kRoomHeight * static_cast<float>(stepY), 0.0f);
    mS1 = mS0;
    mT1v = mT0;
    if (stepY == 0)
    {
        mS1.y += off1.y;
        mT1v.y += off2.y;
    }
    if (stepX == 0)
    {
        mS1.x += off1.x;
        mT1v.x += off2.x;
    }
    // The room camera runs mS0, mS1, mS2 and the game camera runs mT3, mT2v, mT1v. The second path
    // is built backwards from its end: one room step back, then the alignment back. Subtracting
    // off1, not off2, makes both cameras move by the same vector in each phase, so the old and the
    // new room scroll as one picture.
    mS2 = VVec3(mS1.x + step.x, mS1.y + step.y, mS1.z);
    mT2v = VVec3(mT1v.x - step.x, mT1v.y - step.y, mT1v.z);
    mT3 = mT2v;
    if (stepY == 0)
    {
        mT3.y -= off1.y;
    }
    if (stepX == 0)
    {
        mT3.x -= off1.x;
    }

    if (mMode == 0)
    {
        // mT1 and mT2 stay 0 as well, so Apply goes straight to the end points.
        duration = 0.0f;
    }
    else
    {
        // At speed 1 a horizontal step takes 256 x 0.002 = 0.512 s and a vertical one 208 x 0.002
        // = 0.416 s; 10 units of alignment add 0.02 s. Clamping the speed at 0 keeps the duration
        // from going negative.
        const float k =
            std::max(ReadConfigFloat(HashedString(), HashedString::FromText("TransitionSpeed"), 1.0f), 0.0f) *
            kSecondsPerUnit;
        mT1 = (std::fabs(mS1.x - mS0.x) + std::fabs(mS1.y - mS0.y)) * k;
        mT2 = (std::fabs(step.x) + std::fabs(step.y)) * k;
        duration = mT1 + mT2;
    }

    if (const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr)
    {
        mP0 = spatial->Current.position;
    }
    // The distance is the box's half extent in x plus the collision skin, for vertical steps too.
    // It stays 0 when the active primitive is not a box, and the player then keeps its place.
    float h = 0.0f;
    if (VCollisionComponent* collision = player != nullptr ? player->GetComponent<VCollisionComponent>() : nullptr)
    {
        if (const auto* box = dynamic_cast<VCollisionBox*>(collision->GetActivePrimitive()))
        {
            const VCollisionWorld* world = VCollisionWorld::GetExisting();
            h = box->HalfExtents.x + (world != nullptr ? world->SkinWidth : 0.0f);
        }
    }
    mP1 = VVec3(mP0.x + h * static_cast<float>(stepX), mP0.y + h * static_cast<float>(stepY), mP0.z);
}

void RoomTransitionPan::Apply(float u)
{
    HolmakGame* game = HolmakGame::GetExisting();
    VCamera* room = game != nullptr ? game->GetRoomCamera() : nullptr;
    VCamera* view = game != nullptr ? game->GetGameCamera() : nullptr;
    // The player is left alone during alignment and moves only with the room step.
    if (u < mT1)
    {
        const float c = mT1 > 0.0f ? Clamp01(u / mT1) : 1.0f;
        PlaceCamera(room, Lerp(mS0, mS1, c));
        PlaceCamera(view, Lerp(mT3, mT2v, c));
        return;
    }
    // With mT1 = 0.02 and mT2 = 0.512, a time of 0.276 gives d = 0.5. A zero mT2 counts as
    // finished, which avoids dividing by zero.
    const float d = mT2 > 0.0f ? Clamp01((u - mT1) / mT2) : 1.0f;
    PlaceCamera(room, Lerp(mS1, mS2, d));
    PlaceCamera(view, Lerp(mT2v, mT1v, d));
    if (VEntity* player = PlayerEntity())
    {
        if (VSpatialComponent* spatial = player->GetComponent<VSpatialComponent>())
        {
            // Set from the stored ends and not added to the current place, so calling Apply again
            // with the same time gives the same position.
            spatial->Current.position = Lerp(mP0, mP1, d);
            spatial->ResetHistory();
        }
    }
}

bool RoomTransitionPan::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    Apply(elapsed);
    return running;
}

void RoomTransitionPan::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // duration equals mT1 + mT2, so this picks the second branch with d = 1 and lands on the end
    // points even when the pan was cut short.
    Apply(duration);
    locationloading::HidePreviousMeshes();
    HolmakGame* game = HolmakGame::GetExisting();
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (game != nullptr && hooks.spawnRoomEntities != nullptr)
    {
        hooks.spawnRoomEntities(*game, false);
    }
}
