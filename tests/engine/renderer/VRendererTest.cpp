// The renderer's device, frame bracket, lost-device recovery and binding
// cache on the null device.
#include "RendererFixture.h"

#include "renderer/VDynamicResource.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "renderer/VVertexBufferSet.h"

#include <functional>

namespace
{
// Doesn't call Init in a SetUp of its own, because several tests must first change the
// capabilities, modes or failures of the system that Init will meet.
class VRendererTest : public RendererFixture
{
};

// Turns ids into text so that a failed comparison prints readable names. An id without text
// becomes "?" instead of a null pointer handed to std::string.
std::vector<std::string> Names(const VArray<HashedString>& ids)
{
    std::vector<std::string> out;
    for (const HashedString& id : ids)
    {
        out.push_back(id.GetText() != nullptr ? id.GetText() : "?");
    }
    return out;
}

// Counts its calls, so a test can tell a resource that was released and renewed once from one left
// alone or handled twice.
struct CountingResource : VDynamicResource
{
    void Release() override { ++releases; }
    void Renew() override { ++renews; }
    int releases = 0;
    int renews = 0;
};
} // namespace

// A missing capability adds an id to the warnings but doesn't stop Init. The vectors are compared
// whole, so the order of the ids counts as well.
TEST_F(VRendererTest, MissingCapabilitiesAreWarnedInOrder)
{
    struct Case
    {
        std::function<void(platform::GraphicsCaps&)> change;
        std::vector<std::string> expected;
    };
    // In the last row the conditional flag turns the power-of-two warning from NonP2 into
    // NonP2Cond. PresInt appears when either present interval is missing: the second row lacks
    // one, the last row the other.
    const Case cases[] = {
        {[](platform::GraphicsCaps&) {}, {}},
        {[](platform::GraphicsCaps& c)
         {
             c.hardwareVertexProcessing = false;
             c.mrtIndependentBitDepths = false;
             c.mrtPostPixelShaderBlending = false;
             c.vertexShaderMajor = 1;
             c.pixelShaderMajor = 2;
             c.presentIntervalOne = false;
             c.texturePow2 = true;
             c.textureSquareOnly = true;
         },
         {"HWVert", "MRTBits", "MRTBlend", "VS20", "PS30", "PresInt", "NonP2", "NonSq"}},
        {[](platform::GraphicsCaps& c)
         {
             c.texturePow2 = true;
             c.textureNonPow2Conditional = true;
             c.presentIntervalImmediate = false;
         },
         {"PresInt", "NonP2Cond"}},
    };
    for (const Case& c : cases)
    {
        // The list belongs to the fixture and outlives each renderer, so it is emptied or the ids
        // of the previous case would be compared too.
        warnings.RemoveAll();
        c.change(NextSystem().Caps());
        ASSERT_TRUE(Init());
        EXPECT_EQ(Names(warnings), c.expected);
        EXPECT_TRUE(renderer->initialised);
        // Ends this renderer, so that the next case runs a full Init against its own capabilities.
        VRenderer::DestroyInstance();
    }
}

// The capability behind the HWVert warning also picks the kind of device: without it Init asks for
// software vertex processing and still succeeds.
TEST_F(VRendererTest, SoftwareVertexProcessingStillMakesADevice)
{
    NextSystem().Caps().hardwareVertexProcessing = false;
    ASSERT_TRUE(Init());
    EXPECT_EQ(device->GetVertexProcessing(), platform::VertexProcessing::Software);
}

TEST_F(VRendererTest, InitLogsItsStepsAndTheDisplayModes)
{
    // The second mode has the size of the back buffer, 64x32. The listing ends there, so the log
    // counts three modes but describes only 0 and 1, and 800x600 never appears.
    NextSystem().SetDisplayModes({{640, 480, 32, 60}, {64, 32, 32, 75}, {800, 600, 32, 60}});
    ASSERT_TRUE(Init());
    const std::vector<std::string> log = TakeLog();
    const std::vector<std::string> expected = {"setParams",
                                               "NumModes = 3",
                                               "DispMode(0): 640x480, 60 Hz, format 1",
                                               "DispMode(1): 64x32, 75 Hz, format 1",
                                               "CheckDeviceType for backbuffer",
                                               "CheckDeviceFormat for depth buffer",
                                               "CheckDeviceFormatConversion",
                                               "CheckDeviceMultiSampleType",
                                               "CheckDepthStencilMatch",
                                               "CreateDevice",
                                               "Immediately after CreateDevice",
                                               "CreateDevice returned D3D_OK",
                                               "setDefaultState",
                                               "init succeeded"};
    // Compares the whole log, so a step added, dropped or moved in Init has to be changed here
    // too.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(renderer->backBufferWidth, 64);
    EXPECT_EQ(renderer->targetHeight, 32);
    EXPECT_NE(renderer->pBackBuffer, nullptr);
    EXPECT_NE(renderer->pDefaultStencilBuffer, nullptr);
    // The depth buffer is square with the larger side of the back buffer: 64x64 for 64x32 here,
    // 128x128 for 128x96 in the resize test.
    EXPECT_EQ(device->CountCalls("CreateDepthStencilSurface 64x64"), 1);
}

