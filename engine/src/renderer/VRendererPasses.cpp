// The renderer's passes and groups, kept by name.
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderPass_DrawGroups.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderer.h"

// Creates passes and groups on first request, keeps them by name and deletes them. Asking twice
// for a name gives the same object, and the maps own what they hold until the matching Destroy
// call. Passes of all classes share one map, so a name stands for one kind of pass only. The
// root's child list and the draw passes' group lists merely refer to these objects, so the Destroy
// functions clear them too.
template <typename T>
T* VRenderer::GetOrCreatePassOf(HashedString name)
{
    if (auto* node = mPasses.Find(name))
    {
        VRenderPassInterface* held = node->value;
        // Only the exact class: a Subpasses name asked as a Clear is refused,
        // and a Clear asked as Subpasses is not turned into one.
        if (held == nullptr || held->GetTypeId() != T::StaticTypeId())
        {
            return nullptr;
        }
        return static_cast<T*>(held);
    }
    T* pass = new T();
    pass->name = name;
    mPasses.Set(name, pass);
    return pass;
}

VRenderPass_Subpasses* VRenderer::GetOrCreatePass(HashedString name)
{
    return GetOrCreatePassOf<VRenderPass_Subpasses>(name);
}

VRenderPass_DrawGroups* VRenderer::GetOrCreateDrawGroupsPass(HashedString name)
{
    return GetOrCreatePassOf<VRenderPass_DrawGroups>(name);
}

VRenderPass_SetTarget* VRenderer::GetOrCreateSetTargetPass(HashedString name)
{
    return GetOrCreatePassOf<VRenderPass_SetTarget>(name);
}

VRenderPass_SetViewport* VRenderer::GetOrCreateSetViewportPass(HashedString name)
{
    return GetOrCreatePassOf<VRenderPass_SetViewport>(name);
}

VRenderPass_Clear* VRenderer::GetOrCreateClearPass(HashedString name)
{
    return GetOrCreatePassOf<VRenderPass_Clear>(name);
}

VRenderPass_Subpasses* VRenderer::FindPass(HashedString name) const
{
    return FindPass<VRenderPass_Subpasses>(name);
}

VRenderGroup* VRenderer::GetOrCreateRenderGroup(HashedString name)
{
    if (auto* node = mGroups.Find(name))
    {
        return node->value;
    }
    auto* group = new VRenderGroup();
    group->name = name;
    mGroups.Set(name, group);
    return group;
}

VRenderGroup* VRenderer::FindRenderGroup(HashedString name) const
{
    auto* node = mGroups.Find(name);
    return node != nullptr ? node->value : nullptr;
}

namespace
{
// Takes out the first match and stops, so a renderable listed twice keeps its second entry.
void RemoveFirst(VArray<VRenderableInterface*>& list, VRenderableInterface* renderable)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (list[i] == renderable)
        {
            list.RemoveAt(i);
            return;
        }
    }
}
} // namespace

// An unknown group, or a renderable that is not in it, is passed over silently. The renderable
// itself is not deleted.
void VRenderer::RemoveFromRenderGroup(VRenderableInterface* renderable, HashedString groupName)
{
    if (VRenderGroup* group = FindRenderGroup(groupName))
    {
        RemoveFirst(group->renderables, renderable);
    }
}

// Only entries equal to this pointer go. An entry for another object whose GetRenderable returns
// this one stays in its group.
void VRenderer::RemoveFromAllRenderGroups(VRenderableInterface* renderable)
{
    for (auto it = mGroups.Begin(); it.IsValid(); it.Next())
    {
        RemoveFirst(it.node->value->renderables, renderable);
    }
}

void VRenderer::DestroyRenderPasses()
{
    for (auto it = mPasses.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    mPasses.Clear();
    // The root object survives, so pointers to it stay good, but its children may be passes
    // deleted just above and must be dropped before the next walk.
    if (mRootPass != nullptr)
    {
        mRootPass->children.Clear();
    }
}

// The draw passes stay alive with empty group lists, so they draw nothing until groups are added
// again.
void VRenderer::DestroyRenderGroups()
{
    // Draw passes refer to groups; a group deleted under a live pass would dangle.
    for (auto it = mPasses.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value->IsA(VRenderPass_DrawGroups::StaticTypeId()))
        {
            static_cast<VRenderPass_DrawGroups*>(it.node->value)->groups.Clear();
        }
    }
    for (auto it = mGroups.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    mGroups.Clear();
}

// Makes the root on first use. It is not entered in mPasses, so DestroyRenderPasses does not
// delete it.
VRenderPass_Subpasses* VRenderer::GetRootPass()
{
    if (mRootPass == nullptr)
    {
        mRootPass = std::make_unique<VRenderPass_Subpasses>();
        mRootPass->name = HashedString::FromText("__VOST_Root_Pass");
    }
    return mRootPass.get();
}
