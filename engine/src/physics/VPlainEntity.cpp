// VPlainEntity: renderables, the matrices they ask for and the tick.
#include "physics/VPlainEntity.h"

#include "physics/SpatialMotion.h"
#include "physics/VSpatialComponent.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
int32_t& PlainCounter()
{
    static int32_t counter = 0;
    return counter;
}

VPlainEntity::ViewProjectionFn& ViewProjection()
{
    static VPlainEntity::ViewProjectionFn fn = nullptr;
    return fn;
}

void SetMatrix(VEffectParam* binding, const VMatrix& matrix)
{
    platform::Matrix4 m;
    std::memcpy(m.m, matrix.m, sizeof m.m);
    binding->SetMatrix(m);
}
} // namespace

VPlainEntity::VPlainEntity()
{
    GetOrAddComponent<VSpatialComponent>();
}

VPlainEntity::~VPlainEntity()
{
    ClearRenderables();
}

HashedString VPlainEntity::AddRenderable(VRenderableInterface* renderable, VMaterialInterface* material,
                                         HashedString group)
{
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
        if (VRenderGroup* found = renderer->FindRenderGroup(group))
        {
            found->Add(renderable);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "__PLAIN_%d", static_cast<int>(PlainCounter()++));
    const HashedString name = HashedString::FromText(text);
    if (auto* old = mRenderables.Find(name))
    {
        // Only after the counter wrapped: the older one goes.
        VRenderableInterface* previous = old->value;
        bool elsewhere = false;
        for (auto it = mRenderables.Begin(); it.IsValid(); it.Next())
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
    mRenderables.Set(name, renderable);
    return name;
}

void VPlainEntity::ClearRenderables()
{
    VArray<VRenderableInterface*> owned;
    // One renderable may stand under several names; it is deleted once.
    for (auto it = mRenderables.Begin(); it.IsValid(); it.Next())
    {
        owned.AddUnique(it.node->value);
    }
    mRenderables.Clear();
    VRenderer* renderer = VRenderer::GetExisting();
    for (VRenderableInterface* renderable : owned)
    {
        if (renderer != nullptr)
        {
            renderer->RemoveFromAllRenderGroups(renderable);
        }
        delete renderable;
    }
}

VRenderableInterface* VPlainEntity::FindRenderable(HashedString name) const
{
    const auto* node = mRenderables.Find(name);
    return node != nullptr ? node->value : nullptr;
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
        VMatrix viewProjection;
        if (binding->name == wvpMat && ViewProjection() != nullptr && ViewProjection()(passName, viewProjection))
        {
            VMatrix world;
            spatial->BuildTranslationScale(world);
            VMatrix wvp;
            VMatrix::Multiply(wvp, world, viewProjection);
            SetMatrix(binding, wvp);
            return true;
        }
    }
    return VParamProvider::Provide(binding, passName, origin);
}

void VPlainEntity::PostTick(float dt, uint8_t groupBits)
{
    if ((groupBits & 2) != 0)
    {
        if (VSpatialComponent* spatial = GetComponent<VSpatialComponent>())
        {
            IntegrateSpatial(spatial, dt);
        }
    }
}

void VPlainEntity::SetViewProjectionHook(ViewProjectionFn fn)
{
    ViewProjection() = fn;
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
        return new (std::nothrow) VPlainEntity();
    }
    return nullptr;
}
