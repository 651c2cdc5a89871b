// The frame walk: the pass tree from the root, lazy target and viewport
// changes, sorted groups drawn in runs of one technique, and the scope tables
// fed from the material and renderable being drawn.
#include "foundation/SortWithCallback.h"
#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VEffect.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderPass_DrawGroups.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Walks the pass tree from the root and turns it into device calls. Target and viewport passes
// push onto stacks and raise dirty flags; within the walk the device changes target or viewport
// only when a draw or clear pass reaches ApplyPendingTargetState. A draw pass hands its visible
// groups to DrawGroup, which sorts if asked and lets DrawBatch work through the list one technique
// binding at a time. The last effect, binding, material and renderable are remembered between
// batches and groups so that repeated state is skipped, which is why ResetFrameWalk has to run
// first and EndTechnique last.
VEffectTechnique* BindingOf(VRenderableInterface* item, HashedString passName)
{
    VMaterialInterface* material = item != nullptr ? item->GetMaterial() : nullptr;
    return material != nullptr ? material->GetEffect(passName) : nullptr;
}

int CompareKeys(uintptr_t a, uintptr_t b)
{
    // Compared, not subtracted: the difference of two uintptr_t values wraps and could lose its
    // sign when narrowed to int.
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

// Orders two items for one pass by six addresses, the first difference deciding: effect, binding,
// material, material instance, renderable, renderable instance. Items that share a binding end up
// side by side, so DrawBatch can take them as one run. The order only groups; it says nothing
// about depth. Neither item may be null.
int CompareRenderables(VRenderableInterface* a, VRenderableInterface* b, HashedString passName)
{
    const auto keys = [passName](VRenderableInterface* item, uintptr_t out[6])
    {
        VMaterialInterface* material = item->GetMaterial();
        VEffectTechnique* binding = material != nullptr ? material->GetEffect(passName) : nullptr;
        // An item without a material or binding gets null keys here, so such items gather at one
        // end of the list, and DrawBatch steps over them one by one.
        out[0] = reinterpret_cast<uintptr_t>(binding != nullptr ? binding->owner : nullptr);
        out[1] = reinterpret_cast<uintptr_t>(binding);
        out[2] = reinterpret_cast<uintptr_t>(material != nullptr ? material->GetMaterial() : nullptr);
        out[3] = reinterpret_cast<uintptr_t>(material != nullptr ? material->GetInstance() : nullptr);
        out[4] = reinterpret_cast<uintptr_t>(item->GetRenderable());
        out[5] = reinterpret_cast<uintptr_t>(item->GetInstance());
    };
    uintptr_t ka[6];
    uintptr_t kb[6];
    keys(a, ka);
    keys(b, kb);
    for (int i = 0; i < 6; ++i)
    {
        if (const int order = CompareKeys(ka[i], kb[i]); order != 0)
        {
            return order;
        }
    }
    return 0;
}

namespace
{
int CompareForSort(const void* a, const void* b, void* user)
{
    // user is the address of DrawGroup's local pass name, which outlives the sort. The sort passes
    // pointers to array elements that are themselves pointers, hence the double indirection below.
    const HashedString passName = *static_cast<const HashedString*>(user);
    return CompareRenderables(*static_cast<VRenderableInterface* const*>(a),
                              *static_cast<VRenderableInterface* const*>(b), passName);
}
} // namespace

void VRenderer::ResetFrameWalk()
{
    // Null means the back buffer, and BindTarget does nothing when asked for the target recorded
    // here.
    mCurrentTarget = nullptr;
    currentEffect = nullptr;
    mCurrentEffectOwner = nullptr;
    mCurrentBinding = nullptr;
    // With no last material or renderable, the first item drawn feeds its material and renderable
    // tables in full.
    mLastMaterial = nullptr;
    mLastRenderable = nullptr;
    mRunList = nullptr;
    mRunStart = 0;
    mRunEnd = 0;
    passCount = 0;
    currentPassName = HashedString::None();
    currentViewport = ViewportRecord();
    mTargetStack.SetFixed(true);
    mViewportStack.SetFixed(true);
    mTargetDirty = false;
    mViewportDirty = false;
}

// Closes the open Begin, if there is one. After DrawBatch's setup a non-null mCurrentBinding means
// that a Begin succeeded and was not yet ended, so a second call, or one after a failed Begin,
// does not reach the effect.
void VRenderer::EndTechnique()
{
    if (mCurrentBinding != nullptr && currentEffect != nullptr)
    {
        currentEffect->End();
    }
    mCurrentBinding = nullptr;
    passCount = 0;
}

void VRenderer::RenderFrame()
{
    consumePerFrame = true;
    ResetFrameWalk();
    if (mDevice != nullptr)
    {
        DrawPassTree(GetRootPass());
        // DrawBatch leaves its technique open in case the next batch shares it, so the last one is
        // ended here.
        EndTechnique();
    }
    // One-frame requests end with the frame they were made for.
    outputRenderTargets = false;
}

// Tells the renderables that this frame will not be drawn. It goes over the groups and not the
// pass tree, so visibility plays no part, and a renderable behind several entries gets the call
// once for each entry.
void VRenderer::DiscardFrame()
{
    for (auto it = mGroups.Begin(); it.IsValid(); it.Next())
    {
        const VArray<VRenderableInterface*>& items = it.node->value->renderables;
        for (uint32_t i = 0; i < items.count; ++i)
        {
            if (VRenderableInterface* renderable = items[i] != nullptr ? items[i]->GetRenderable() : nullptr)
            {
                renderable->DiscardFrame();
            }
        }
    }
    outputRenderTargets = false;
}

// Picks the action by the pass's class and recurses depth first. Target and viewport passes hold
// for their children only: push, walk, pop. Draw and clear passes are leaves here, and children
// they may have are not walked. Visibility is tested by the parent in DrawChildren, so the root's
// own flag is not looked at.
void VRenderer::DrawPassTree(VRenderPass_Subpasses* pass)
{
    if (pass == nullptr)
    {
        return;
    }
    if (pass->IsA(VRenderPass_DrawGroups::StaticTypeId()))
    {
        // Must come before the groups are drawn: targets and viewports pushed on the way down are
        // only recorded so far.
        ApplyPendingTargetState();
        auto* draw = static_cast<VRenderPass_DrawGroups*>(pass);
        for (uint32_t i = 0; i < draw->groups.count; ++i)
        {
            if (draw->groups[i] != nullptr && draw->groups[i]->visible)
            {
                DrawGroup(draw->groups[i]);
            }
        }
    }
    else if (pass->IsA(VRenderPass_SetTarget::StaticTypeId()))
    {
        mTargetStack.Add(static_cast<VRenderPass_SetTarget*>(pass)->target);
        mTargetDirty = true;
        DrawChildren(pass->children);
        mTargetStack.RemoveAt(mTargetStack.count - 1);
        // Raised again after the pop so that a later draw returns to the outer target: with target
        // B nested in A, a draw that follows B inside A binds A again. If nothing draws or clears
        // in between, the push and pop cost no device call.
        mTargetDirty = true;
    }
    else if (pass->IsA(VRenderPass_SetViewport::StaticTypeId()))
    {
        const auto* viewport = static_cast<VRenderPass_SetViewport*>(pass);
        mViewportStack.Add(ViewportRecord{viewport->x, viewport->y, viewport->width, viewport->height,
                                          viewport->minZ, viewport->maxZ});
        mViewportDirty = true;
        DrawChildren(pass->children);
        mViewportStack.RemoveAt(mViewportStack.count - 1);
        mViewportDirty = true;
    }
    else if (pass->IsA(VRenderPass_Clear::StaticTypeId()))
    {
        ApplyPendingTargetState();
        const auto* clear = static_cast<VRenderPass_Clear*>(pass);
        // Colour and depth asked for together go in one call. With neither flag set the pass still
        // applies the pending target and viewport.
        if (clear->clearColor && clear->clearDepth)
        {
            ClearAll(clear->color, clear->depth);
        }
        else if (clear->clearColor)
        {
            ClearColor(clear->color);
        }
        else if (clear->clearDepth)
        {
            ClearDepthStencil(clear->depth);
        }
    }
    else
    {
        DrawChildren(pass->children);
    }
}

void VRenderer::DrawChildren(const VArray<VRenderPass_Subpasses*>& children)
{
    // By index: a child may not change the array, but a copy costs nothing here.
    for (uint32_t i = 0; i < children.count; ++i)
    {
        if (children[i] != nullptr && children[i]->visible)
        {
            DrawPassTree(children[i]);
        }
    }
}

// Brings the device in line with the tops of the two stacks. An empty target stack means the back
// buffer, an empty viewport stack the default ViewportRecord.
void VRenderer::ApplyPendingTargetState()
{
    if (mTargetDirty)
    {
        // The application is told before the bind, even if the top of the stack turns out to be
        // the target already bound, since only the flag is tested here.
        if (VCoreApp* app = VCoreApp::GetStored())
        {
            app->OnRenderTargetChange();
        }
        BindTarget(mTargetStack.count > 0 ? mTargetStack[mTargetStack.count - 1] : nullptr);
    }
    // A change of target alone also sets the viewport, and only after the bind: SetViewport scales
    // its fractions by the surface bound at that moment, so the same record gives other pixels on
    // a target of another size.
    if (mTargetDirty || mViewportDirty)
    {
        const ViewportRecord v =
            mViewportStack.count > 0 ? mViewportStack[mViewportStack.count - 1] : ViewportRecord();
        SetViewport(v.x, v.y, v.width, v.height, v.minZ, v.maxZ);
    }
    mTargetDirty = false;
    mViewportDirty = false;
}

void VRenderer::BindTarget(VRenderTarget* target)
{
    if (target == mCurrentTarget || mDevice == nullptr)
    {
        return;
    }
    mCurrentTarget = target;
    // The new target's texture may still sit in a sampler from an earlier draw, and a texture must
    // not be read while it is drawn into.
    for (int i = 0; i < platform::kMaxSamplers; ++i)
    {
        mDevice->SetTexture(i, nullptr);
    }
    if (target != nullptr)
    {
        // A target whose texture failed to be made sets no surface.
        if (platform::GraphicsSurface* surface = target->GetSurface())
        {
            mDevice->SetRenderTarget(0, surface);
        }
        // A target without a depth surface of its own borrows the default one.
        platform::GraphicsSurface* depth =
            target->GetDepthSurface() != nullptr ? target->GetDepthSurface() : pDefaultStencilBuffer;
        if (mDevice->GetDepthStencilSurface() != depth)
        {
            mDevice->SetDepthStencilSurface(depth);
        }
        targetWidth = target->GetWidth();
        targetHeight = target->GetHeight();
        // This runs at bind time, so the picture shows what the target held before the draws that
        // follow.
        if (outputRenderTargets)
        {
            DumpTarget(target);
        }
    }
    else
    {
        mDevice->SetRenderTarget(0, pBackBuffer != nullptr ? pBackBuffer : mDevice->GetBackBuffer());
        targetWidth = backBufferWidth;
        targetHeight = backBufferHeight;
        mDevice->SetDepthStencilSurface(pDefaultStencilBuffer);
    }
}

// Saves the target's pixels as a numbered 24-bit BMP. The counter moves only when the checks have
// passed, so a target that is skipped leaves no gap in the numbers.
void VRenderer::DumpTarget(VRenderTarget* target)
{
    platform::GraphicsSurface* surface = target->GetSurface();
    std::vector<uint8_t> pixels;
    if (surface == nullptr || !mDevice->ReadPixels(surface, pixels))
    {
        return;
    }
    const int32_t width = surface->GetWidth();
    const int32_t height = surface->GetHeight();
    const platform::PixelFormat format = surface->GetFormat();
    const bool bytes = format == platform::PixelFormat::A8R8G8B8 || format == platform::PixelFormat::X8R8G8B8;
    // Four bytes a pixel with no padding between rows: a 4 x 2 surface needs 32 bytes. The product
    // is taken in size_t so that it does not overflow an int32_t.
    if (!bytes || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        return; // only the 8-bit formats make a picture
    }
    VImage image;
    if (!image.Create(width, height, 3, 24))
    {
        return;
    }
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            // The bytes lie as blue, green, red, alpha, and the stored alpha is replaced by full
            // opacity: 0x10, 0x20, 0x30 become 0xFF302010.
            image.SetPixel(x, y, 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]);
        }
    }
    std::string path = dumpFolder;
    if (!path.empty() && path.back() != '/')
    {
        path += '/';
    }
    path += FormatTemp("RENDER_TARGET_OUTPUT_%04d.bmp", mDumpCounter);
    image.SaveBMP(path.c_str());
    ++mDumpCounter;
}

