// The renderer's singleton: device creation, the frame bracket, lost-device
// recovery and the binding cache.
#include "renderer/VRenderer.h"

#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "platform/GraphicsSystem.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "renderer/RenderPath.h"
#include "renderer/VDynamicResource.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Subpasses.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"
#include "renderer/VVertexBufferSet.h"

#include <algorithm>
#include <new>
#include <string>

namespace
{
// Owned through a raw pointer: GetInstance fills it, and DestroyInstance alone deletes it and sets
// it back to null.
VRenderer* gRenderer = nullptr;
// Waits here between SetGraphicsSystemForInit and the next init, which moves it into the renderer.
// It lives outside the class instance so that it can be set before any renderer exists.
std::unique_ptr<platform::GraphicsSystem> gSystemForInit;

// Turns the renderer's own small result codes into Direct3D names for the error box. The k
// constants are not the real HRESULT values, so a raw HRESULT passed here would normally end in
// the default text.
const char* ResultName(int32_t result)
{
    switch (result)
    {
        case VRenderer::kOk:
            return "D3D_OK";
        case VRenderer::kDeviceLost:
            return "D3DERR_DEVICELOST";
        case VRenderer::kDeviceNotReset:
            return "D3DERR_DEVICENOTRESET";
        case VRenderer::kNotAvailable:
            return "D3DERR_NOTAVAILABLE";
        case VRenderer::kInvalidCall:
            return "D3DERR_INVALIDCALL";
        case VRenderer::kDriverInternalError:
            return "D3DERR_DRIVERINTERNALERROR";
        default:
            return "an unknown value";
    }
}

// The application's hooks, reached through the stored application object.
void CallPreReset()
{
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        app->OnPreResetRenderer();
    }
}

void CallPostReset()
{
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        app->OnPostResetRenderer();
    }
}

void CallLostDevice()
{
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        app->OnLostDevice();
    }
}

// A reset's lines go to the log and the debugger output (VLog does both).
void ResetLog(const char* text)
{
    VLog::Log(text);
}

// Does nothing when no shader manager exists, as a reset or Shutdown can run without one. Within
// one reset it can run twice, first from ReleaseDeviceResources and then from the status switch.
void OnShaderLost()
{
    if (VShaderMgr* shaders = VShaderMgr::GetExisting())
    {
        shaders->OnLostDevice();
    }
}

void OnShaderReset()
{
    if (VShaderMgr* shaders = VShaderMgr::GetExisting())
    {
        shaders->OnResetDevice();
    }
}
} // namespace

void RendererLog(const char* text)
{
    VLog::Log(text);
}

// Registers the application's hooks first, so they run ahead of callbacks added later. No device
// is made here; that waits for init.
VRenderer::VRenderer()
{
    preResetCallbacks.Add(&CallPreReset);
    postResetCallbacks.Add(&CallPostReset);
    lostDeviceCallbacks.Add(&CallLostDevice);
}

// Effects and textures hold device objects: they go before the device, and
// the device before the system that made it.
VRenderer::~VRenderer()
{
    // The hooks were registered for this renderer's start-up.
    ClearRenderPathHooks();
    // Passes and groups go while the targets, managers and device are all still alive.
    DestroyRenderPasses();
    DestroyRenderGroups();
    mRootPass.reset();
    DestroyRenderTargets();
    VShaderMgr::DestroyInstance();
    VTextureMgr::DestroyInstance();
    // Shutdown runs after both managers are destroyed, so its shader and texture steps must cope
    // with finding no manager, which is why they test for null.
    Shutdown();
    mSystem.reset();
}

// Replaces a system set earlier that no init has taken yet. It serves one init only: the move
// there leaves this pointer null.
void VRenderer::SetGraphicsSystemForInit(std::unique_ptr<platform::GraphicsSystem> system)
{
    gSystemForInit = std::move(system);
}

// Callers must handle null: it comes back while the application is exiting, and also when the
// allocation fails, since the nothrow form returns null instead of throwing.
VRenderer* VRenderer::GetInstance()
{
    if (gRenderer == nullptr && !VCoreApp::IsExiting())
    {
        gRenderer = new (std::nothrow) VRenderer();
    }
    return gRenderer;
}

