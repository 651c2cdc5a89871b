// VPlainEntity: renderables, the matrices they ask for and the tick.
#include "physics/VPlainEntity.h"

#include "entities/ScriptTargets.h"
#include "entities/VCameraComponent.h"
#include "entities/VRenderableComponent.h"
#include "physics/SpatialMotion.h"
#include "physics/VSpatialComponent.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Gives an entity its own renderables and answers the matrix parameters they ask for while being
// drawn. AddRenderable links a renderable to the entity and files it under a generated name; from
// then on Provide builds its matrices from the spatial component, which PostTick moves. The name
// counter is shared by all instances and has no lock. ClearRenderables runs first in the
// destructor, while the components it needs still exist.
int32_t& PlainCounter()
{
    static int32_t counter = 0;
    return counter;
}

void SetMatrix(VEffectParam* binding, const VMatrix& matrix)
{
    platform::Matrix4 m;
    // The byte count comes from the target, so the source array must be at least as large and laid
    // out the same way.
    std::memcpy(m.m, matrix.m, sizeof m.m);
    binding->SetMatrix(m);
}
} // namespace

VPlainEntity::VPlainEntity()
{
    GetOrAddComponent<VRenderableComponent>();
    VCameraComponent* camera = GetOrAddComponent<VCameraComponent>();
    // Without a stored game the component's camera is left as it was made. PassCamera uses this
    // pointer only as a fallback, after asking the game.
    if (VBaseGame* game = StoredGame())
    {
        camera->Camera = game->GetCamera();
    }
    GetOrAddComponent<VSpatialComponent>();
}

VPlainEntity::~VPlainEntity()
{
    // The renderable component would delete a renderable kept under two
    // names twice; this entity deletes each once, before any component goes.
    ClearRenderables();
}

HashedString VPlainEntity::AddRenderable(VRenderableInterface* renderable, VMaterialInterface* material,
                                         HashedString group)
{
    // A null renderable is turned away before the counter moves, so it uses up no name.
    if (renderable == nullptr)
    {
        return HashedString();
    }
    renderGroup = group;
    renderable->GetProvider()->SetNext(this);
    if (material != nullptr)
    {
        renderable->material = material;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        // A missing renderer or unknown group does not stop the call: the renderable is still
        // named and owned, but joins no group here.
        if (VRenderGroup* found = renderer->FindRenderGroup(group))
        {
            found->Add(renderable);
        }
    }
    VRenderableComponent* component = GetOrAddComponent<VRenderableComponent>();
    VMap<HashedString, VRenderableInterface*>& renderables = component->Renderables;
    char text[32];
    // The counter is raised after use, so the first name is "__PLAIN_0". Even the longest number,
    // -2147483648, needs 20 bytes with the terminator, well within the buffer.
    std::snprintf(text, sizeof text, "__PLAIN_%d", static_cast<int>(PlainCounter()++));
    const HashedString name = HashedString::FromText(text);
    if (auto* old = renderables.Find(name))
    {
        // Only after the counter wrapped: the older one goes.
        VRenderableInterface* previous = old->value;
        // ResetPlainCounter can also bring a name back. The old renderable may be deleted only if
        // it is not the one being added and no other entry holds it: when "__PLAIN_0" and
        // "__PLAIN_3" share one, replacing the first must leave it alive for the second.
        bool elsewhere = false;
        for (auto it = renderables.Begin(); it.IsValid(); it.Next())
        {
            elsewhere = elsewhere || (it.node != old && it.node->value == previous);
        }
        if (previous != renderable && !elsewhere)
        {
            if (VRenderer* renderer = VRenderer::GetExisting())
            {
                renderer->RemoveFromAllRenderGroups(previous);
            }
            delete previous;
        }
    }
    renderables.Set(name, renderable);
    return name;
}

void VPlainEntity::ClearRenderables()
{
    VRenderableComponent* component = GetComponent<VRenderableComponent>();
    if (component == nullptr)
    {
        return;
    }
    // The distinct pointers are gathered before DestroyRenderables, so the deletes below do not
    // rely on what the map holds after that call. Null entries are left out.
    VArray<VRenderableInterface*> owned;
    // One renderable may stand under several names; it is deleted once.
    for (auto it = component->Renderables.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value != nullptr)
        {
            owned.AddUnique(it.node->value);
        }
    }
    component->DestroyRenderables();
    for (VRenderableInterface* renderable : owned)
    {
        delete renderable;
    }
}

VRenderableInterface* VPlainEntity::FindRenderable(HashedString name) const
{
    const VRenderableComponent* component = const_cast<VPlainEntity*>(this)->GetComponent<VRenderableComponent>();
    return component != nullptr ? component->FindRenderable(name) : nullptr;
}

int32_t VPlainEntity::GetRenderableCount() const
{
    const VRenderableComponent* component = const_cast<VPlainEntity*>(this)->GetComponent<VRenderableComponent>();
    // Entries are counted, not objects: one renderable under two names counts as two.
    return component != nullptr ? static_cast<int32_t>(component->Renderables.GetCount()) : 0;
}

bool VPlainEntity::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString worldMat = HashedString::FromText("worldMat");
    static const HashedString wvpMat = HashedString::FromText("wvpMat");
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    if (binding != nullptr && spatial != nullptr)
    {
        if (binding->name == worldMat)
        {
            VMatrix world;
            spatial->BuildTranslationScale(world);
            SetMatrix(binding, world);
            return true;
        }
        // When no camera is found, "wvpMat" falls through to the base class like any unknown name.
        VCamera* camera = binding->name == wvpMat ? PassCamera() : nullptr;
        if (camera != nullptr)
        {
            // The camera is rebuilt before its viewProjection is read, so the product does not use
            // a matrix from before its latest changes.
            camera->Rebuild();
            VMatrix world;
            spatial->BuildTranslationScale(world);
            VMatrix wvp;
            VMatrix::Multiply(wvp, world, camera->viewProjection);
            SetMatrix(binding, wvp);
            return true;
        }
    }
    return VParamProvider::Provide(binding, passName, origin);
}

void VPlainEntity::PostTick(float dt, uint8_t groupBits)
{
    // Only bit 1 of the mask matters: 2 and 3 move the entity, 1 and 4 do not.
    if ((groupBits & 2) != 0)
    {
        if (VSpatialComponent* spatial = GetComponent<VSpatialComponent>())
        {
            IntegrateSpatial(spatial, dt);
        }
    }
}

VCamera* VPlainEntity::PassCamera()
{
    // The engine draws every pass with the game's main camera.
    if (VBaseGame* game = StoredGame())
    {
        if (VCamera* camera = game->GetCameraFor(0))
        {
            return camera;
        }
    }
    const VCameraComponent* component = GetComponent<VCameraComponent>();
    return component != nullptr ? component->Camera : nullptr;
}

int32_t VPlainEntity::GetPlainCounter()
{
    return PlainCounter();
}

void VPlainEntity::ResetPlainCounter()
{
    PlainCounter() = 0;
}

VRTTIBase* CreatePhysicsObjectByTypeId(uint32_t classTypeId)
{
    if (classTypeId == VPlainEntity::StaticTypeId())
    {
        // Null can mean a type not handled here or no memory for the object, so the caller must
        // check for it.
        return new (std::nothrow) VPlainEntity();
    }
    return nullptr;
}
