// VRenderer: the one renderer of the process.
//
// It owns the graphics device, keeps a small cache of device state (the bound
// vertex-buffer set, index buffer and effect) so unchanged state is not sent
// again, brackets each frame in a scene, presents with a wait for the
// graphics processor, finds a lost device there and recovers by a reset.
// Until a device is created (init) nothing is drawn: opening a scene, the
// frame render and presentation do nothing and report no error.
//
// Every device call's outcome is kept as the last result; failures are not
// propagated. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VColor.h"
#include "foundation/VMap.h"
#include "renderer/VRenderPassInterface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Effect;
class GraphicsDevice;
class GraphicsSurface;
class GraphicsSystem;
class Window;
struct GraphicsCaps;
} // namespace platform

class VDynamicResource;
class VEffect;
class VIndexBuffer;
class VMaterialInterface;
class VRenderableInterface;
class VRenderGroup;
class VRenderPassInterface;
class VRenderPass_Clear;
class VRenderPass_DrawGroups;
class VRenderPass_SetTarget;
class VRenderPass_SetViewport;
class VRenderPass_Subpasses;
class VRenderTarget;
struct VEffectTechnique;
class VVertexBufferSet;
struct VVertexElement;

class VRenderer
{
public:
    using Callback = void (*)();

    // Last results: what the device answered to the last call the renderer
    // checked. Anything but kOk is a failure.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kDeviceLost = 1;
    static constexpr int32_t kDeviceNotReset = 2;
    static constexpr int32_t kNotAvailable = 3;
    static constexpr int32_t kInvalidCall = 4;
    static constexpr int32_t kDriverInternalError = 5;

    // The renderer, created empty on first use; null while the program is
    // exiting and none exists.
    static VRenderer* GetInstance();
    // The renderer, or null; never creates one.
    static VRenderer* GetExisting();
    // Teardown: deletes the renderer (after its effects and textures).
    static void DestroyInstance();

    // Creates the device for the window with the back-buffer size and
    // vertical sync (in and out: what the device took). The names of missing
    // capabilities are appended to warnings ("HWVert", "MRTBits", "MRTBlend",
    // "VS20", "PS30", "PresInt", "NonP2Cond" or "NonP2", "NonSq"). A failed
    // step shows the box "Direct3D Initialization Error" and answers false;
    // initialised then stays false.
    bool init(platform::Window* window, int32_t& width, int32_t& height, bool& vsync,
              VArray<HashedString>& warnings);
    // The device, or null before init or after a failed one.
    platform::GraphicsDevice* GetDevice() const { return mDevice.get(); }
    // The graphics system the next init uses instead of the backend's own
    // (tests: a null system told to fail). The renderer takes it.
    static void SetGraphicsSystemForInit(std::unique_ptr<platform::GraphicsSystem> system);

    // Recovers a lost device or resizes a working one (width, height and
    // vsync in and out). Pre-reset callbacks run for a resize, the dynamic
    // resources and render targets are released and re-created around the
    // device's reset, post-reset callbacks follow a success. A failed reset
    // leaves deviceLost set and re-creates nothing; the next render step
    // tries again. True when the device is usable. Without a device there is
    // nothing to lose: true.
    bool reset(platform::Window* window, int32_t& width, int32_t& height, bool& vsync);

    // Opens the device's scene when none is open and one may begin; false
    // (scene stays closed) without a device or when none may begin.
    bool BeginScene();
    void EndScene();
    // Clears target, depth and stencil of the device (nothing without one).
    void Clear(uint32_t argb, float z, uint32_t stencil);
    // Draws the frame: walks the pass tree from the root pass into the open
    // scene and ends the begun technique at the end (VRendererFrame.cpp).
    void RenderFrame();
    // Ends a frame that is not drawn: every group's renderables drop what the
    // frame queued and one-frame requests end, so the next frame drawn shows
    // only its own (VRendererFrame.cpp).
    void DiscardFrame();
    // Shows the back buffer and waits for the graphics processor; finds a
    // lost device. Nothing while a scene is open.
    void present();
    // Releases every device object and the device.
    void Shutdown();

