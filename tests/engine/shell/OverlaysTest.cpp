// The run loop's per-frame texts in the HUD font: which lines show, where,
// and what they say, read from the font's queue just before it is drawn.
#include "ShellTestSupport.h"

#include "foundation/PlayerBaseProbe.h"
#include "foundation/VConfigVar.h"
#include "foundation/VRTTIBase.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "platform/null/NullSystem.h"
#include "renderer/VFont.h"
#include "shell/ConfigLookup.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Runs the game with chosen overlays switched on and checks the texts that its last update left in
// the HUD font's queue. A test hands the game a start hook, which postinit calls to change
// settings and recorder state; each Update then replaces the list of visible lines. The player
// base comes from a probe driven by two globals, so a test can pretend that the player stands on
// something, on nothing, or has no basing at all.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A null section means the None name. A missing variable fails the test, but the ASSERT leaves
// only this helper and the caller carries on.
void SetBool(const char* section, const char* key, bool value)
{
    VConfigVar* var = FindConfigVar(section != nullptr ? Id(section) : HashedString::None(), Id(key));
    ASSERT_NE(var, nullptr) << key;
    var->value.b = value;
}

// A copy of one queued entry, so it stays readable after the queue has changed and the run has
// ended.
struct Shown
{
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t colour = 0;
};

// Globals, because the probe is a plain function pointer and cannot carry state. They keep their
// values from test to test, so each test sets those it depends on.
uintptr_t gBase = 0;
bool gHasBasing = true;

// The return value says whether there is a basing component, and the base is passed back
// separately. True with a base of 0 is the "no base" case.
bool TestProbe(VRTTIBase*, uintptr_t& base)
{
    base = gBase;
    return gHasBasing;
}

class OverlayGame : public shelltest::CountingGame
{
public:
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }
    Handle GetPlayerHandle() const override { return Handle::FromObject(&player); }
    // The settings go in after start-up has read the configuration.
    void postinit() override
    {
        CountingGame::postinit();
        // After start-up, which installs the physics library's own probe.
        SetPlayerBaseProbe(&TestProbe);
        if (onStarted != nullptr)
        {
            onStarted();
        }
    }
    void Update() override
    {
        // The base class queues the texts, so it must run before the queue is read. Clearing the
        // list each time leaves only the last update's lines after Run.
        CountingGame::Update();
        shown.clear();
        VFont* font = GetHudFont();
        if (font == nullptr)
        {
            return;
        }
        lineHeight = font->GetLineHeight();
        // Each line is queued as its shadow (black) and then itself.
        for (const VTextEntry& entry : font->GetEntries())
        {
            // Only opaque black is dropped, which takes out the shadows and leaves one entry per
            // line. An overlay drawn in that same colour would be missed.
            if (entry.topColour != 0xFF000000u)
            {
                // The length is passed explicitly, so the copy does not depend on a terminator and
                // keeps a trailing line break, as in "FPS: 50\n".
                shown.push_back({std::string(entry.text, static_cast<size_t>(entry.length)), entry.x, entry.y,
                                 entry.topColour});
            }
        }
    }
    // A plain function pointer: a lambda assigned to it must capture nothing, which is why the
    // tests pass values through globals.
    void (*onStarted)() = nullptr;
    VRTTIBase player;
    std::vector<Shown> shown;
    int32_t lineHeight = 0;
};

class OverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (platform::NullSystem* system = platform::NullSystem::GetNull())
        {
            system->Reset();
        }
        game = new OverlayGame();
        // The stored pointer moves to the new game before the environment's old one is deleted.
        VCoreApp::SetStored(game);
        delete env.game;
        env.game = game;
        // Fixes the time step at 0.02 s, from which the expected "FPS: 50" follows.
        game->frameSeconds = 1.0 / 50.0;
        // Remembered before the run, because postinit replaces the probe.
        before = GetPlayerBaseProbe();
    }
    void TearDown() override
    {
        // The probe and the recorder state are both global and would otherwise reach the next
        // test. The recorder is only looked up, so none is created here just to be set idle.
        SetPlayerBaseProbe(before);
        if (VInputRecorder* recorder = VInputRecorder::GetExisting())
        {
            recorder->state = VInputRecorder::kIdle;
        }
    }

    shelltest::ShellEnvironment env;
    OverlayGame* game = nullptr;
    PlayerBaseProbe before = nullptr;
};
} // namespace

TEST_F(OverlaysTest, EachOverlayHasItsLineFromTheTopLeftCorner)
{
    gBase = 0;
    gHasBasing = true;
    game->onStarted = []
    {
        SetBool(nullptr, "ShowFPS", true);
        SetBool("Audio", "Mute", true);
        SetBool(nullptr, "DevMode", true);
        SetBool(nullptr, "ShowPlayerBase", true);
        VInputRecorder::GetInstance()->state = VInputRecorder::kRecording;
    };
    // At 0.02 s a frame, 24 frames make 0.48 s of game time.
    game->quitAfterFrames = 24;
    game->Run("");
    const int32_t h = game->lineHeight;
    ASSERT_GT(h, 0);
    struct Expected
    {
        std::string text;
        int32_t row;
    };
    // The row gives the height on screen: y is 8 plus row times line height, so with a line height
    // of 20 row 3 would sit at 68.
    const Expected expected[] = {
        {"FPS: 50\n", 0}, {"Sound muted", 1}, {"Recording input", 2}, {"Base: no base", 3}};
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(game->shown.size(), std::size(expected));
    for (size_t i = 0; i < game->shown.size(); ++i)
    {
        EXPECT_EQ(game->shown[i].text, expected[i].text);
        EXPECT_EQ(game->shown[i].x, 8.0f) << expected[i].text;
        EXPECT_EQ(game->shown[i].y, 8.0f + static_cast<float>(expected[i].row * h)) << expected[i].text;
        EXPECT_EQ(game->shown[i].colour, 0xFFFFFFFFu) << expected[i].text;
    }
}

TEST_F(OverlaysTest, LinesFollowTheirSettingsAndTheBaseShowsItsAddress)
{
    gBase = 0x1234ABCD;
    gHasBasing = true;
    game->onStarted = []
    {
        SetBool(nullptr, "ShowPlayerBase", true);
        VInputRecorder::GetInstance()->state = VInputRecorder::kPlaying;
    };
    game->quitAfterFrames = 4;
    game->Run("");
    // Playback shows only in developer mode; nothing but the base line here.
    ASSERT_EQ(game->shown.size(), 1u);
    char address[64];
    // At least eight lower-case hexadecimal digits, here "Base: 0x1234abcd".
    std::snprintf(address, sizeof address, "Base: 0x%08" PRIxPTR, gBase);
    EXPECT_EQ(game->shown[0].text, address);
    // Still on row 3 although the three lines above are absent: rows are fixed and do not close
    // up.
    EXPECT_EQ(game->shown[0].y, 8.0f + static_cast<float>(3 * game->lineHeight));
}

TEST_F(OverlaysTest, APlayerWithoutABasingComponentShowsNoBaseLine)
{
    gHasBasing = false;
    game->onStarted = [] { SetBool(nullptr, "ShowPlayerBase", true); };
    game->quitAfterFrames = 4;
    game->Run("");
    // The line height starts at 0 and is set only once a font was found, so this proves that the
    // empty list comes from a real look at the queue.
    EXPECT_GT(game->lineHeight, 0);
    EXPECT_TRUE(game->shown.empty());
}