VRenderer* VRenderer::GetExisting()
{
    return gRenderer;
}

void VRenderer::DestroyInstance()
{
    // The pointer is cleared only after the delete, so code run by the destructor can still reach
    // this renderer through GetExisting, for instance a render target that takes itself off the
    // list. Clearing it first would let GetInstance try to build a second renderer during
    // teardown.
    delete gRenderer;
    gRenderer = nullptr;
}

// Records the result, writes one line to the log and then shows the full text in a box. For a
// failed CreateDevice the box text begins "Direct3D Initialization Error: D3DERR_NOTAVAILABLE".
// The line printed is the caller's, passed in as __LINE__.
void VRenderer::InitError(const char* step, int32_t result, const std::string& description, int line)
{
    lastResult = result;
    const char* caption = "Direct3D Initialization Error";
    std::string text =
        std::string(caption) + ": " + ResultName(result) + "\r\n\r\n" + description +
        "\r\n\r\nUnable to proceed.\r\n\r\nFile: VRenderer.cpp\r\nLine: " + std::to_string(line);
    VLog::Log((std::string(caption) + ": " + step + ": " + description).c_str());
    platform::System::Get().ShowMessageBox(caption, text, platform::MessageIcon::Error,
                                           platform::MessageButtons::Ok);
}

// Only appends names; a missing capability never stops init from here. Names already in the array
// stay, so a caller that reuses it gets both sets.
void VRenderer::CheckCaps(const platform::GraphicsCaps& caps, VArray<HashedString>& warnings)
{
    if (!caps.hardwareVertexProcessing)
    {
        warnings.Add(HashedString::FromText("HWVert"));
    }
    if (!caps.mrtIndependentBitDepths)
    {
        warnings.Add(HashedString::FromText("MRTBits"));
    }
    if (!caps.mrtPostPixelShaderBlending)
    {
        warnings.Add(HashedString::FromText("MRTBlend"));
    }
    if (caps.vertexShaderMajor < 2)
    {
        warnings.Add(HashedString::FromText("VS20"));
    }
    // Only the major version counts: pixel shader major 2 adds "PS30", while vertex shader major 2
    // passes its own test above.
    if (caps.pixelShaderMajor < 3)
    {
        warnings.Add(HashedString::FromText("PS30"));
    }
    // Both intervals are needed, so the lack of either one adds the warning.
    if (!(caps.presentIntervalImmediate && caps.presentIntervalOne))
    {
        warnings.Add(HashedString::FromText("PresInt"));
    }
    if (caps.texturePow2)
    {
        // At most one of the two names is added: the conditional one when sizes that are not
        // powers of two work under restrictions, the plain one when they do not work at all.
        warnings.Add(HashedString::FromText(caps.textureNonPow2Conditional ? "NonP2Cond" : "NonP2"));
    }
    if (caps.textureSquareOnly)
    {
        warnings.Add(HashedString::FromText("NonSq"));
    }
}

// Logs modes until one has exactly the wanted width and height; the refresh rate is not compared.
// If the third of ten modes matches, the log shows modes 0 to 2 and nothing after them.
bool VRenderer::CheckDisplayModes(int32_t width, int32_t height)
{
    const std::vector<platform::DisplayMode> modes =
        mSystem->GetDisplayModes(platform::PixelFormat::X8R8G8B8);
    RendererLog(FormatTemp("NumModes = %d", static_cast<int>(modes.size())));
    const int format = static_cast<int>(platform::PixelFormat::X8R8G8B8);
    for (size_t i = 0; i < modes.size(); ++i)
    {
        const platform::DisplayMode& mode = modes[i];
        RendererLog(FormatTemp("DispMode(%d): %dx%d, %d Hz, format %d", static_cast<int>(i), mode.width,
                               mode.height, mode.refreshRate, format));
        if (mode.width == width && mode.height == height)
        {
            return true;
        }
    }
    RendererLog("No compatible display mode could be found.");
    return false;
}

