// A dialog through the run loop on the null platform: the player's keys,
// held by the null input, talk to a villager defined in a document, page
// through, pick an option whose action changes a datum, and close; the
// datum and the villager's saved state show the change. The dialog pane on
// the game's dialog backdrop opens, holds the text and options in the
// engine font, and closes again.
#include "DialogTestSupport.h"

#include "audio/VAudioMgr.h"
#include "engine/foundation/UserFolder.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "entities/VDialogBackdrop.h"
#include "foundation/SaveRecord.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <fstream>
#include <memory>
#include <string>

using namespace dialogtest;

namespace
{
// Clock units in one second. Frame multiplies by it and truncates, so a sixtieth of a second moves
// the clock by 16666666 units.
constexpr int64_t kTicks = 1000000000;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kDown = 208;

const char kVillager[] =
    "<Entity><GUID GUID='00000051'/>"
    "<Data><Datum Name='Mood' Type='Int' Value='0'/></Data>"
    "<DialogProvider><Tree>"
    "<Dialog NoLoc='True' Text='Good day.'/>"
    "<Option NoLoc='True' Text='Leave'/>"
    "<Option NoLoc='True' Text='Cheer up'><Action Text='set Self Mood 5'/>"
    "<Dialog NoLoc='True' Text='Thanks!'/></Option>"
    "<Dialog NoLoc='True' Text='How do I seem?'/>"
    "</Tree></DialogProvider></Entity>";
const char kHero[] = "<Entity><GUID GUID='00000052'/><DialogConsumer/></Entity>";

// Runs the game frame by frame on a clock that moves only when Frame advances it. A test spawns
// its entities, sets consumer and then drives everything through PlayerFrame, Wait and Press.
class DialogSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEngineOnce();
        VCoreApp::SetExiting(false);
        // Frozen before the timer starts, so that no real time leaks into the frame lengths and
        // the pane's transition takes the same number of frames in each run.
        platform::FreezeClock();
        gTimer.Start();
        game = new CueGame();
        VCoreApp::SetStored(game);
        platform::NullInput::Get().Reset();
        // The engine font, for the dialog's text.
        VStreamMgr::GetInstance()->AddPackageSource(
            foundationtest::EngineForm(std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str());
        Frame(6.0);
        game->init();
        // As the game's render setup keeps it.
        backdrop = std::make_unique<VDialogBackdrop>();
        backdrop->SetupPanes(Id("HUD Backdrop Group"));
        // The game gets a plain pointer while the fixture keeps ownership, so the backdrop has to
        // live as long as frames are run.
        game->GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop.get());
        WriteDefinition("villager.vdd", kVillager);
        WriteDefinition("hero.vdd", kHero);
        // Both definitions are on disk before their folder becomes a source, and the spawns in the
        // test find them there by file name.
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(folder.Path()).c_str());
        // Starts with no records, so one found for the villager comes from this test's own save.
        VSaveMgr::GetInstance()->Clear();
    }

    void TearDown() override
    {
        // The keys are copied out first, so that the map is not being walked while DestroyEntity
        // takes entities away.
        VArray<VEntity*> live;
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            live.Add(it.node->key);
        }
        for (VEntity* entity : live)
        {
            DestroyEntity(entity);
        }
        backdrop.reset();
        platform::NullInput::Get().Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        VSequenceMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
        VMenuMgr::DestroyInstance();
        VRenderer::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VInputHandler::DestroyInstance();
        VInputRecorder::DestroyInstance();
        VAudioMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VDataTreeCache::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VSaveMgr::DestroyInstance();
        TempStringPool::DestroyInstance();
        // Also the one a log line of the teardown may have made.
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        platform::ThawClock();
    }

    // Turns the XML text into a node and stores it in the engine's document form. If that fails,
    // the assertion leaves this helper before a file is opened.
    void WriteDefinition(const char* name, const char* xml)
    {
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, Xml(xml)));
        // Binary mode keeps the platform from translating line ends inside the document's bytes.
        std::ofstream out(folder.Path() + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void Frame(double seconds)
    {
        // The clock moves before BeginFrame, so the frame that follows already measures the new
        // time.
        platform::AdvanceClock(static_cast<int64_t>(seconds * static_cast<double>(kTicks)));
        game->BeginFrame();
    }

    // One frame of the player: its dialog input while busy, then the ticks.
    void PlayerFrame()
    {
        // The engine's frame comes first, so the presses asked for below are those of this frame
        // and not of the one before.
        Frame(1.0 / 60.0);
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        if (consumer->IsBusy())
        {
            // The key is tested first, so MoveSelection is called only on a press, and the cue
            // sounds only if the selection really moved.
            if (input->IsPressed(Id("Menus"), Id("NavDown"), 0.5f) && consumer->MoveSelection(1))
            {
                game->PlayDialogSound(kDialogCueDown);
            }
            if (input->IsPressed(Id("Menus"), Id("Accept"), 0.5f) && consumer->CanContinue())
            {
                // Continue both advances the dialog and tells which cue fits: true means that
                // there is more to show, false that the dialog ends.
                game->PlayDialogSound(consumer->Continue(true) ? kDialogCueAdvance : kDialogCueEnd);
            }
        }
        consumer->UpdateTalky();
        consumer->Update();
    }

    void Wait(double seconds)
    {
        // The count is truncated to whole frames: 0.5 seconds gives 30 of them, 0.2 seconds gives
        // 12.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
        {
            PlayerFrame();
        }
    }

    // Holds the key for one frame and releases it for another. The second frame is what lets a
    // following Press of the same key count as a new press. Two frames of dialog time have
    // therefore passed when it returns.
    void Press(uint8_t key)
    {
        platform::NullInput::Get().SetKey(key, true);
        PlayerFrame();
        platform::NullInput::Get().SetKey(key, false);
        PlayerFrame();
    }

    // What the dialog pane shows: its rectangle in layout units and the texts queued this frame.
    VDialogPaneRect Pane() const
    {
        // The backdrop keeps its rectangles as fractions of a layout 256 wide and 208 high: a
        // Width of 0.9375 comes back as 240. Width and height go before left and top in the
        // result.
        const VDialogBackdrop::PaneRect r = backdrop->PaneRects[Id("Dialog")];
        return {r.Width * 256.0f, r.Height * 208.0f, r.Left * 256.0f, r.Top * 208.0f};
    }
    bool PaneShown() const { return backdrop->FindPane(Id("Dialog"))->visible; }
    bool Queued(const std::string& text) const
    {
        for (const VTextEntry& e : game->GetDialogFont()->GetEntries())
        {
            // Compares the whole entry by its stored length, so a line that is still being typed
            // does not match its full text.
            if (std::string(e.text, static_cast<size_t>(e.length)) == text)
            {
                return true;
            }
        }
        return false;
    }

    foundationtest::UserFolder userFolder;
    // As a member it is destroyed after TearDown, when the stream manager that reads from it is
    // already gone.
    platformtest::TempFolder folder;
    CueGame* game = nullptr;
    // Null until the test has cast its hero. PlayerFrame uses it without a check, so Wait and
    // Press must not be called earlier.
    VDialogConsumerComponent* consumer = nullptr;
    std::unique_ptr<VDialogBackdrop> backdrop;
};
} // namespace

