// The title after a run, by the roads that end one without a choice of the
// player's: an attract run skipped by a press, an attract run in which a foe
// kills Wren (the death ends the demonstration), and a game over (a quick
// start with no lives left and a "kill"). The whole game runs on the null
// platform through its own loop with the build's packages, on a frozen clock
// advanced 1/60 s a frame. After each road the title and then the save-slot
// screen must draw nothing of the run: no player (its sprite and its HUD go
// with it), no title card, and none of the run's text queued on the font the
// HUD, the title card and the slot cards share.
#include "ShippedGame.h"
#include "WholeProgramFixture.h"
#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/AttractModeSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/ProgressComponents.h"

#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VFont.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t kEnter = 0x1C;
constexpr int kLimit = 60 * 40;
// A Mossling of Lane Gate, where the first shipped recording plays (foes
// carry no GUID; the map's instance names its definition).
constexpr const char* kMossling = "HM_EntInst_00020005.vdd";

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What a frame is about to draw of the run.
struct Frame
{
    bool player = false;            // a player entity at all
    bool playerShown = false;       // its renderables visible
    bool titleCard = false;         // the level title card runs
    std::vector<std::string> texts; // queued on the HUD font this frame
};

std::string Describe(const Frame& frame)
{
    std::string out = std::string("player ") + (frame.player ? "yes" : "no") + " shown " +
                      (frame.playerShown ? "yes" : "no") + " card " + (frame.titleCard ? "yes" : "no") +
                      " texts:";
    for (const std::string& text : frame.texts)
    {
        out += " [" + text + "]";
    }
    return out;
}

enum class Road
{
    AttractSkipped, // a press ends the demonstration
    AttractFoeKill, // a Mossling's blow of Wren's whole health
    GameOver        // a quick start, no lives left, a death
};

class RoadGame : public gametest::ShippedGame
{
public:
    explicit RoadGame(Road road) : ShippedGame(60), mRoad(road) {}

    bool PumpMessages() override
    {
        platform::NullInput& keys = platform::NullInput::Get();
        keys.SetKey(kEnter, mHold > 0);
        mHold = mHold > 0 ? mHold - 1 : 0;
        if (++mFrames > kLimit && !mQuit)
        {
            problem =
                "the road did not reach the save-slot screen in time (stage " + std::to_string(mStage) + ")";
            Quit();
        }
        return ShippedGame::PumpMessages();
    }

    // After the frame's ticks and scenes, before the draw: what is queued
    // and shown is what the frame draws.
    void PreRender() override
    {
        HolmakGame::PreRender();
        if (!mQuit)
        {
            Step(Look());
        }
    }