bool VRenderer::init(platform::Window* window, int32_t& width, int32_t& height, bool& vsync,
                     VArray<HashedString>& warnings)
{
    // Cleared first so that each early return below leaves the renderer marked as having no
    // device.
    initialised = false;
    // A second init starts by dropping the old device. The depth surface goes before the device
    // that made it, and the device before mSystem may be replaced below.
    mDefaultStencil.reset();
    mDevice.reset();
    // A system handed in for this init wins, then the one kept from an earlier init, and only then
    // is a new one created.
    if (gSystemForInit != nullptr)
    {
        mSystem = std::move(gSystemForInit);
    }
    else if (mSystem == nullptr)
    {
        mSystem = platform::CreateGraphicsSystem();
    }
    platform::GraphicsCaps caps;
    if (mSystem == nullptr || !mSystem->GetCaps(caps))
    {
        InitError("GetDeviceCaps", kNotAvailable, "No graphics device is available.", __LINE__);
        return false;
    }
    CheckCaps(caps, warnings);
    // Missing hardware vertex processing is therefore both a warning and a switch to software
    // processing, not a failure.
    const platform::VertexProcessing processing = caps.hardwareVertexProcessing
                                                      ? platform::VertexProcessing::Hardware
                                                      : platform::VertexProcessing::Software;

    RendererLog("setParams");
    platform::PresentParams params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = platform::PixelFormat::X8R8G8B8;
    params.windowed = true;
    params.vsync = vsync;
    // Called for its log lines: the device is windowed, and init goes on whatever the answer is.
    CheckDisplayModes(width, height);

    using platform::DeviceCheck;
    using platform::PixelFormat;
    struct Step
    {
        const char* name;
        DeviceCheck check;
        PixelFormat first;
        PixelFormat second;
        bool windowed;
    };
    // Run in this order, and the first failure ends init before any device is created. The formats
    // must agree with the back buffer set in params and with the D24S8 surface made in
    // TakeSurfaces; a change to one of them belongs in all three places.
    const Step steps[] = {
        {"CheckDeviceType for backbuffer", DeviceCheck::DeviceType, PixelFormat::X8R8G8B8,
         PixelFormat::X8R8G8B8, true},
        {"CheckDeviceFormat for depth buffer", DeviceCheck::DepthStencilFormat, PixelFormat::X8R8G8B8,
         PixelFormat::D24S8, true},
        {"CheckDeviceFormatConversion", DeviceCheck::FormatConversion, PixelFormat::X8R8G8B8,
         PixelFormat::X8R8G8B8, true},
        {"CheckDeviceMultiSampleType", DeviceCheck::MultiSampleType, PixelFormat::X8R8G8B8,
         PixelFormat::Unknown, false},
        {"CheckDepthStencilMatch", DeviceCheck::DepthStencilMatch, PixelFormat::X8R8G8B8, PixelFormat::D24S8,
         true},
    };
    for (const Step& step : steps)
    {
        RendererLog(step.name);
        if (!mSystem->Check(step.check, step.first, step.second, step.windowed))
        {
            InitError(step.name, kNotAvailable,
                      std::string("The device failed the check: ") + step.name + ".", __LINE__);
            return false;
        }
    }

    RendererLog("CreateDevice");
    std::string error;
    if (window != nullptr)
    {
        // The error text is filled by the system and ends up in the box below; without a window
        // the renderer supplies its own, so both cases share one failure path.
        mDevice = mSystem->CreateDevice(*window, processing, params, error);
    }
    else
    {
        error = "There is no window to draw into.";
    }
    RendererLog("Immediately after CreateDevice");
    if (mDevice == nullptr)
    {
        RendererLog("CreateDevice returned D3DERR_NOTAVAILABLE");
        InitError("CreateDevice", kNotAvailable, "The graphics device could not be created (" + error + ").",
                  __LINE__);
        return false;
    }
    RendererLog("CreateDevice returned D3D_OK");
    lastResult = kOk;

    RendererLog("setDefaultState");
    platform::SetRendererDefaultStates(*mDevice);
    // The device may have settled on other values than those asked for, so the caller's variables
    // and all sizes kept here come from what it took.
    const platform::PresentParams& taken = mDevice->GetPresentParams();
    width = taken.backBufferWidth;
    height = taken.backBufferHeight;
    vsync = taken.vsync;
    TakeSurfaces(width, height);

    RendererLog("init succeeded");
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
    // Set last, once the states and surfaces are in place, because BeginScene relies on it.
    initialised = true;
    deviceLost = false;
    return true;
}