    // --- the binding cache ---
    // Binds the set unless it is the current one or has no vertices.
    void SetVertexBufferSet(VVertexBufferSet* set);
    // Binds the index buffer unless it is the current one or has no indices.
    void SetIndexBuffer(VIndexBuffer* indices);
    // Forgets what is bound, so the next binds reach the device.
    void ForgetBindings();
    VVertexBufferSet* GetCurrentVertexBufferSet() const { return mCurrentSet; }
    VIndexBuffer* GetCurrentIndexBuffer() const { return mCurrentIndices; }
    int32_t GetCurrentVertexCount() const { return mCurrentVertexCount; }
    int32_t GetCurrentIndexCount() const { return mCurrentIndexCount; }
    // An indexed line list over the current buffers (nothing without indices).
    void DrawLineList();
    // Builds the set's vertex declaration from its elements' usages; an
    // unknown usage shows "Dev Error: Bad stream usage hint." and is skipped.
    void CreateVertexDeclaration(const VVertexElement* elements, int32_t count, VVertexBufferSet* set);

    // Registers an owner of default-pool buffers (at most once) and removes it.
    void AddDynamicResource(VDynamicResource* resource);
    void RemoveDynamicResource(VDynamicResource* resource);
    void ReleaseDynamicResources();
    void RenewDynamicResources();
    void TryRenewDynamicResourcesAndFullscreen();

    // The size of the surface bound as render target 0.
    int32_t GetBackBufferWidth() const { return backBufferWidth; }
    int32_t GetBackBufferHeight() const { return backBufferHeight; }

    bool initialised = false;         // the device exists
    bool deviceLost = false;          // the render step resets instead of drawing
    bool sceneRequested = true;       // a scene may begin (set by every present)
    bool sceneOpen = false;           // in a scene
    int32_t lastResult = kOk;         // the device's last result
    int32_t lastRefCount = 0;         // holders left after the last release
    bool outputRenderTargets = false; // one frame: save every pass's target as a bitmap
    bool consumePerFrame = true;      // per-frame queues empty after drawing
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    platform::GraphicsSurface* pBackBuffer = nullptr;
    platform::GraphicsSurface* pDefaultStencilBuffer = nullptr;
    // The effect whose technique the frame walk began; the parameter setters act on it.
    platform::Effect* currentEffect = nullptr;
    uint32_t passCount = 0;

    // Run in order; the renderer's own entries call the application's hooks
    // (VCoreApp::OnPreResetRenderer, OnPostResetRenderer, OnLostDevice).
    VArray<Callback> preResetCallbacks;
    VArray<Callback> postResetCallbacks;
    VArray<Callback> lostDeviceCallbacks;
    VArray<VDynamicResource*> dynamicResources;
    VArray<VRenderTarget*> renderTargets;

    // The clear colour of the final pass's clear ("__VOST_Final_Pass_Clear").
    VPackedColor finalClearColor;
    // Glyph-set aliases: a glyph-set name drawn from another set ("xbox" ->
    // the chosen set); a name without an entry means its own set.
    VMap<HashedString, HashedString> glyphSetAliases;

    // --- render targets ---
    // Creates the target's device objects; appends it to the list unless
    // re-initialising.
    void initRenderTarget(VRenderTarget* target, bool reinitialising);
    // Releases its device objects; removes it from the list unless keepInList.
    void ReleaseRenderTarget(VRenderTarget* target, bool keepInList);
    // Deletes every target in the list.
    void DestroyRenderTargets();
    // Whole-target clears of the bound target; colours as B, G, R, A bytes.
    void ClearAll(VPackedColor colour, float depth);
    void ClearColor(VPackedColor colour);
    void ClearDepthStencil(float depth);

    // --- passes and groups (VRendererPasses.cpp) ---
    // The named pass of that class, created when the name is free; null when
    // the name is held by a pass of another class.
    VRenderPass_Subpasses* GetOrCreatePass(HashedString name);
    VRenderPass_DrawGroups* GetOrCreateDrawGroupsPass(HashedString name);
    VRenderPass_SetTarget* GetOrCreateSetTargetPass(HashedString name);
    VRenderPass_SetViewport* GetOrCreateSetViewportPass(HashedString name);
    VRenderPass_Clear* GetOrCreateClearPass(HashedString name);
    VRenderPass_Subpasses* FindPass(HashedString name) const;
    // The named pass when it is a T, else null.
    template <typename T>
    T* FindPass(HashedString name) const;
    VRenderGroup* GetOrCreateRenderGroup(HashedString name);
    VRenderGroup* FindRenderGroup(HashedString name) const;
    void RemoveFromRenderGroup(VRenderableInterface* renderable, HashedString groupName);
    void RemoveFromAllRenderGroups(VRenderableInterface* renderable);
    void DestroyRenderPasses();
    void DestroyRenderGroups();
    // "__VOST_Root_Pass": made on first use, drawn whatever its visible flag.
    VRenderPass_Subpasses* GetRootPass();