    std::string problem;
    Frame inRun; // a frame of the run, once it shows the HUD
    Frame title; // every frame of the title after it came back
    Frame slots; // the save-slot screen's first second
    bool foeFound = false;
    bool cardAfterBlow = false; // a title card ran between the blow and the title
    int attractAfterBlow = -1;  // frames the attract mode ran on after the blow

private:
    static bool TitleIdle()
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr && dynamic_cast<const HolmakTitleMenu*>(menus->GetTopMenu()) != nullptr &&
               menus->transition == VMenuMgr::kIdle;
    }

    Frame Look() const
    {
        Frame frame;
        VEntity* player = GetPlayerEntity();
        frame.player = player != nullptr;
        if (const VRenderableComponent* renderables =
                player != nullptr ? player->GetComponent<VRenderableComponent>() : nullptr)
        {
            const VRenderableInterface* main = renderables->FindRenderable(HashedString::None());
            frame.playerShown = main != nullptr && main->visible;
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        frame.titleCard = sequences != nullptr && sequences->Contains(Id(LevelTitleCardSequence::kName));
        if (const VFont* font = GetHudFont())
        {
            for (const VTextEntry& entry : font->GetEntries())
            {
                frame.texts.emplace_back(entry.text, static_cast<size_t>(entry.length));
            }
        }
        return frame;
    }

    void Step(const Frame& now)
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        ++mInStage;
        switch (mStage)
        {
            case 0: // into the run
                if (mRoad != Road::GameOver)
                {
                    if (TitleIdle() && mInStage > 30)
                    {
                        const VString name = HolmakTitleMenu::AttractRecordings()[0];
                        sequences->Add(new AttractModeSequence(name), HashedString::None(), -1);
                        Next();
                    }
                }
                else if (now.player && now.playerShown && !now.titleCard && !now.texts.empty())
                {
                    Next();
                }
                break;
            case 1: // the run shows its HUD; then it ends
                if (mInStage == 120)
                {
                    inRun = now;
                    if (mRoad == Road::AttractSkipped)
                    {
                        Press();
                    }
                    else if (mRoad == Road::AttractFoeKill)
                    {
                        FoeBlow();
                    }
                    else
                    {
                        if (auto* lives = GetPlayerEntity()->GetComponent<LivesComponent>())
                        {
                            lives->Lives = 0;
                        }
                        RunConsoleLine("kill");
                    }
                }
                if (mInStage > 120)
                {
                    cardAfterBlow = cardAfterBlow || now.titleCard;
                    if (attractAfterBlow < 0 && !sequences->Contains(Id(AttractModeSequence::kName)))
                    {
                        attractAfterBlow = mInStage - 120;
                    }
                }
                if (mInStage > 120 && TitleIdle())
                {
                    Next();
                }
                break;
            case 2: // the title, then on to the list and its first entry
                Gather(title, now);
                if (mInStage >= 60 && mInStage % 40 == 0)
                {
                    Press();
                }
                if (sequences->Find(Id("Three Slot")) != nullptr)
                {
                    Next();
                }
                break;
            case 3: // the save-slot screen
                Gather(slots, now);
                if (mInStage == 60)
                {
                    Quit();
                }
                break;
        }
    }

    // Every frame counts: a frame's flash of the run is a fault too.
    static void Gather(Frame& all, const Frame& now)
    {
        all.player = all.player || now.player;
        all.playerShown = all.playerShown || now.playerShown;
        all.titleCard = all.titleCard || now.titleCard;
        for (const std::string& text : now.texts)
        {
            if (std::find(all.texts.begin(), all.texts.end(), text) == all.texts.end())
            {
                all.texts.push_back(text);
            }
        }
    }

    // A real hit through Wren's health, as a foe's touch lands one, not the
    // player's own kill.
    void FoeBlow()
    {
        VEntity* player = GetPlayerEntity();
        VHealthComponent* health = player != nullptr ? player->GetComponent<VHealthComponent>() : nullptr;
        if (health == nullptr)
        {
            return;
        }
        DamageEvent blow;
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            if (it.node->key->GetDefinitionId() == Id(kMossling))
            {
                blow.Causer = it.node->key->GetHandle();
                blow.Instigator = blow.Causer;
                foeFound = true;
            }
        }
        blow.Target = player->GetHandle();
        blow.Amount = health->Health;
        health->Damage(blow);
    }

    void Next()
    {
        ++mStage;
        mInStage = 0;
    }
    void Press() { mHold = 2; }
    void Quit()
    {
        mQuit = true;
        platform::PostNullQuit();
    }

    Road mRoad;
    int mFrames = 0;
    int mStage = 0;
    int mInStage = 0;
    int mHold = 0;
    bool mQuit = false;
};

struct Case
{
    const char* name;
    Road road;
    const char* commandLine;
};

class TitleAfterRunTest : public menustest::WholeProgramFixture<Case>
{
};

TEST_P(TitleAfterRunTest, TheTitleAndTheSlotScreenDrawNothingOfTheRun)
{
    const Case& c = GetParam();
    menustest::StartWholeProgramRun();
    auto* game = new RoadGame(c.road);
    VCoreApp::SetStored(game);
    game->Run(c.commandLine);
    ASSERT_TRUE(game->problem.empty()) << game->problem;
    if (c.road == Road::AttractFoeKill)
    {
        ASSERT_TRUE(game->foeFound) << "no Mossling in the demonstration's room";
        // The fall and the mode's 0.65 s fade, not the rest of the recording.
        EXPECT_GE(game->attractAfterBlow, 0);
        EXPECT_LE(game->attractAfterBlow, 120) << "the demonstration played on after Wren's death";
        EXPECT_FALSE(game->cardAfterBlow) << "the demonstration's death went on to a retry";
    }

    EXPECT_TRUE(game->inRun.player && game->inRun.playerShown && !game->inRun.texts.empty())
        << "the run showed its player and HUD: " << Describe(game->inRun);
    // The title's prompt and the slot cards share the HUD's font; only the
    // run's own lines are a fault.
    const auto runText = [&](const Frame& frame)
    {
        return std::any_of(
            frame.texts.begin(), frame.texts.end(),
            [&](const std::string& text)
            { return std::count(game->inRun.texts.begin(), game->inRun.texts.end(), text) > 0; });
    };
    for (const Frame* frame : {&game->title, &game->slots})
    {
        const char* where = frame == &game->title ? "title" : "save-slot screen";
        EXPECT_FALSE(frame->player) << where << ": " << Describe(*frame);
        EXPECT_FALSE(frame->titleCard) << where << ": " << Describe(*frame);
        EXPECT_FALSE(runText(*frame)) << where << " draws the run's text: " << Describe(*frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TitleAfterRunTest,
                         ::testing::Values(Case{"AttractSkipped", Road::AttractSkipped, ""},
                                           Case{"AttractFoeKill", Road::AttractFoeKill, ""},
                                           Case{"GameOver", Road::GameOver,
                                                "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0"}),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.name); });
} // namespace