// The back buffer and a square default depth surface as large as its larger side.
void VRenderer::TakeSurfaces(int32_t width, int32_t height)
{
    pBackBuffer = mDevice->GetBackBuffer();
    // For 1280x720 the side is 1280, giving a 1280x1280 surface. Direct3D 9 wants a depth surface
    // at least as large as the colour target, so the square also serves targets of up to 1280 in
    // either direction, such as 720x1280.
    const int side = std::max(width, height);
    mDefaultStencil = mDevice->CreateDepthStencilSurface(side, side, platform::PixelFormat::D24S8);
    if (mDefaultStencil != nullptr)
    {
        mDevice->SetDepthStencilSurface(mDefaultStencil.get());
        // This pointer only borrows: mDefaultStencil owns the surface, so the two must be cleared
        // together.
        pDefaultStencilBuffer = mDefaultStencil.get();
    }
    else
    {
        // If the surface could not be created, the depth surface already bound to the device is
        // used, and mDefaultStencil stays null.
        pDefaultStencilBuffer = mDevice->GetDepthStencilSurface();
    }
}

// Uses up sceneRequested, so at most one scene opens per present. A second call after EndScene
// returns false until present has set the flag again.
bool VRenderer::BeginScene()
{
    if (!initialised || mDevice == nullptr || sceneOpen || !sceneRequested)
    {
        return false;
    }
    sceneRequested = false;
    sceneOpen = true;
    mDevice->BeginScene();
    return true;
}

void VRenderer::EndScene()
{
    if (!sceneOpen)
    {
        return;
    }
    // The flag drops even without a device; otherwise present would keep returning early.
    sceneOpen = false;
    if (mDevice != nullptr)
    {
        mDevice->EndScene();
    }
}

void VRenderer::Clear(uint32_t argb, float z, uint32_t stencil)
{
    if (mDevice != nullptr)
    {
        mDevice->Clear(platform::kClearTarget | platform::kClearDepth | platform::kClearStencil, argb, z,
                       stencil);
    }
}

void VRenderer::initRenderTarget(VRenderTarget* target, bool reinitialising)
{
    RendererLog("VRenderer::initRenderTarget");
    target->CreateDeviceObjects(mDevice.get());
    // Success is judged by whether the target now has a texture.
    lastResult = target->GetTexture() != nullptr ? kOk : kInvalidCall;
    if (!reinitialising)
    {
        // Added even when the creation failed, so a later reset tries this target again. When
        // re-initialising it is already in the list, and adding it would make a duplicate.
        renderTargets.Add(target);
    }
}

void VRenderer::ReleaseRenderTarget(VRenderTarget* target, bool keepInList)
{
    // Keeps the frame walk from holding a pointer to a target that is about to lose its device
    // objects or be deleted.
    if (mCurrentTarget == target)
    {
        mCurrentTarget = nullptr;
    }
    target->ReleaseDeviceObjects();
    if (keepInList)
    {
        return;
    }
    for (uint32_t i = 0; i < renderTargets.count; ++i)
    {
        if (renderTargets[i] == target)
        {
            renderTargets.RemoveAt(i);
            break;
        }
    }
}

void VRenderer::DestroyRenderTargets()
{
    while (renderTargets.count > 0)
    {
        // Always takes the head of the list, because deleting a target may shorten the list and
        // would upset a rising index.
        VRenderTarget* first = renderTargets[0];
        delete first;
        // A target that failed to leave the list must not stop the teardown.
        if (renderTargets.count > 0 && renderTargets[0] == first)
        {
            renderTargets.RemoveAt(0);
        }
    }
    renderTargets.Clear();
}