// Takes position and size as fractions of the bound surface and rounds to the nearest pixel. On a
// surface 1280 wide, x 0.25 and w 0.5 give 320 and 640; on one 853 wide, w 0.5 is 426.5 and
// becomes 427.
void VRenderer::SetViewport(float x, float y, float w, float h, float minZ, float maxZ)
{
    if (mDevice == nullptr)
    {
        return;
    }
    platform::GraphicsSurface* bound = mDevice->GetRenderTarget(0);
    // Without a bound surface the size counts as zero and the viewport comes out 0 x 0.
    const float width = bound != nullptr ? static_cast<float>(bound->GetWidth()) : 0.0f;
    const float height = bound != nullptr ? static_cast<float>(bound->GetHeight()) : 0.0f;
    platform::Viewport viewport;
    viewport.x = static_cast<int>(std::floor(width * x + 0.5f));
    viewport.y = static_cast<int>(std::floor(height * y + 0.5f));
    viewport.width = static_cast<int>(std::floor(width * w + 0.5f));
    viewport.height = static_cast<int>(std::floor(height * h + 0.5f));
    viewport.minZ = minZ;
    viewport.maxZ = maxZ;
    mDevice->SetViewport(viewport);
    currentViewport = ViewportRecord{x, y, w, h, minZ, maxZ};
}