TEST_F(DialogSceneTest, ThePlayerTalksPicksAnOptionAndTheVillagerRemembers)
{
    VEntity* villager = SpawnEntity<VEntity>(Id("villager.vdd"));
    VEntity* hero = SpawnEntity<VEntity>(Id("hero.vdd"));
    ASSERT_NE(villager, nullptr);
    ASSERT_NE(hero, nullptr);
    consumer = ObjectCast<VDialogConsumerComponent>(hero);
    VDialogProviderComponent* provider = ObjectCast<VDialogProviderComponent>(villager);
    ASSERT_NE(consumer, nullptr);
    ASSERT_NE(provider, nullptr);

    // What the villager's interaction runs.
    ExecuteScriptCommand(VString("initdialog"), villager->GetHandle(), hero->GetHandle());
    EXPECT_EQ(Str(consumer->Text), "Good day.");
    ASSERT_NE(game->GetDialogFont(), nullptr);
    const float line = static_cast<float>(game->GetDialogFont()->GetLineHeight());
    ASSERT_GT(line, 0.0f);
    EXPECT_FALSE(PaneShown());
    PlayerFrame();
    EXPECT_TRUE(PaneShown());
    // The full pane spans 8 to 248, with its centre at 128. A pane growing from there is narrower
    // than 240 and starts further right than 8; at a width of 60 its left edge would be 98.
    EXPECT_LT(Pane().W, 240.0f) << "the pane opens from its centre";
    EXPECT_GT(Pane().X, 8.0f);
    Wait(0.5);
    // Game time stands still during the dialog, yet the pane has finished opening and the text is
    // typed, so neither depends on scaled time.
    EXPECT_EQ(game->GetTimeScale(), 0.0f);
    EXPECT_EQ(Pane().W, 240.0f);
    EXPECT_FLOAT_EQ(Pane().H, line + 32.0f);
    EXPECT_EQ(Pane().X, 8.0f);
    EXPECT_FLOAT_EQ(Pane().Y, 8.0f);
    EXPECT_TRUE(Queued("Good day."));
    Press(kEnter);
    EXPECT_EQ(Str(consumer->Text), "How do I seem?");
    Wait(0.5);
    ASSERT_EQ(consumer->GetVisibleOptionCount(), 2);
    // The question, an empty line and two rows.
    EXPECT_FLOAT_EQ(Pane().H, 4.0f * line + 32.0f);
    EXPECT_TRUE(Queued("How do I seem?"));
    EXPECT_TRUE(Queued("Leave"));
    EXPECT_TRUE(Queued("Cheer up"));
    // Moves from the first row, "Leave", to the second, "Cheer up". Accepting that row runs its
    // action and then shows the page nested in the option.
    Press(kDown);
    EXPECT_EQ(consumer->Selection, 1);
    Press(kEnter);
    EXPECT_EQ(Str(consumer->Text), "Thanks!");
    Wait(0.5);
    // "Thanks!" is the last page, so this press ends the dialog. The two frames of Press are too
    // few for the pane to close, and the twelve of the next Wait finish it.
    Press(kEnter);
    EXPECT_TRUE(PaneShown()) << "shrinking";
    Wait(0.2);
    EXPECT_FALSE(consumer->IsBusy());
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
    EXPECT_TRUE(provider->Consumer.IsNull());

    VDatum mood;
    ASSERT_TRUE(ObjectCast<VDataComponent>(villager)->GetDatum(Id("Mood"), mood));
    EXPECT_EQ(mood.AsInt(), 5);
    SaveEntityState(villager);
    bool found = false;
    const SaveRecord& record = VSaveMgr::GetInstance()->GetRecord(0x51, &found);
    ASSERT_TRUE(found);
    const EZNode& saved = record.node.FindChild(0, Id("Data"));
    // Checked before the loop, so a record saved without its data fails here and not as a missing
    // Mood.
    ASSERT_FALSE(saved.IsNull());
    bool savedMood = false;
    for (const EZNode& datum : saved.GetChildren())
    {
        if (datum.GetValue(Id("Name")).EqualsNoCase("Mood"))
        {
            savedMood = true;
            EXPECT_EQ(Str(datum.GetValue(Id("Value"))), "5");
        }
    }
    EXPECT_TRUE(savedMood);
    // One cue for each step in order: the command starts the dialog, Enter leaves the first page,
    // Down moves the selection, Enter takes the option and the last Enter ends it.
    const std::vector<int32_t> expected{kDialogCueStart, kDialogCueAdvance, kDialogCueDown, kDialogCueAdvance,
                                        kDialogCueEnd};
    std::vector<int32_t> moments;
    for (int32_t cue : game->cues)
    {
        // Typing and completion cues are left out, so the comparison covers the steps of the
        // dialog and not the pace of its text.
        if (cue != kDialogCueTyping && cue != kDialogCueComplete)
        {
            moments.push_back(cue);
        }
    }
    EXPECT_EQ(moments, expected);
}