void VRenderer::ClearAll(VPackedColor colour, float depth)
{
    if (mDevice != nullptr)
    {
        mDevice->Clear(platform::kClearTarget | platform::kClearDepth | platform::kClearStencil,
                       colour.ToWord(), depth, 0);
        lastResult = kOk;
    }
}

void VRenderer::ClearColor(VPackedColor colour)
{
    if (mDevice != nullptr)
    {
        // Only the colour is cleared: the flags leave depth and stencil out, so the 1.0 and 0 have
        // no effect.
        mDevice->Clear(platform::kClearTarget, colour.ToWord(), 1.0f, 0);
        lastResult = kOk;
    }
}

void VRenderer::ClearDepthStencil(float depth)
{
    if (mDevice != nullptr)
    {
        // The colour argument is likewise unused here, as the target flag is not set.
        mDevice->Clear(platform::kClearDepth | platform::kClearStencil, 0xFF000000u, depth, 0);
        lastResult = kOk;
    }
}

// The count is read again on each turn, so a callback added during the walk still runs in the same
// round. Null entries are skipped.
void VRenderer::RunCallbacks(const VArray<Callback>& callbacks)
{
    // A callback may register another; walk by index.
    for (uint32_t i = 0; i < callbacks.count; ++i)
    {
        if (callbacks[i] != nullptr)
        {
            callbacks[i]();
        }
    }
}

// Runs the lost callbacks only on the change from working to lost, so repeated failures in present
// do not repeat them. The flag is set after they return, so a callback still reads deviceLost as
// false.
void VRenderer::LoseDevice()
{
    if (!deviceLost)
    {
        RunCallbacks(lostDeviceCallbacks);
    }
    deviceLost = true;
}

void VRenderer::present()
{
    // Presenting inside an open scene is refused before sceneRequested is touched: EndScene has to
    // come first.
    if (sceneOpen)
    {
        return;
    }
    // Set before the device is looked at, so a missing device or a failed present does not block
    // the next BeginScene.
    sceneRequested = true;
    if (mDevice == nullptr)
    {
        return;
    }
    platform::DeviceStatus status = mDevice->Present();
    if (status == platform::DeviceStatus::Ok)
    {
        // A loss can also show up while waiting, so the wait's status replaces the one from
        // Present and both go through the same test.
        status = mDevice->WaitForGpu();
    }
    if (status == platform::DeviceStatus::Ok)
    {
        lastResult = kOk;
        return;
    }
    // Whatever the failing status was, it is recorded as a lost device; the next reset asks the
    // device for its exact state.
    lastResult = kDeviceLost;
    OnShaderLost();
    RendererLog("VRenderer::present: Present returned D3DERR_DEVICELOST.");
    LoseDevice();
}

void VRenderer::AddDynamicResource(VDynamicResource* resource)
{
    if (resource != nullptr)
    {
        dynamicResources.AddUnique(resource);
    }
}

void VRenderer::RemoveDynamicResource(VDynamicResource* resource)
{
    for (uint32_t i = 0; i < dynamicResources.count; ++i)
    {
        if (dynamicResources[i] == resource)
        {
            dynamicResources.RemoveAt(i);
            // Stopping at the first match is enough, since AddDynamicResource never lists a
            // resource twice. The resource itself is neither released nor deleted.
            return;
        }
    }
}

void VRenderer::ReleaseDynamicResources()
{
    for (uint32_t i = 0; i < dynamicResources.count; ++i)
    {
        dynamicResources[i]->Release();
    }
}

void VRenderer::RenewDynamicResources()
{
    for (uint32_t i = 0; i < dynamicResources.count; ++i)
    {
        dynamicResources[i]->Renew();
    }
}

void VRenderer::TryRenewDynamicResourcesAndFullscreen()
{
    RendererLog("BEGIN VRenderer::TryRenewDynamicResourcesAndFullscreen");
    // Buffers are not renewed on a lost device. In reset this works because deviceLost is cleared
    // early and set again only on failure.
    if (!deviceLost)
    {
        RendererLog("!bDeviceLost, calling RenewDynamicResources");
        RenewDynamicResources();
        RendererLog("Finished calling RenewDynamicResources");
    }
    RendererLog("END VRenderer::TryRenewDynamicResourcesAndFullscreen");
}

