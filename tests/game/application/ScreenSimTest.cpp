// The screen simulation on the null platform: the values its materials
// answer, the tuner's motion and table sine, and the game's render set-up
// started with the built packages (passes and groups switched by the CRT
// settings, the glass drawn before the monitor, the composite ping-pong,
// missing names, the tuner after play began, and a teardown that gives
// everything back).
#include "ScreenSimFixture.h"

#include <utility>

// --- the materials' values ---

TEST(ScreenSimValuesTest, CameraEffectTapsFollowTheSpreadAndTheColour)
{
    // Off (amount 0): every tap untouched and the sum a plain mean of seven.
    for (int32_t tap = 1; tap <= CameraEffectsMaterial::kTaps; ++tap)
    {
        // With an amount of 0 each coordinate factor is 1, so a tap samples the pixel's own place
        // whichever tap it is.
        const VVec4 coord = CameraEffectsMaterial::CoordScalar(tap, 0.0f);
        EXPECT_FLOAT_EQ(coord.x, 1.0f);
        EXPECT_FLOAT_EQ(coord.y, 1.0f);
        // The four channel weights are multiplied together so that one comparison covers them: at
        // a weight of 1 each, the product is 1.
        const VVec4 colour = CameraEffectsMaterial::ColourScalar(tap, 0.0f);
        EXPECT_FLOAT_EQ(colour.x * colour.y * colour.z * colour.w, 1.0f);
    }
    // The reciprocal sum turns the added taps back into a mean. Seven taps of weight 1 add up to 7
    // in a channel, hence 1/7.
    const VVec4 plain = CameraEffectsMaterial::RcpColourSum(0.0f);
    EXPECT_FLOAT_EQ(plain.x, 1.0f / 7.0f);
    EXPECT_FLOAT_EQ(plain.w, 1.0f / 7.0f);
    // At full colour the taps split the channels between them, so the sums differ: red and blue
    // add up to 2, green to 3 and the fourth channel to 1. The reciprocals bring each channel back
    // to its own full brightness.
    const VVec4 full = CameraEffectsMaterial::RcpColourSum(1.0f);
    EXPECT_FLOAT_EQ(full.x, 0.5f);
    EXPECT_FLOAT_EQ(full.y, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(full.z, 0.5f);
    EXPECT_FLOAT_EQ(full.w, 1.0f);
    // Tap 1 spreads most; tap 7 never moves.
    const VVec4 first = CameraEffectsMaterial::CoordScalar(1, 0.02f);
    // The horizontal spread is three quarters of the vertical one: an amount of 0.02 gives 0.985
    // across and 0.98 down.
    EXPECT_FLOAT_EQ(first.x, 1.0f - 0.75f * 0.02f);
    EXPECT_FLOAT_EQ(first.y, 1.0f - 0.02f);
    // A large amount is used here, so that a tap with even a small share of the spread would be
    // seen to move.
    const VVec4 last = CameraEffectsMaterial::CoordScalar(7, 0.5f);
    EXPECT_FLOAT_EQ(last.x, 1.0f);
    EXPECT_FLOAT_EQ(last.y, 1.0f);
    // Full colour: tap 1 is pure red, tap 4 pure green.
    const VVec4 red = CameraEffectsMaterial::ColourScalar(1, 1.0f);
    EXPECT_FLOAT_EQ(red.x, 1.0f);
    EXPECT_FLOAT_EQ(red.y, 0.0f);
    EXPECT_FLOAT_EQ(red.z, 0.0f);
}

TEST(ScreenSimValuesTest, FadeStepsOutsideOneToFourUseTheFirstPalette)
{
    // The steps just outside the range matter most. Step 5 goes back to palette 0 and is not held
    // at 4, unlike the FXAA level in the next test, which is clamped at both ends.
    const struct
    {
        int32_t step;
        const char* palette;
    } cases[] = {{-1, "Fade_LUT_Texture_0"}, {0, "Fade_LUT_Texture_0"}, {1, "Fade_LUT_Texture_1"},
                 {2, "Fade_LUT_Texture_2"},  {3, "Fade_LUT_Texture_3"}, {4, "Fade_LUT_Texture_4"},
                 {5, "Fade_LUT_Texture_0"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(FadeMaterial::PaletteForStep(c.step), Id(c.palette)) << c.step;
    }
}

TEST(ScreenSimValuesTest, TheFxaaLevelChoosesTheEffectFile)
{
    // Levels below 0 are taken as 0 and levels above 4 as 4, so -3 gives None and 7 gives Ultra.
    // The file and the resource name come from two separate functions and must agree for each
    // level.
    const struct
    {
        int32_t level;
        const char* file;
        const char* resource;
    } cases[] = {{-3, "Holmak_FXAA_None.fxo", "Holmak PreHUD_Pass Shader (FXAA: None)"},
                 {0, "Holmak_FXAA_None.fxo", "Holmak PreHUD_Pass Shader (FXAA: None)"},
                 {1, "Holmak_FXAA_Low.fxo", "Holmak PreHUD_Pass Shader (FXAA: Low)"},
                 {2, "Holmak_FXAA_Medium.fxo", "Holmak PreHUD_Pass Shader (FXAA: Medium)"},
                 {3, "Holmak_FXAA_High.fxo", "Holmak PreHUD_Pass Shader (FXAA: High)"},
                 {4, "Holmak_FXAA_Ultra.fxo", "Holmak PreHUD_Pass Shader (FXAA: Ultra)"},
                 {7, "Holmak_FXAA_Ultra.fxo", "Holmak PreHUD_Pass Shader (FXAA: Ultra)"}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(HolmakPreHudPassMaterial::FileNameForLevel(c.level), c.file) << c.level;
        EXPECT_STREQ(HolmakPreHudPassMaterial::ResourceNameForLevel(c.level), c.resource) << c.level;
    }
}

TEST(ScreenSimValuesTest, NtscLerpAlternatesOnlyWithVerticalSync)
{
    // Without vertical sync the answer is 0.5 whatever the parity and the blend. With it, true
    // parity gives blend / 2 and false parity 1 - blend / 2: a blend of 0.6 alternates between 0.3
    // and 0.7, and a blend of 0 swings the whole way between 0 and 1.
    const struct
    {
        bool parity;
        bool vsync;
        float blend;
        float expected;
    } cases[] = {{true, false, 0.6f, 0.5f}, {false, false, 0.0f, 0.5f}, {true, true, 0.6f, 0.3f},
                 {false, true, 0.6f, 0.7f}, {true, true, 0.0f, 0.0f},   {false, true, 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(CompositeMaterial::NtscLerp(c.parity, c.vsync, c.blend), c.expected)
            << c.parity << c.vsync << c.blend;
    }
}

TEST(ScreenSimValuesTest, TheFlatPictureIsBoxedToKeepItsAspect)
{
    // This holds the aspect of the whole picture, 256/240 times the pixel's 8/7, which is about
    // 1.219, and not 8/7 alone.
    const float eightSevenths = 256.0f / 240.0f * 8.0f / 7.0f;
    const struct
    {
        float q;
        float a;
        float sx, sy, ox, oy;
    } cases[] = {
        // 16:9 with the 8/7 pixel: pillar-boxed.
        {eightSevenths, 16.0f / 9.0f, 1.4583f, 1.0f, -0.2292f, 0.0f},
        // The same aspect: no box at all.
        {4.0f / 3.0f, 4.0f / 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        // A picture wider than the screen: letter-boxed.
        {2.0f, 1.0f, 1.0f, 2.0f, 0.0f, -0.5f},
    };
    for (const auto& c : cases)
    {
        // The box carries the scale in x and y and the offset in z and w. For 1.219 on 16:9 the
        // horizontal scale is 1.7778 / 1.219 = 1.4583, and the offset (1 - 1.4583) / 2 = -0.2292
        // centres the picture. When the picture is the wider one, the same sum is done vertically
        // with the ratio turned over: 2 / 1 = 2 and (1 - 2) / 2 = -0.5.
        const VVec4 box = NoCrtMaterial::Boxing(c.q, c.a);
        EXPECT_NEAR(box.x, c.sx, 0.0001f) << c.q << " on " << c.a;
        EXPECT_NEAR(box.y, c.sy, 0.0001f) << c.q << " on " << c.a;
        EXPECT_NEAR(box.z, c.ox, 0.0001f) << c.q << " on " << c.a;
        EXPECT_NEAR(box.w, c.oy, 0.0001f) << c.q << " on " << c.a;
    }
}

TEST(ScreenSimValuesTest, ScanlineScaleAndPixelSharpness)
{
    // The scale grows in proportion to the pixel's aspect: 0.8 for a square pixel and about 0.914
    // for 8/7.
    EXPECT_NEAR(ScanlinesMaterial::VerticalScale(256, 1.0f), 0.8f, 1e-6f);
    EXPECT_NEAR(ScanlinesMaterial::VerticalScale(256, 8.0f / 7.0f), 0.8f * 8.0f / 7.0f, 1e-6f);
    // The sharpness is turned round as 1 - x, and its ends stop at 0.01 and 0.99 instead of
    // reaching 0 and 1. A setting of 0.3 lies inside those limits and gives a plain 0.7.
    EXPECT_FLOAT_EQ(CrtScreenBaseMaterial::PixelSharpnessOf(1.0f), 0.01f);
    EXPECT_FLOAT_EQ(CrtScreenBaseMaterial::PixelSharpnessOf(0.0f), 0.99f);
    EXPECT_FLOAT_EQ(CrtScreenBaseMaterial::PixelSharpnessOf(0.3f), 0.7f);
}

// --- the tuner ---

TEST(TunerMaterialTest, FastSinFollowsTheTableForEveryArgument)
{
    // One step is a 256th of a full turn, the distance between two table entries, so 64 steps are
    // a quarter turn and land exactly on an entry.
    constexpr float kStep = 6.2831855f / 256.0f;
    // The rows cover the quarter turns, a full turn that must wrap to entry 0, negative arguments
    // that must index from the table's other end, and 1000, which is about 159 turns away.
    const struct
    {
        float x;
        float expected;
    } cases[] = {{0.0f, 0.0f},
                 {64 * kStep, 1.0f},
                 {128 * kStep, 0.0f},
                 {192 * kStep, -1.0f},
                 {6.2831855f, 0.0f},
                 {-64 * kStep, -1.0f},
                 {-192 * kStep, 1.0f},
                 {-0.1f, std::sin(-0.1f)},
                 {-1000.0f, std::sin(-1000.0f)},
                 {1000.0f, std::sin(1000.0f)}};
    for (const auto& c : cases)
    {
        // Following straight lines between entries costs at most about 0.000075. The tolerance of
        // 0.0005 leaves the rest for float rounding in the large arguments.
        EXPECT_NEAR(TunerMaterial::FastSin(c.x), c.expected, 0.0005f) << c.x;
    }
    // Between two entries the table is followed in a straight line.
    const float half = TunerMaterial::FastSin(64.5f * kStep);
    // The check is made at the crest, where the curve bends most. The mean of the two entries is
    // about 0.99985 while the true sine is about 0.99992, so the tolerance of 1e-5 tells
    // interpolation from both an exact sine and a nearest entry.
    const float a = std::sin(64 * kStep);
    const float b = std::sin(65 * kStep);
    EXPECT_NEAR(half, (a + b) * 0.5f, 1e-5f);
}

TEST(TunerMaterialTest, TheBallTracesItsFigureOverThePanel)
{
    const struct
    {
        float t;
        float x;
        float y;
    } cases[] = {{0.0f, 184.0f, 120.0f}, {0.25f, 197.96f, 151.35f}, {1.0f, 180.09f, 126.49f}};
    for (const auto& c : cases)
    {
        // The position is a corner of the ball and its centre lies 8 further on both axes. At t =
        // 0 the corner (184, 120) puts the centre at (192, 128), the middle of the panel.
        const VVec3 p = TunerBallMaterial::PositionAt(c.t);
        EXPECT_NEAR(p.x, c.x, 0.01f) << c.t;
        EXPECT_NEAR(p.y, c.y, 0.01f) << c.t;
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    // The ball's centre stays inside the panel (160..224 by 64..192) at all times.
    for (int i = 0; i < 400; ++i)
    {
        // The samples are 0.05 apart and run from 0 to 19.95, so the bound is tested along the
        // path and not just at the three points above.
        const VVec3 p = TunerBallMaterial::PositionAt(static_cast<float>(i) * 0.05f);
        EXPECT_GE(p.x + 8.0f, 160.0f);
        EXPECT_LE(p.x + 8.0f, 224.0f);
        EXPECT_GE(p.y + 8.0f, 64.0f);
        EXPECT_LE(p.y + 8.0f, 192.0f);
    }
}

TEST(TunerMaterialTest, ThePanelMatrixPlacesItsCornerOnTheLowResolutionGrid)
{
    TunerBackMaterial panel;
    const VMatrix m = panel.ComputeMatrix(128);
    // The lower-left corner (0, 0) of the unit square, as a row vector.
    const float x = m.m[3][0];
    const float y = m.m[3][1];
    EXPECT_NEAR(x, 0.24609375f, 1e-6f);
    EXPECT_NEAR(y, -0.4625f, 1e-6f);
    // The upper-right corner (1, 1) lands at (224, 192).
    const float x1 = m.m[0][0] + m.m[1][0] + m.m[3][0];
    // Multiplying the row vector (1, 1, 0, 1) by the matrix adds rows 0, 1 and 3; row 2 drops out
    // because z is 0.
    const float y1 = m.m[0][1] + m.m[1][1] + m.m[3][1];
    EXPECT_NEAR(x1, (224.0f - 128.0f - 0.5f) / 128.0f, 1e-6f);
    EXPECT_NEAR(y1, (192.0f - 120.0f + 0.5f) / 120.0f, 1e-5f);
}

TEST(TunerMaterialTest, TheBallMovesOnlyInTheFrameStartGroup)
{
    TunerBallMaterial ball;
    // A position that is not on the ball's path at the start, so that a tick which ought to be
    // ignored would show by overwriting it.
    ball.position = VVec3{1.0f, 2.0f, 3.0f};
    ball.Tick(0.016f, 4);
    ball.Tick(0.016f, 2);
    EXPECT_FLOAT_EQ(ball.position.x, 1.0f);
    EXPECT_FLOAT_EQ(ball.position.y, 2.0f);
    // Group 1 is the one that moves the ball. It lands exactly on the position for t = 0, so
    // neither the two ignored ticks nor this tick's own 0.016 has carried it along the path yet.
    ball.Tick(0.016f, 1);
    EXPECT_FLOAT_EQ(ball.position.x, 184.0f);
    EXPECT_FLOAT_EQ(ball.position.y, 120.0f);
    // The tick manager is a singleton and would outlive the test. The ball is a local, so its
    // destructor runs after this call.
    VTickMgr::DestroyInstance();
}

// --- the render set-up in the started game ---

TEST_F(ScreenSimGameTest, TheCrtSettingsChooseBetweenTheTubeAndTheFlatPicture)
{
    Start();
    // Before the CRT mode is applied neither picture is switched on.
    EXPECT_FALSE(GroupVisible("Screen Group"));
    EXPECT_FALSE(GroupVisible("No CRT Group"));
    // The tube needs the simulation on and high performance off; the other three combinations give
    // the flat picture. The game is not restarted between rows, so each row also tests the switch
    // from the row before.
    const struct
    {
        bool sim;
        bool highPerf;
        bool tube;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases)
    {
        SetBool("CRT", "Sim", c.sim);
        // HighPerfMode belongs to no section, hence the null name.
        SetBool(nullptr, "HighPerfMode", c.highPerf);
        game->ApplyHighPerfMode();
        game->ApplyCrtMode();
        EXPECT_EQ(PassVisible("NTSC Pass"), c.tube) << c.sim << c.highPerf;
        EXPECT_EQ(PassVisible("Composite Pass"), c.tube) << c.sim << c.highPerf;
        EXPECT_EQ(GroupVisible("Screen Group"), c.tube) << c.sim << c.highPerf;
        EXPECT_EQ(GroupVisible("No CRT Group"), !c.tube) << c.sim << c.highPerf;
        // This pass follows the high-performance setting alone: with the simulation off and high
        // performance off, it is on although the flat picture is shown.
        EXPECT_EQ(PassVisible("HighPerfOptOut"), !c.highPerf) << c.sim << c.highPerf;
    }
}

TEST_F(ScreenSimGameTest, TheMonitorIsDrawnOverTheGlassWhereverTheirEffectsLieInMemory)
{
    Start();
    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    game->ApplyCrtMode();
    game->ApplyHighPerfMode();
    ASSERT_TRUE(GroupVisible("Screen Group"));
    VRenderGroup* group = VRenderer::GetExisting()->FindRenderGroup(Id("Screen Group"));
    const HolmakRenderObjects* r = game->GetRenderObjects();
    // The exact count is asserted because the code below indexes both slots and swaps them.
    ASSERT_EQ(group->renderables.count, 2u);
    // Neither tests depth: the monitor covers the glass's edge by coming second.
    EXPECT_EQ(group->renderables[0]->GetRenderable(), r->screenMesh);
    EXPECT_EQ(group->renderables[1]->GetRenderable(), r->monitorMesh);

    // Laid out against the renderer's sort by address (as another heap would
    // have it), the group is drawn as it stands.
    VRenderableInterface*& first = group->renderables[0];
    VRenderableInterface*& second = group->renderables[1];
    // A negative result means that the pair already stands in sorted order. Swapping in that case
    // leaves the group against the sort whatever addresses the heap gave, so a sort during drawing
    // would have to change it and be noticed.
    if (CompareRenderables(first, second, HashedString::None()) < 0)
    {
        std::swap(first, second);
    }
    // The pointers are copied out here, since the two references would follow any later change to
    // the slots and hide it.
    VRenderableInterface* const before[2] = {first, second};
    for (int frame = 0; frame < 2; ++frame)
    {
        game->AdvanceCompositeFrame();
        game->Render();
        EXPECT_EQ(group->renderables[0], before[0]) << frame;
        EXPECT_EQ(group->renderables[1], before[1]) << frame;
    }
}

TEST_F(ScreenSimGameTest, BeforeTheCrtModeAHighPerformanceChangeShowsNeitherPicture)
{
    Start();
    // Both directions are tried because the switch to the tube or the flat picture waits for
    // ApplyCrtMode to have run once. After that, ApplyHighPerfMode may change between the two
    // pictures.
    for (bool highPerf : {true, false})
    {
        SetBool(nullptr, "HighPerfMode", highPerf);
        game->ApplyHighPerfMode();
        EXPECT_FALSE(GroupVisible("Screen Group")) << highPerf;
        EXPECT_FALSE(GroupVisible("No CRT Group")) << highPerf;
    }
}

TEST_F(ScreenSimGameTest, TheCompositePassWritesTheTwoFramesInTurn)
{
    Start();
    auto* pass = VRenderer::GetExisting()->FindPass<VRenderPass_SetTarget>(Id("Composite Pass"));
    ASSERT_NE(pass, nullptr);
    HolmakRenderObjects* objects = game->GetRenderObjects();
    std::vector<std::string> written;
    std::vector<std::string> read;
    for (int frame = 0; frame < 4; ++frame)
    {
        // The swap comes before drawing. The first call selects Composite Frame 1 as the target,
        // and each later call changes over to the other frame.
        game->AdvanceCompositeFrame();
        ASSERT_NE(pass->target, nullptr);
        written.emplace_back(pass->target->GetName().GetText());
        // The materials are asked after the swap, because their answers depend on which frame is
        // being written at that moment.
        Answer prev = Ask(*objects->compositeMaterial, "prevFrameMap");
        Answer shown = Ask(*objects->screenMaterial, "compFrameMap");
        read.emplace_back(prev.texture.GetText());
        // The screen shows the frame being written, the composite reads the other.
        EXPECT_EQ(shown.texture, pass->target->GetName()) << frame;
        EXPECT_NE(prev.texture, pass->target->GetName()) << frame;
    }
    // Four frames make two full rounds, which shows that the pair really alternates and does not
    // just change once.
    EXPECT_EQ(written, (std::vector<std::string>{"Composite Frame 1", "Composite Frame 2",
                                                 "Composite Frame 1", "Composite Frame 2"}));
    EXPECT_EQ(read, (std::vector<std::string>{"Composite Frame 2", "Composite Frame 1", "Composite Frame 2",
                                              "Composite Frame 1"}));
}

TEST_F(ScreenSimGameTest, LowResolutionTargetsStay256By240ThroughAResize)
{
    Start();
    VRenderer* renderer = VRenderer::GetExisting();
    int32_t width = 1280;
    int32_t height = 720;
    bool vsync = false;
    ASSERT_TRUE(renderer->reset(game->GetAppWindow(), width, height, vsync));
    int holtargets = 0;
    for (const char* name :
         {"Clean Frame", "Fade Frame", "NTSC Frame", "Composite Frame 1", "Composite Frame 2"})
    {
        const VTexture* texture = VTextureMgr::GetExisting()->FindTexture(Id(name));
        ASSERT_NE(texture, nullptr) << name;
        const VRenderTarget* target = texture->GetOwnerRenderTarget();
        ASSERT_NE(target, nullptr) << name;
        EXPECT_EQ(target->GetWidth(), 256) << name;
        EXPECT_EQ(target->GetHeight(), 240) << name;
        ++holtargets;
    }
    EXPECT_EQ(holtargets, 5);
    const VTexture* effects = VTextureMgr::GetExisting()->FindTexture(Id("Camera Effects Buffer"));
    ASSERT_NE(effects, nullptr);
    // This buffer follows the back buffer, so its new width of 1280 also proves that the resize
    // took place. Without that the fixed sizes above would show little.
    EXPECT_EQ(effects->GetOwnerRenderTarget()->GetWidth(), 1280);
}

TEST_F(ScreenSimGameTest, TheTunerShowsAfterPlayBegan)
{
    Start();
    HolmakRenderObjects* objects = game->GetRenderObjects();
    EXPECT_FALSE(objects->tunerBackQuad->visible);
    EXPECT_FALSE(objects->tunerBallQuad->visible);
    EXPECT_FALSE(objects->wipeQuad->visible);
    // The quad starts hidden, so it is switched on by hand to make the hiding done by ShowWorld
    // visible to the test.
    objects->wipeQuad->visible = true;
    game->ShowWorld();
    // Play hides the quads and leaves their groups on.
    EXPECT_FALSE(objects->wipeQuad->visible);
    // The groups must stay on because SetTunerVisible is expected to bring the tuner back. A
    // visible quad in a hidden group would still not be drawn.
    for (const char* group : {"Wipe Group", "Tuner Back Group", "Tuner Ball Group"})
    {
        EXPECT_TRUE(GroupVisible(group)) << group;
    }
    // The CRT settings menu opened later shows the tuner again.
    game->SetTunerVisible(true);
    EXPECT_TRUE(objects->tunerBackQuad->visible);
    EXPECT_TRUE(objects->tunerBallQuad->visible);
    EXPECT_TRUE(GroupVisible("Tuner Back Group"));
    EXPECT_TRUE(GroupVisible("Tuner Ball Group"));
}

TEST_F(ScreenSimGameTest, ABloomBufferScaleOfAHalfHalvesTheDownsample)
{
    Start();
    SetFloat("CRT", "BloomBufferScale", 0.5f);
    HolmakGame::ApplyBloomBufferScale();
    const auto* view = VRenderer::GetExisting()->FindPass<VRenderPass_SetViewport>(Id("Downsample View"));
    ASSERT_NE(view, nullptr);
    // The viewport's size is a fraction of the target, while the quad below is built in whole
    // pixels. Both must describe the same half, or the downsample would be drawn at the wrong
    // scale.
    EXPECT_FLOAT_EQ(view->width, 0.5f);
    EXPECT_FLOAT_EQ(view->height, 0.5f);
    // The quad is fetched after the scale has been applied, so the checks look at the one now in
    // use. It must also still be in its group, or nothing would draw it.
    const VScreenQuad* quad = game->GetRenderObjects()->downsampleQuad;
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetBuiltWidth(), game->GetBackBufferWidth() / 2);
    EXPECT_EQ(quad->GetBuiltHeight(), game->GetBackBufferHeight() / 2);
    EXPECT_TRUE(VRenderer::GetExisting()
                    ->FindRenderGroup(Id("Downsample Group"))
                    ->renderables.Contains(const_cast<VScreenQuad*>(quad)));
    // The downsample leaves the region alone; the upsample reads that half.
    EXPECT_EQ(Ask(*quad->material, "DownsampleBufferSampleRegion").sets, 0);
    Answer region = Ask(*game->GetRenderObjects()->upsampleQuad->material, "DownsampleBufferSampleRegion");
    EXPECT_NEAR(region.v.x, 0.5f, 0.01f);
    EXPECT_NEAR(region.v.y, 0.5f, 0.01f);
}

TEST_F(ScreenSimGameTest, TheCameraEffectsFollowTheAmount)
{
    Start();
    HolmakRenderObjects* objects = game->GetRenderObjects();
    // Full colour is set for both rows, yet the first still expects the plain mean of 1/7: the
    // colour split takes effect only along with the amount. At an amount of 1 the red reciprocal
    // becomes 0.5, as in RcpColourSum(1.0).
    SetFloat("CRT", "ChrAbbColor", 1.0f);
    const struct
    {
        float amount;
        bool passOn;
        const char* preHud;
        float grain;
        float rcpRed;
    } cases[] = {{0.0f, false, "__VOST_PreHUD_Pass_Texture", 0.0f, 1.0f / 7.0f},
                 {1.0f, true, "Camera Effects Buffer", 0.15f, 0.5f}};
    // The amount as the frame hook takes it: forced to CRT.CameraEffects.
    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    SetBool("CRT", "ForceCameraEffects", true);
    for (const auto& c : cases)
    {
        SetFloat("CRT", "CameraEffects", c.amount);
        HolmakGame::UpdateCameraEffectsPass();
        EXPECT_FLOAT_EQ(game->GetCameraEffectsAmount(), c.amount);
        EXPECT_EQ(PassVisible("Camera Effects Pass"), c.passOn) << c.amount;
        EXPECT_NEAR(Ask(*objects->cameraEffectsMaterial, "FilmGrainIntensity").f, c.grain, 1e-6f) << c.amount;
        EXPECT_NEAR(Ask(*objects->cameraEffectsMaterial, "RcpQuelmColorSum").v.x, c.rcpRed, 1e-6f)
            << c.amount;
        // The downsample must change its source together with the pass. With the pass off nothing
        // draws into the Camera Effects Buffer for this frame, so the picture before the HUD is
        // read directly.
        EXPECT_EQ(Ask(*objects->downsampleQuad->material, "PreHUDBuffer").texture, Id(c.preHud)) << c.amount;
    }
    // Left alone: answered, nothing set.
    Answer region = Ask(*objects->cameraEffectsMaterial, "DownsampleBufferSampleRegion");
    EXPECT_EQ(region.sets, 0);
}

TEST_F(ScreenSimGameTest, FilmGrainOffsetsStayBelowOne)
{
    Start();
    // glibc's generator reaches 2^31 - 1; a draw must still divide into [0, 1).
    std::srand(12345);
    CameraEffectsMaterial* material = game->GetRenderObjects()->cameraEffectsMaterial;
    float largest = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        const Answer offset = Ask(*material, "FilmGrainOffset");
        ASSERT_GE(offset.v.x, 0.0f);
        ASSERT_GE(offset.v.y, 0.0f);
        // The upper bound is strict. A divisor of 32768, which suits a 15-bit generator, would
        // give offsets of up to about 65536 with a 31-bit one and fail here at once.
        ASSERT_LT(offset.v.x, 1.0f);
        ASSERT_LT(offset.v.y, 1.0f);
        largest = std::fmax(largest, std::fmax(offset.v.x, offset.v.y));
    }
    // Spread over the range, not stuck near 0.
    EXPECT_GT(largest, 0.9f);
}

TEST_F(ScreenSimGameTest, TheFlatPictureOn16By9KeepsItsAspect)
{
    Start();
    NoCrtMaterial* material = game->GetRenderObjects()->noCrtMaterial;
    SetBool("CRT", "Sim", false);
    const float aspect = game->GetAspect();
    // The expected box is a ratio of aspects, so an aspect of 0 would leave nothing meaningful to
    // compare.
    ASSERT_GT(aspect, 0.0f);
    const struct
    {
        float pixel;
    } cases[] = {{8.0f / 7.0f}, {1.0f}};
    for (const auto& c : cases)
    {
        SetFloat("CRT", "PixelAspectRatioNoCRT", c.pixel);
        // The expectation comes from the function already tested with fixed numbers, so this test
        // is about the settings reaching it. On 16:9, a pixel of 1.0 gives a scale of 1.6667 and
        // an offset of -0.3333.
        const VVec4 expected = NoCrtMaterial::Boxing(256.0f / 240.0f * c.pixel, aspect);
        EXPECT_NEAR(Ask(*material, "UVScalar").v.x, expected.x, 1e-5f) << c.pixel;
        EXPECT_NEAR(Ask(*material, "UVOffset").v.x, expected.z, 1e-5f) << c.pixel;
    }
    // The flat picture reads the faded frame directly, because the composite pass is switched off
    // on this path.
    EXPECT_EQ(Ask(*material, "compFrameMap").texture, Id("Fade Frame"));
    // The tube's scanline scale with the flat picture's pixel of 1.0.
    SetFloat("CRT", "PixelAspectRatioNoCRT", 1.0f);
    const Answer scalar = Ask(*game->GetRenderObjects()->screenMaterial, "UVScalar");
    EXPECT_NEAR(scalar.v.y, 0.8f, 1e-6f);
    // The offset is half of what the scale leaves over, (1 - 0.8) / 2 = 0.1, which keeps the
    // picture centred vertically.
    EXPECT_NEAR(Ask(*game->GetRenderObjects()->screenMaterial, "UVOffset").v.y, 0.1f, 1e-6f);
}

TEST_F(ScreenSimGameTest, AMissingRequiredGroupGivesADevErrorAndTheFlatPicture)
{
    // The two drop fields are set before Start, because the groups are looked up while the game
    // sets up its rendering.
    game->dropFrom = "Composite Draw";
    game->dropWord = "group";
    Start();
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Dev Error");
    EXPECT_NE(boxes[0].text.find("Composite Group"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(game->GetRenderObjects()->crtPathMissing);
    // The settings ask for the tube in full, so the flat picture that follows can come only from
    // the missing group.
    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    game->ApplyCrtMode();
    game->ApplyHighPerfMode();
    EXPECT_FALSE(game->IsCrtPathOn());
    EXPECT_FALSE(GroupVisible("Screen Group"));
    EXPECT_TRUE(GroupVisible("No CRT Group"));
    EXPECT_FALSE(PassVisible("Composite Pass"));
    // A frame draws without it.
    game->AdvanceCompositeFrame();
    game->Render();
}

TEST_F(ScreenSimGameTest, MissingOptionalPassesAreSkippedWithOneLineEach)
{
    game->dropFrom = "Post Effects Pass";
    game->dropWord = "pass";
    Start();
    EXPECT_TRUE(platform::NullSystem::GetNull()->GetMessageBoxes().empty());
    EXPECT_FALSE(game->GetRenderObjects()->crtPathMissing);
    // From here to the render, the calls that use the dropped passes are made again after
    // start-up. The log below must still hold exactly one line for each, so a missing name is
    // reported once and not at each use.
    game->SetCameraEffectsAmount(1.0f);
    HolmakGame::UpdateCameraEffectsPass();
    HolmakGame::ApplyBloomBufferScale();
    game->ApplyHighPerfMode();
    game->Render();
    const std::string log = ReadLog(user);
    for (const char* line : {"Render set-up: no pass 'Camera Effects Pass'; skipped.",
                             "Render set-up: no pass 'Downsample View'; skipped.",
                             "Render set-up: no pass 'HighPerfOptOut'; skipped.",
                             "Render set-up: no group 'Camera Effects Group'; skipped."})
    {
        EXPECT_EQ(Count(log, line), 1u) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("Dev Error"), std::string::npos) << log;
}

TEST_F(ScreenSimGameTest, DestroyingTheRenderObjectsGivesBackEverythingTheyMade)
{
    // What the engine alone makes, with the game's set-up left out.
    struct Counts
    {
        uint32_t textures;
        uint32_t targets;
        uint32_t effects;
        uint32_t listeners;
    };
    Start();
    VTextureMgr* textures = VTextureMgr::GetExisting();
    VShaderMgr* shaders = VShaderMgr::GetExisting();
    VRenderer* renderer = VRenderer::GetExisting();
    // Start has already made the render objects, so they are destroyed first to leave a baseline
    // of what the engine holds without them.
    game->DestroyRenderObjects();
    ASSERT_EQ(game->GetRenderObjects(), nullptr);
    const Counts before{textures->GetTextureCount(), renderer->renderTargets.count, shaders->GetEffectCount(),
                        game->GetResolutionListeners().count};
    game->CreateRenderObjects();
    ASSERT_NE(game->GetRenderObjects(), nullptr);
    // The counts must rise here; if creating added nothing, finding the baseline again afterwards
    // would prove nothing.
    EXPECT_GT(textures->GetTextureCount(), before.textures);
    EXPECT_GT(shaders->GetEffectCount(), before.effects);
    game->DestroyRenderObjects();
    EXPECT_EQ(textures->GetTextureCount(), before.textures);
    EXPECT_EQ(renderer->renderTargets.count, before.targets);
    EXPECT_EQ(shaders->GetEffectCount(), before.effects);
    EXPECT_EQ(game->GetResolutionListeners().count, before.listeners);
    EXPECT_EQ(game->GetWorldCamera(), nullptr);
    EXPECT_EQ(game->GetRoomCamera(), nullptr);
    for (const char* group :
         {"Fade Group", "Screen Group", "Tuner Ball Group", "No CRT Group", "Downsample Group"})
    {
        // An entry left in a group would point to a quad that has been destroyed, and the next
        // frame would try to draw it.
        EXPECT_EQ(renderer->FindRenderGroup(Id(group))->renderables.count, 0u) << group;
    }
    // And once more, as a second start-up would.
    game->CreateRenderObjects();
    game->DestroyRenderObjects();
    EXPECT_EQ(textures->GetTextureCount(), before.textures);
    EXPECT_EQ(shaders->GetEffectCount(), before.effects);
}

TEST_F(ScreenSimGameTest, TheGamesGlyphAtlasesAndFontsAreRegisteredAndGivenBack)
{
    Start();
    VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting();
    ASSERT_NE(sets, nullptr);
    VRenderGroup* glyphs = VRenderer::GetExisting()->FindRenderGroup(Id("Glyph Group"));
    ASSERT_NE(glyphs, nullptr);
    const struct
    {
        const char* set;
        const char* variant;
    } cases[] = {{"xbox", "xbox_pixel"}, {"ps", "ps_pixel"}, {"gen", "gen_pixel"}, {"hud", "hud_glyphs"}};
    for (const auto& c : cases)
    {
        VSpriteBatch* sheet = sets->FindGlyph(Id(c.set), Id(c.variant));
        ASSERT_NE(sheet, nullptr) << c.variant;
        EXPECT_TRUE(glyphs->renderables.Contains(sheet)) << c.variant;
        EXPECT_NE(sheet->material, nullptr) << c.variant;
    }
    VFont* stats = game->GetHudFont();
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(VRenderer::GetExisting()->FindRenderGroup(Id("Font Group"))->renderables.Contains(stats));
    // The pointer stays null when the font has no entry for the set, so a missing entry fails at
    // the assertion below instead of being dereferenced.
    const HashedString* hud = nullptr;
    if (auto* node = stats->glyphSetVariants.Find(Id("hud")))
    {
        hud = &node->value;
    }
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(*hud, Id("hud_glyphs"));
    VFont* menu = game->GetMenuFont();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(menu->GetGlyphCount(), 0);
    EXPECT_TRUE(
        VRenderer::GetExisting()->FindRenderGroup(game->GetMenuGroupName())->renderables.Contains(menu));

    game->DestroyRenderObjects();
    for (const auto& c : cases)
    {
        EXPECT_EQ(sets->FindGlyph(Id(c.set), Id(c.variant)), nullptr) << c.variant;
    }
    EXPECT_EQ(glyphs->renderables.count, 0u);
    // The engine's own fonts answer again.
    EXPECT_NE(game->GetHudFont(), stats);
    EXPECT_NE(game->GetMenuFont(), menu);
}

TEST_F(ScreenSimGameTest, DialogTextUsesThePixelFontAndAGreetingFitsOneDefaultPane)
{
    Start();
    VFont* dialog = game->GetDialogFont();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(VRenderer::GetExisting()->FindRenderGroup(Id("Font Group"))->renderables.Contains(dialog));
    EXPECT_NE(dialog->FindGlyph(0x00BB), nullptr) << "the selection marker";
    // The default pane (W 240 at x 8, y 8; five and a half lines plus 32 of
    // margin) must stand inside the 256 x 208 world view of the dialog layout.
    const float line = static_cast<float>(dialog->GetLineHeight());
    const float paneHeight = line * 5.5f + 32.0f;
    // This limits the font's line height: 30 gives 8 + 165 + 32 = 205 and fits, while 31 gives
    // 210.5 and does not.
    EXPECT_LE(8.0f + paneHeight, 208.0f) << "line height " << line;
    // The shopkeepers' greetings, as the pane wraps them, fit one page.
    VLocMgr* loc = VLocMgr::GetInstance();
    ASSERT_NE(loc, nullptr);
    for (const char* speaker : {"Tilda", "Brin"})
    {
        const VString text = loc->GetString(Id("HM_Strings"), Id(speaker), Id("Hello"));
        // An empty text would stop at 0, equal to its length, and pass the page check below
        // without measuring anything.
        ASSERT_FALSE(text.IsEmpty()) << speaker;
        // The text is measured from a copy that ends in a zero byte; the length passed on leaves
        // that byte out.
        std::vector<char> bytes(text.GetText(), text.GetText() + text.GetLength());
        bytes.push_back('\0');
        float width = 0.0f;
        float height = 0.0f;
        // The margin of 32 comes off both sides of the pane, leaving 208 across for wrapping and
        // five and a half lines down. The result is where measuring stopped, so a value short of
        // the length means that the greeting runs on to a second page.
        const int32_t stop = dialog->MeasureText(bytes.data(), text.GetLength(), -1, width, height, 1.0f, 1.0f,
                                                 240.0f - 32.0f, paneHeight - 32.0f, 0.0f, 1.0f, true);
        EXPECT_EQ(stop, text.GetLength()) << speaker << ": " << bytes.data();
        EXPECT_LE(width, 208.0f) << speaker;
        // A width above 0 shows that glyphs were found and measured, which the upper limit alone
        // would not.
        EXPECT_GT(width, 0.0f) << speaker;
    }
}