// Sorts the group's own array in place, so the new order stays for later frames, then calls
// DrawBatch until the list is used up. Each call moves mRunStart on by at least one, which is what
// ends the loop.
void VRenderer::DrawGroup(VRenderGroup* group)
{
    if (group->sorted && group->renderables.count > 0)
    {
        HashedString passName = currentPassName;
        SortWithCallback(group->renderables.items, group->renderables.count, &CompareForSort, &passName);
    }
    mRunList = &group->renderables;
    mRunStart = 0;
    while (mRunList != nullptr && mRunStart < mRunList->count)
    {
        DrawBatch();
    }
    mRunList = nullptr;
}

void VRenderer::DrawBatch()
{
    VArray<VRenderableInterface*>& list = *mRunList;
    VRenderableInterface* item = list[mRunStart];
    VEffectTechnique* binding = BindingOf(item, currentPassName);
    if (binding == nullptr)
    {
        // No material, or a material without a binding for this pass (a
        // missing effect file or technique): nothing to draw it with.
        ++mRunStart;
        return;
    }
    VEffect* effect = binding->owner;
    if (effect != mCurrentEffectOwner)
    {
        // Has to come while currentEffect still points to the old effect object, or End would go
        // to the wrong one.
        EndTechnique();
        mCurrentEffectOwner = effect;
        currentEffect = effect != nullptr ? effect->GetEffectObject() : nullptr;
        // The new effect has not been fed yet, so its default table must be applied even if the
        // next item has the same material as the last.
        mLastMaterial = nullptr;
        // The "Renderable" scope belongs to the effect as well: a renderable
        // drawn last under another effect has not fed this one.
        mLastRenderable = nullptr;
    }
    // EndTechnique has cleared mCurrentBinding after a change of effect, so this also opens the
    // first technique of the new one. After a failed Begin it is null too, and the next run with
    // this binding tries again.
    if (binding != mCurrentBinding)
    {
        EndTechnique();
        mCurrentBinding = binding;
        int passes = 0;
        if (currentEffect != nullptr && currentEffect->SetTechnique(binding->handle) && currentEffect->Begin(passes))
        {
            passCount = passes > 0 ? static_cast<uint32_t>(passes) : 0;
        }
        else
        {
            // Nothing was begun: End must not be called for it.
            mCurrentBinding = nullptr;
            passCount = 0;
        }
    }
    // In a sorted group equal bindings are adjacent: for A A B the run is 0 to 2, and the next
    // batch starts at B.
    mRunEnd = list.count;
    for (uint32_t i = mRunStart; i < list.count; ++i)
    {
        if (BindingOf(list[i], currentPassName) == binding)
        {
            mRunEnd = i + 1;
        }
    }
    // False when the technique could not be begun. The run is then left undrawn, but mRunStart
    // still moves on, so DrawGroup's loop ends.
    if (mCurrentBinding == binding)
    {
        for (uint32_t pass = 0; pass < passCount; ++pass)
        {
            DrawBatchPass(pass);
        }
    }
    mRunStart = mRunEnd;
}