// Everything the device must not hold across a reset. Render-target textures
// keep their registry entries: only their device textures go.
void VRenderer::ReleaseDeviceResources()
{
    OnShaderLost();
    ReleaseDynamicResources();
    if (mDevice != nullptr)
    {
        // Puts the back buffer back as target 0, so that no render target is still bound when its
        // device objects are released below.
        mDevice->SetRenderTarget(0, mDevice->GetBackBuffer());
        targetWidth = backBufferWidth;
        targetHeight = backBufferHeight;
    }
    pBackBuffer = nullptr;
    lastRefCount = 0;
    ResetLog(FormatTemp("pBackBuffer's mCount: %d", lastRefCount));
    if (mDevice != nullptr)
    {
        // Unbound first, so the device does not keep using the surface that the next step frees.
        mDevice->SetDepthStencilSurface(nullptr);
    }
    mDefaultStencil.reset();
    pDefaultStencilBuffer = nullptr;
    ResetLog(FormatTemp("pDefaultStencilBuffer's mCount: %d", lastRefCount));
    VTextureMgr* textures = VTextureMgr::GetExisting();
    for (uint32_t i = 0; i < renderTargets.count; ++i)
    {
        VRenderTarget* target = renderTargets[i];
        if (textures != nullptr && !target->GetName().IsNone())
        {
            // Detached by name before the target lets go of its texture; unnamed targets have no
            // entry to detach.
            textures->DetachTexture(target->GetName());
        }
        target->ReleaseDeviceObjects();
    }
    // The cache compares addresses. If it were kept, binding the same set after the reset would
    // count as unchanged and never reach the device.
    ForgetBindings();
}

void VRenderer::RecreateTargets()
{
    ResetLog("Reiniting targets");
    VTextureMgr* textures = VTextureMgr::GetInstance();
    for (uint32_t i = 0; i < renderTargets.count; ++i)
    {
        VRenderTarget* target = renderTargets[i];
        // Passing true keeps the list as it is during this walk; false would append to the array
        // being walked.
        initRenderTarget(target, true);
        if (textures != nullptr && !target->GetName().IsNone())
        {
            // Runs after the re-creation because the registry must receive the new texture.
            textures->AddTexture(target->GetTexture(), target->GetName(), target);
        }
    }
}