TEST_F(VRendererTest, NoMatchingDisplayModeIsOnlyLogged)
{
    // The only mode differs from the 64x32 back buffer, so the search finds nothing, yet Init must
    // still succeed.
    NextSystem().SetDisplayModes({{640, 480, 32, 60}});
    ASSERT_TRUE(Init());
    EXPECT_TRUE(Contains(TakeLog(), "No compatible display mode could be found."));
}

// Makes one step of Init fail at a time. Every failure must give one message box, no device and a
// renderer that can still be called without harm.
TEST_F(VRendererTest, AFailedStepShowsTheBoxAndLeavesTheRendererUninitialised)
{
    struct Case
    {
        const char* name;
        std::function<void(platform::NullGraphicsSystem&)> fail;
        // The step logged just before the failure's last line, or null where no such line is
        // checked.
        const char* lastStep;
    };
    const Case cases[] = {
        {"caps", [](platform::NullGraphicsSystem& s) { s.FailCaps(true); }, nullptr},
        {"device type",
         [](platform::NullGraphicsSystem& s) { s.FailCheck(platform::DeviceCheck::DeviceType); },
         "CheckDeviceType for backbuffer"},
        {"depth",
         [](platform::NullGraphicsSystem& s) { s.FailCheck(platform::DeviceCheck::DepthStencilFormat); },
         "CheckDeviceFormat for depth buffer"},
        {"conversion",
         [](platform::NullGraphicsSystem& s) { s.FailCheck(platform::DeviceCheck::FormatConversion); },
         "CheckDeviceFormatConversion"},
        {"multisample",
         [](platform::NullGraphicsSystem& s) { s.FailCheck(platform::DeviceCheck::MultiSampleType); },
         "CheckDeviceMultiSampleType"},
        {"match",
         [](platform::NullGraphicsSystem& s) { s.FailCheck(platform::DeviceCheck::DepthStencilMatch); },
         "CheckDepthStencilMatch"},
        {"create", [](platform::NullGraphicsSystem& s) { s.FailCreateDevice(true); },
         "CreateDevice returned D3DERR_NOTAVAILABLE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the null system before the new failure is set, so that only this case's failure
        // is active and its box is the only one counted.
        platform::NullSystem::GetNull()->Reset();
        c.fail(NextSystem());
        TakeLog();
        EXPECT_FALSE(Init());
        EXPECT_FALSE(renderer->initialised);
        EXPECT_EQ(renderer->GetDevice(), nullptr);
        const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Direct3D Initialization Error");
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(boxes[0].text.rfind("Direct3D Initialization Error: D3DERR_NOTAVAILABLE\r\n\r\n", 0), 0u);
        // The text is checked only up to "Line: ", so edits that move code in VRenderer.cpp don't
        // break the test.
        EXPECT_NE(boxes[0].text.find("\r\n\r\nUnable to proceed.\r\n\r\nFile: VRenderer.cpp\r\nLine: "),
                  std::string::npos);
        const std::vector<std::string> log = TakeLog();
        if (c.lastStep != nullptr)
        {
            ASSERT_GE(log.size(), 2u);
            // The last entry comes after the failed step, so the step itself is the last but one.
            EXPECT_EQ(log[log.size() - 2], c.lastStep);
        }
        EXPECT_FALSE(Contains(log, "init succeeded"));
        // Nothing draws or presents without a device.
        EXPECT_FALSE(renderer->BeginScene());
        renderer->present();
        VRenderer::DestroyInstance();
    }
}

// A scene can begin only when none is open and the previous one has been presented. The calls walk
// through both refusals, then show that a present outside a scene reaches the device once, with
// one wait for the GPU, and allows the next scene.
TEST_F(VRendererTest, SceneBracketAndPresentWhileInSceneDoesNothing)
{
    ASSERT_TRUE(Init());
    device->ClearCalls();
    EXPECT_TRUE(renderer->BeginScene());
    EXPECT_FALSE(renderer->BeginScene()); // already in a scene
    renderer->present();                  // in a scene: nothing
    EXPECT_EQ(device->CountCalls("Present"), 0);
    renderer->EndScene();
    EXPECT_FALSE(renderer->BeginScene()); // no present since the last scene
    renderer->present();
    EXPECT_EQ(device->CountCalls("Present"), 1);
    EXPECT_EQ(device->CountCalls("WaitForGpu"), 1);
    EXPECT_TRUE(renderer->BeginScene());
}

TEST_F(VRendererTest, ALostDeviceRunsTheLostCallbacksOncePerLoss)
{
    ASSERT_TRUE(Init());
    // The device is lost and can't be reset yet; MakeResettable below changes that.
    device->LoseDevice(false);
    renderer->present();
    // The second present finds the loss already noted, so the application isn't told again.
    renderer->present();
    EXPECT_TRUE(renderer->deviceLost);
    EXPECT_EQ(app.losses, 1);
    EXPECT_TRUE(Contains(TakeLog(), "VRenderer::present: Present returned D3DERR_DEVICELOST."));

    // Still lost: the reset fails, no second loss is reported.
    int32_t w = 64, h = 32;
    bool vsync = true;
    EXPECT_FALSE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_TRUE(renderer->deviceLost);
    EXPECT_EQ(app.losses, 1);
    EXPECT_EQ(app.preResets, 0); // a recovery, not a resize
    EXPECT_EQ(app.postResets, 0);
    const std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(Contains(log, "VRenderer::reset: TestCooperativeLevel returned D3DERR_DEVICELOST."));
    EXPECT_TRUE(Contains(log, "VRenderer::reset: Reset was unsuccessful"));

    device->MakeResettable();
    // A recovery that succeeds clears the flag and runs the post-reset callback once. The loss
    // count stays at 1, since it was reported when the device went.
    EXPECT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_FALSE(renderer->deviceLost);
    EXPECT_EQ(app.postResets, 1);
    EXPECT_EQ(app.losses, 1);
    EXPECT_TRUE(Contains(TakeLog(), "VRenderer::reset: Reset apparently succeeded."));
}

// A reset of a working device is a resize: the resource is released and renewed once, both reset
// callbacks run once, and no loss is reported.
TEST_F(VRendererTest, AResizeReleasesAndRenewsAroundTheCallbacks)
{
    ASSERT_TRUE(Init());
    CountingResource resource;
    renderer->AddDynamicResource(&resource);
    renderer->AddDynamicResource(&resource); // at most once
    int32_t w = 128, h = 96;
    bool vsync = false;
    // Empties the log of Init's lines, so that front() below is the banner of this reset.
    TakeLog();
    EXPECT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_EQ(resource.releases, 1);
    EXPECT_EQ(resource.renews, 1);
    EXPECT_EQ(app.preResets, 1);
    EXPECT_EQ(app.postResets, 1);
    EXPECT_EQ(app.losses, 0);
    EXPECT_EQ(renderer->backBufferWidth, 128);
    EXPECT_EQ(renderer->targetHeight, 96);
    EXPECT_EQ(device->CountCalls("Reset 128x96"), 1);
    EXPECT_EQ(device->CountCalls("CreateDepthStencilSurface 128x128"), 1);
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(log.front(),
              "************************** VRenderer::reset (w:128 h:96 v:0 ) **************************");
    EXPECT_TRUE(Contains(log, "!bDeviceLost, calling RenewDynamicResources"));
    EXPECT_EQ(log.back(), "#### END VRenderer::reset()");
    // The resource lives on the stack and the renderer outlives it, so it has to be taken out
    // before the test ends. One removal empties the list, which also shows that the second add had
    // no effect.
    renderer->RemoveDynamicResource(&resource);
    EXPECT_EQ(renderer->dynamicResources.count, 0u);
}

// When the device refuses the reset, nothing may be rebuilt on it: no renewal, no depth buffer and
// no back buffer pointer. The failure is reported as a loss, and a later reset makes up for all of
// it.
TEST_F(VRendererTest, AFailedResetStaysLostRecreatesNothingAndRetriesNextRenderStep)
{
    ASSERT_TRUE(Init());
    CountingResource resource;
    renderer->AddDynamicResource(&resource);
    device->FailResets(1);
    // Init made a depth buffer too; its call is dropped so that the count of 0 below speaks for
    // the failed reset alone.
    device->ClearCalls();
    int32_t w = 64, h = 32;
    bool vsync = true;
    EXPECT_FALSE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_TRUE(renderer->deviceLost);
    EXPECT_EQ(resource.renews, 0);
    EXPECT_EQ(app.postResets, 0);
    EXPECT_EQ(app.losses, 1);
    EXPECT_EQ(device->CountCalls("CreateDepthStencilSurface"), 0);
    EXPECT_EQ(renderer->pBackBuffer, nullptr);
    EXPECT_TRUE(Contains(TakeLog(), "VRenderer::reset: Reset returned D3DERR_INVALIDCALL."));

    // The next attempt succeeds and brings everything back.
    EXPECT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_FALSE(renderer->deviceLost);
    EXPECT_EQ(resource.renews, 1);
    EXPECT_EQ(app.postResets, 1);
    EXPECT_EQ(app.losses, 1);
    EXPECT_NE(renderer->pBackBuffer, nullptr);
    renderer->RemoveDynamicResource(&resource);
}

// The device state can also report a driver error instead of a plain loss. The reset must give up
// in the same way and log that result by its own name.
TEST_F(VRendererTest, AnInternalErrorKeepsTheDeviceLost)
{
    ASSERT_TRUE(Init());
    device->SetInternalError();
    int32_t w = 64, h = 32;
    bool vsync = true;
    EXPECT_FALSE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_TRUE(renderer->deviceLost);
    EXPECT_TRUE(
        Contains(TakeLog(), "VRenderer::reset: TestCooperativeLevel returned D3DERR_DRIVERINTERNALERROR."));
}

// The render target registers a texture under its name and holds one reference. A reset may
// replace the device texture, but the registry entry, its address and its count must stay, because
// other holders know the texture by that entry.
TEST_F(VRendererTest, RenderTargetTexturesKeepTheirEntryAndCountAcrossResets)
{
    ASSERT_TRUE(Init());
    const HashedString name = HashedString::FromText("SceneTarget");
    auto* target = new VRenderTarget(name, 16, 8);
    VTextureMgr* textures = VTextureMgr::GetInstance();
    VTexture* texture = textures->FindTexture(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetOwnerRenderTarget(), target);
    EXPECT_EQ(texture->GetDeviceTexture(), target->GetTexture());
    // A material holds the name as well.
    textures->GetBlankTexture(1, 1, name);
    EXPECT_EQ(textures->GetCount(name), 2);

    int32_t w = 64, h = 32;
    bool vsync = true;
    // Several rounds, because a reference gained or lost in each reset would add up.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
        EXPECT_EQ(textures->GetCount(name), 2);
        EXPECT_EQ(textures->FindTexture(name), texture);
        ASSERT_NE(target->GetTexture(), nullptr);
        EXPECT_EQ(texture->GetDeviceTexture(), target->GetTexture());
    }
    // Gives back the second holder's reference. Deleting the target then drops the last one, and
    // the name is gone.
    textures->ReleaseTexture(name);
    delete target;
    EXPECT_EQ(textures->FindTexture(name), nullptr);
}