// Draws the run's items under one pass of the open technique. With two passes, the whole run is
// drawn in pass 0 before any of it is drawn in pass 1.
void VRenderer::DrawBatchPass(uint32_t passIndex)
{
    if (currentEffect == nullptr || mCurrentEffectOwner == nullptr)
    {
        return;
    }
    if (!currentEffect->BeginPass(static_cast<int>(passIndex)))
    {
        // Nothing is drawn with a pass whose programs would not compile.
        return;
    }
    const VEffectTechnique* binding = mCurrentBinding;
    for (uint32_t i = mRunStart; i < mRunEnd && i < mRunList->count; ++i)
    {
        VRenderableInterface* item = (*mRunList)[i];
        VMaterialInterface* material = item != nullptr ? item->GetMaterial() : nullptr;
        // An unsorted list may hold other bindings inside the run's span.
        if (material == nullptr || material->GetEffect(currentPassName) != binding)
        {
            continue;
        }
        VRenderableInterface* renderable = item->GetRenderable();
        VRenderableInterface* instance = item->GetInstance();
        VMaterialInterface* materialObject = material->GetMaterial();
        VMaterialInterface* materialInstance = material->GetInstance();
        // The item, the renderable behind it and its instance, if it has one, must all be visible.
        // The test comes before the tables, so a hidden item uploads nothing and leaves the last
        // material and renderable as they were.
        if (!item->visible || renderable == nullptr || !renderable->visible ||
            (instance != nullptr && !instance->visible))
        {
            continue;
        }
        const VEffect& effect = *mCurrentEffectOwner;
        bool applied = false;
        const auto apply = [&](int32_t scope, VParamProvider* provider)
        {
            // A scope for which the effect has no parameters costs nothing, and if no scope was
            // fed the commit below is left out as well.
            const VEffectParamTable& table = effect.GetTable(scope);
            if (table.params.count > 0 && provider != nullptr)
            {
                ApplyScopeTable(table, provider, currentPassName);
                applied = true;
            }
        };
        if (materialObject != mLastMaterial)
        {
            apply(VEffectScopeSet::kDefault, materialObject);
            mLastMaterial = materialObject;
        }
        // Fed for each drawn item with no check against the last one. Without an instance the
        // material itself supplies the values.
        apply(VEffectScopeSet::kMatInst, materialInstance != nullptr ? materialInstance : materialObject);
        if (renderable != mLastRenderable)
        {
            apply(VEffectScopeSet::kRenderable, renderable);
            mLastRenderable = renderable;
        }
        apply(VEffectScopeSet::kRendInst, instance != nullptr ? instance : renderable);
        if (applied)
        {
            // The values were set inside an open pass, so they are committed before the draw that
            // relies on them.
            currentEffect->CommitChanges();
        }
        renderable->Draw(this, instance);
    }
    currentEffect->EndPass();
}