bool VRenderer::reset(platform::Window* window, int32_t& width, int32_t& height, bool& vsync)
{
    // Without a device the sizes are left as passed, no callbacks run and no targets are resized.
    if (mDevice == nullptr)
    {
        deviceLost = false;
        lastResult = kOk;
        return true;
    }
    ResetLog(FormatTemp("************************** VRenderer::reset (w:%d h:%d v:%d ) "
                        "**************************",
                        width, height, vsync ? 1 : 0));
    // Remembered because deviceLost is cleared below, while the callbacks still depend on the
    // state at entry. A lost device has already run its lost callbacks, so the pre-reset ones are
    // only for a working device.
    const bool wasLost = deviceLost;
    if (!wasLost)
    {
        RunCallbacks(preResetCallbacks);
    }
    // Screen-relative targets take the new size; the re-creation below gives
    // it to their device objects.
    for (uint32_t i = 0; i < renderTargets.count; ++i)
    {
        renderTargets[i]->OnResize(width, height);
    }
    // Cleared before the work starts so that the renewal step is allowed to run; fail sets it
    // again.
    deviceLost = false;
    ReleaseDeviceResources();

    ResetLog("#### Checkpoint 1");
    platform::PresentParams params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = platform::PixelFormat::X8R8G8B8;
    params.windowed = true;
    params.vsync = vsync;

    // Any outcome but a successful reset keeps the device lost; the lost
    // callbacks still run once per loss.
    bool failed = false;
    // Shared by all failing outcomes. A working device that fails to reset becomes lost here and
    // runs the lost callbacks; one that was lost on entry has run them before.
    const auto fail = [&](int32_t result)
    {
        lastResult = result;
        failed = true;
        ResetLog("VRenderer::reset: Returning false.");
        if (!wasLost)
        {
            RunCallbacks(lostDeviceCallbacks);
        }
        deviceLost = true;
    };
    // The single place where the device is reset, for both a resize and a recovery. The shader
    // manager is told only after a success.
    const auto doReset = [&]()
    {
        ResetLog("VRenderer::reset: About to call Reset()...");
        if (mDevice->Reset(params))
        {
            lastResult = kOk;
            ResetLog("VRenderer::reset: Reset apparently succeeded.");
            ResetLog("VRenderer::reset: About to call VShaderMgr::GetInstance()->OnResetDevice()...");
            OnShaderReset();
        }
        else
        {
            ResetLog("VRenderer::reset: Reset returned D3DERR_INVALIDCALL.");
            fail(kInvalidCall);
        }
    };

    ResetLog("VRenderer::reset: About to call TestCooperativeLevel()...");
    // Ok means a resize of a working device and NotReset a lost one that can now be recovered;
    // both go on to doReset. Lost means the device cannot be reset yet, so no reset is attempted
    // and a later call has to try again.
    switch (mDevice->TestCooperativeLevel())
    {
        case platform::DeviceStatus::Ok:
            ResetLog("VRenderer::reset: TestCooperativeLevel returned D3D_OK.");
            ResetLog("VRenderer::reset: About to call VShaderMgr::GetInstance()->OnLostDevice()...");
            OnShaderLost();
            ResetLog("VRenderer::reset: About to call TestCooperativeLevel()...");
            mDevice->TestCooperativeLevel();
            doReset();
            break;
        case platform::DeviceStatus::Lost:
            OnShaderLost();
            ResetLog("VRenderer::reset: TestCooperativeLevel returned D3DERR_DEVICELOST.");
            fail(kDeviceLost);
            break;
        case platform::DeviceStatus::NotReset:
            ResetLog("VRenderer::reset: TestCooperativeLevel returned D3DERR_DEVICENOTRESET.");
            ResetLog("VRenderer::reset: Attempting to reset.");
            // The window is used only for this log line; focus does not affect the outcome.
            ResetLog(window != nullptr && window->HasFocus()
                         ? "VRenderer::reset: Window has focus."
                         : "VRenderer::reset: Window does not have focus.");
            OnShaderLost();
            doReset();
            break;
        case platform::DeviceStatus::InternalError:
            ResetLog("VRenderer::reset: TestCooperativeLevel returned D3DERR_DRIVERINTERNALERROR.");
            fail(kDriverInternalError);
            break;
    }

    ResetLog("#### Checkpoint 2");
    if (!failed)
    {
        ResetLog("VRenderer::reset: Reset was successful");
        // A Direct3D reset drops render states, so the defaults are applied again before anything
        // is re-created.
        platform::SetRendererDefaultStates(*mDevice);
        const platform::PresentParams& taken = mDevice->GetPresentParams();
        width = taken.backBufferWidth;
        height = taken.backBufferHeight;
        vsync = taken.vsync;
        RecreateTargets();
        TakeSurfaces(width, height);
        TryRenewDynamicResourcesAndFullscreen();
    }
    else
    {
        ResetLog("VRenderer::reset: Reset was unsuccessful");
    }
    ForgetBindings();
    // Comes after targets, surfaces and dynamic resources are back, so these callbacks can use
    // them. They run after a recovery as well as after a resize.
    if (!failed)
    {
        RunCallbacks(postResetCallbacks);
    }
    ResetLog("#### END VRenderer::reset()");
    // After a success this is the size the device took; after a failure it is the size that was
    // asked for.
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
    return !failed;
}