// The renderer remembers the bound set and skips a repeated binding. The one element has a stride
// of 12 bytes, three floats for each of the three positions.
TEST_F(VRendererTest, BindingTheSameSetTwiceSendsNothing)
{
    ASSERT_TRUE(Init());
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VVertexElement element{positions, 12, kUsagePosition, false};
    VVertexBufferSet set;
    set.Create(&element, 1, 3);
    VVertexBufferSet empty;
    empty.Create(&element, 1, 0);
    device->ClearCalls();
    renderer->SetVertexBufferSet(&set);
    EXPECT_EQ(device->CountCalls("SetVertexDeclaration"), 1);
    EXPECT_EQ(device->CountCalls("SetStreamSource"), 16); // stream 0 and 15 unbinds
    EXPECT_EQ(renderer->GetCurrentVertexCount(), 3);
    device->ClearCalls();
    renderer->SetVertexBufferSet(&set);
    // The refused binding must also leave the earlier set current, as the check below shows.
    renderer->SetVertexBufferSet(&empty); // no vertices: never bound
    EXPECT_TRUE(device->GetCalls().empty());
    EXPECT_EQ(renderer->GetCurrentVertexBufferSet(), &set);
    // Releasing a set must make the renderer forget it. A pointer left behind would dangle, or let
    // a later binding of the same address be skipped.
    set.Release();
    EXPECT_EQ(renderer->GetCurrentVertexBufferSet(), nullptr);
}