    // --- the frame walk (VRendererFrame.cpp) ---
    void DrawPassTree(VRenderPass_Subpasses* pass);
    void DrawChildren(const VArray<VRenderPass_Subpasses*>& children);
    void DrawGroup(VRenderGroup* group);
    void DrawBatch();
    void DrawBatchPass(uint32_t passIndex);
    void BindTarget(VRenderTarget* target);
    void SetViewport(float x, float y, float w, float h, float minZ, float maxZ);
    void ApplyPendingTargetState();
    VRenderTarget* GetCurrentTarget() const { return mCurrentTarget; }
    // Bitmaps written by "outputrendertargets" so far (the next file's number).
    int32_t GetDumpCounter() const { return mDumpCounter; }
    // Where the dumps go; empty: the working folder.
    std::string dumpFolder;

    struct ViewportRecord
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 1.0f;
        float height = 1.0f;
        float minZ = 0.0f;
        float maxZ = 1.0f;
    };
    // The key with which materials are asked for their binding (NULL).
    HashedString currentPassName;
    ViewportRecord currentViewport;

    VRenderer(const VRenderer&) = delete;
    VRenderer& operator=(const VRenderer&) = delete;

private:
    VRenderer();
    ~VRenderer();

    void CheckCaps(const platform::GraphicsCaps& caps, VArray<HashedString>& warnings);
    bool CheckDisplayModes(int32_t width, int32_t height);
    void InitError(const char* step, int32_t result, const std::string& description, int line);
    void RunCallbacks(const VArray<Callback>& callbacks);
    void ReleaseDeviceResources();
    void TakeSurfaces(int32_t width, int32_t height);
    void RecreateTargets();
    void LoseDevice();
    template <typename T>
    T* GetOrCreatePassOf(HashedString name);
    void ResetFrameWalk();
    void DumpTarget(VRenderTarget* target);
    void EndTechnique();

    std::unique_ptr<platform::GraphicsSystem> mSystem;
    std::unique_ptr<platform::GraphicsDevice> mDevice;
    std::unique_ptr<platform::GraphicsSurface> mDefaultStencil;
    VVertexBufferSet* mCurrentSet = nullptr;
    VIndexBuffer* mCurrentIndices = nullptr;
    int32_t mCurrentVertexCount = 0;
    int32_t mCurrentIndexCount = 0;

    VMap<HashedString, VRenderPassInterface*> mPasses; // owned
    VMap<HashedString, VRenderGroup*> mGroups;         // owned
    std::unique_ptr<VRenderPass_Subpasses> mRootPass;

    // Frame-walk state.
    VRenderTarget* mCurrentTarget = nullptr;
    VArray<VRenderTarget*> mTargetStack;
    VArray<ViewportRecord> mViewportStack;
    bool mTargetDirty = false;
    bool mViewportDirty = false;
    VEffect* mCurrentEffectOwner = nullptr;
    VEffectTechnique* mCurrentBinding = nullptr;
    VMaterialInterface* mLastMaterial = nullptr;
    VRenderableInterface* mLastRenderable = nullptr;
    VArray<VRenderableInterface*>* mRunList = nullptr;
    uint32_t mRunStart = 0;
    uint32_t mRunEnd = 0;
    int32_t mDumpCounter = 0;
};

template <typename T>
T* VRenderer::FindPass(HashedString name) const
{
    VRenderPassInterface* const* found = nullptr;
    if (auto* node = mPasses.Find(name))
    {
        found = &node->value;
    }
    if (found == nullptr || *found == nullptr || !(*found)->IsA(T::StaticTypeId()))
    {
        return nullptr;
    }
    return static_cast<T*>(*found);
}

// The frame walk's order: by effect, binding, material object, material
// instance, renderable and renderable instance (as addresses); -1, 0 or 1.
int CompareRenderables(VRenderableInterface* a, VRenderableInterface* b, HashedString passName);

// Log lines of the renderer's steps go out only when logging is on.
void RendererLog(const char* text);