// Can be called twice: without a device only pointers and flags are cleared. mSystem is kept, so
// init can create a new device from it.
void VRenderer::Shutdown()
{
    if (mDevice != nullptr)
    {
        deviceLost = false;
        ReleaseDeviceResources();
        for (uint32_t i = 0; i < renderTargets.count; ++i)
        {
            renderTargets[i]->ReleaseDeviceObjects();
        }
    }
    // Dropped before the device goes, as the effect belongs to it.
    currentEffect = nullptr;
    mDefaultStencil.reset();
    pBackBuffer = nullptr;
    pDefaultStencilBuffer = nullptr;
    if (mDevice != nullptr)
    {
        mDevice.reset();
        RendererLog(FormatTemp("mDevice's mCount: %d", 0));
        RendererLog(FormatTemp("mInterface's mCount: %d", 0));
    }
    initialised = false;
}

void VRenderer::ForgetBindings()
{
    mCurrentSet = nullptr;
    mCurrentIndices = nullptr;
    mCurrentVertexCount = 0;
    mCurrentIndexCount = 0;
}

void VRenderer::SetVertexBufferSet(VVertexBufferSet* set)
{
    // A set is recognised by its address alone. One whose streams or count changed while it is
    // current is skipped here, so call ForgetBindings before binding it again.
    if (set == nullptr || set->vertexCount < 1 || set == mCurrentSet || mDevice == nullptr)
    {
        return;
    }
    mCurrentSet = set;
    mDevice->SetVertexDeclaration(set->declaration);
    for (int32_t i = 0; i < platform::kMaxStreams; ++i)
    {
        if (i < set->streamCount)
        {
            mDevice->SetStreamSource(i, set->streams[i], 0, static_cast<int>(set->strides[i]));
        }
        else
        {
            // Slots the set does not use are emptied, so streams of the previous set do not
            // linger. With streamCount 2, slots 0 and 1 are bound and the rest are set to null.
            mDevice->SetStreamSource(i, nullptr, 0, 0);
        }
    }
    mCurrentVertexCount = set->vertexCount;
}

void VRenderer::SetIndexBuffer(VIndexBuffer* indices)
{
    // Follows the same rule as the vertex set: an empty or unchanged buffer leaves the current
    // binding and count as they are.
    if (indices == nullptr || indices->count < 1 || indices == mCurrentIndices || mDevice == nullptr)
    {
        return;
    }
    mDevice->SetIndices(indices->buffer);
    mCurrentIndices = indices;
    mCurrentIndexCount = indices->count;
}

void VRenderer::DrawLineList()
{
    if (mDevice != nullptr && mCurrentIndexCount > 0)
    {
        // Two indices make a line, so 24 indices draw 12 lines; an odd last index is dropped by
        // the division, 7 giving 3.
        mDevice->DrawIndexedPrimitive(platform::PrimitiveType::LineList, 0, 0, mCurrentVertexCount, 0,
                                      mCurrentIndexCount / 2);
    }
}

void VRenderer::CreateVertexDeclaration(const VVertexElement* elements, int32_t count, VVertexBufferSet* set)
{
    if (set == nullptr || mDevice == nullptr)
    {
        return;
    }
    std::vector<platform::VertexElement> entries;
    for (int32_t i = 0; i < count; ++i)
    {
        platform::VertexElement entry;
        // The index passed is the element's place in the input, not in entries. If the second of
        // three elements is bad, the others are still converted with 0 and 2.
        if (!StreamUsageToElement(elements[i].usage, elements[i].size, i, entry))
        {
            platform::System::Get().ShowMessageBox("Dev Error", "Dev Error: Bad stream usage hint.",
                                                   platform::MessageIcon::Error,
                                                   platform::MessageButtons::Ok);
            continue;
        }
        entries.push_back(entry);
    }
    // The owner and the borrowed pointer are cleared together, so declaration never points to the
    // freed one when nothing new is built.
    set->mDeclaration.reset();
    set->declaration = nullptr;
    if (!entries.empty())
    {
        set->mDeclaration =
            mDevice->CreateVertexDeclaration(entries.data(), static_cast<int>(entries.size()));
        set->declaration = set->mDeclaration.get();
    }
    // A count of zero, or a list with only bad usages, leaves the set without a declaration and
    // ends as kInvalidCall.
    lastResult = set->declaration != nullptr ? kOk : kInvalidCall;
}
