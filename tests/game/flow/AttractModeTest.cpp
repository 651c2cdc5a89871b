// Attract mode through the sequence manager's frame pass: which names it
// takes, its fades and prompt blink, a fresh playback at its start, and the
// playback stopped at every end.
#include "FlowTestSupport.h"

#include "foundation/VCoreApp.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/AttractModeSequence.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <string>

using namespace flowtest;

namespace
{
// Drives the sequence manager by hand and watches three things: the input recorder's state, the
// menu manager's queue for a title menu, and the world log for spawned rooms.
class AttractModeTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // A plain menu stands in for the title menu, so its push can be seen in the queue without
        // the game's real menu.
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
    }
    void TearDown() override
    {
        // The menu manager and the recorder are process-wide, so they go here, or a queued push or
        // a playing state would carry over into the next test.
        VMenuMgr::DestroyInstance();
        VInputRecorder::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    // Null once the sequence has ended or was refused. The cast is unchecked and relies on the
    // name belonging to this one type.
    AttractModeSequence* Attract()
    {
        return static_cast<AttractModeSequence*>(Sequences().Find(Id(AttractModeSequence::kName)));
    }
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    // A menu manager that does not exist counts as no title queued. Any push in the queue counts,
    // whichever menu it carries.
    static bool TitleQueued()
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr && std::any_of(menus->opQueue.begin(), menus->opQueue.end(),
                                               [](const VMenuMgr::MenuOp& op)
                                               { return op.kind == VMenuMgr::MenuOp::kPush; });
    }
    int Spawns() const
    {
        return static_cast<int>(std::count(WorldLog().begin(), WorldLog().end(), std::string("spawn room")));
    }
    static VInputRecorder& Recorder() { return *VInputRecorder::GetInstance(); }
};
} // namespace

TEST_F(AttractModeTest, OnlyAPlainShortNameNamesItsFiles)
{
    // The limit is 32 characters: 26 letters and 6 digits pass, one digit more fails. Separators,
    // dots, colons, spaces and bytes outside ASCII fail too, so a name cannot lead out of its
    // folder.
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {{"SHIP_attr_fennel1", true},
                 {"a", true},
                 {"A-b_9", true},
                 {"abcdefghijklmnopqrstuvwxyz012345", true},   // 32
                 {"abcdefghijklmnopqrstuvwxyz0123456", false}, // 33
                 {"", false},
                 {"../saves", false},
                 {"..\\saves", false},
                 {"a/b", false},
                 {"a b", false},
                 {"name.vir", false},
                 {"C:x", false},
                 {"\xc3\xa9t\xc3\xa9", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(AttractModeSequence::IsValidName(VString(c.name)), c.valid) << c.name;
    }
}

TEST_F(AttractModeTest, ABadNameNeverRunsAndLeavesThePlaybackAlone)
{
    // The recorder starts out recording, so a refused name that still stopped or started a
    // playback would show as a changed state.
    Recorder().state = VInputRecorder::kRecording;
    Sequences().Add(new AttractModeSequence(VString("..\\..\\Config\\user")), HashedString(), -1);
    EXPECT_EQ(Attract(), nullptr);
    EXPECT_EQ(Recorder().state, VInputRecorder::kRecording);
    EXPECT_FALSE(TitleQueued());
    EXPECT_EQ(Spawns(), 0);
}

TEST_F(AttractModeTest, ThePromptBlinksAndThePictureFadesAtBothEnds)
{
    const struct
    {
        float e;
        bool visible;
    } blinks[] = {{0.0f, false}, {0.25f, true}, {0.5f, true}, {1.2f, true}, {1.5708f, false}, {1.8f, true}};
    for (const auto& b : blinks)
    {
        EXPECT_EQ(AttractModeSequence::PromptVisible(b.e), b.visible) << b.e;
    }
    // The fade takes 0.65 s, so half of it, 0.325, gives 0.5. A length of -1 means the end is not
    // known yet, and the picture stays clear at 30 s. With a length of 40.65 the closing fade
    // starts at 40.0.
    const struct
    {
        float e;
        float length;
        float fade;
    } fades[] = {{0.0f, -1.0f, 1.0f},   {0.325f, -1.0f, 0.5f},  {0.65f, -1.0f, 0.0f}, {30.0f, -1.0f, 0.0f},
                 {40.0f, 40.65f, 0.0f}, {40.325f, 40.65f, 0.5f}, {40.65f, 40.65f, 1.0f}};
    for (const auto& f : fades)
    {
        EXPECT_NEAR(AttractModeSequence::FadeAt(f.e, f.length), f.fade, 1e-4f) << f.e;
    }
}

TEST_F(AttractModeTest, PlaybackStartsAnewSpawnsAfterTheFadeAndEndsWithTheRecording)
{
    // A playback still running from before is not merely toggled off.
    Recorder().state = VInputRecorder::kPlaying;
    Recorder().moreEvents = true;
    // A countdown already partly run down must go back to the full lead-in, which tells a fresh
    // start from a playback that was left running.
    Recorder().startCountdown = 3;
    Sequences().Add(new AttractModeSequence(VString("SHIP_attr_fennel1")), HashedString(), -1);
    ASSERT_NE(Attract(), nullptr);
    EXPECT_EQ(Recorder().state, VInputRecorder::kPlaying);
    EXPECT_EQ(Recorder().startCountdown, VInputRecorder::kLeadInTicks);
    // At 0.5 s the opening fade of 0.65 s still runs, so no room is spawned; the next frame
    // reaches 0.7 s and spawns it.
    Frame(0.5f);
    EXPECT_EQ(Spawns(), 0);
    Frame(0.2f);
    EXPECT_EQ(Spawns(), 1);
    Frame(39.3f); // 40 s: the recording runs out
    Recorder().moreEvents = false;
    // A frame of no time lets the sequence notice the end of the recording: its duration becomes
    // 40 + 0.65 = 40.65. The frames after it reach 40.6, still inside, and then 40.7, past the
    // end.
    Frame(0.0f);
    ASSERT_NE(Attract(), nullptr);
    EXPECT_NEAR(Attract()->duration, 40.65f, 1e-3f);
    Frame(0.6f);
    EXPECT_NE(Attract(), nullptr);
    Frame(0.1f);
    EXPECT_EQ(Attract(), nullptr);
    EXPECT_EQ(Recorder().state, VInputRecorder::kIdle); // stopped, never restarted
    EXPECT_TRUE(TitleQueued());
    EXPECT_EQ(Spawns(), 1);
}

TEST_F(AttractModeTest, AnInterruptedModeStopsPlaybackButOpensNothing)
{
    Sequences().Add(new AttractModeSequence(VString("SHIP_attr_vs1")), HashedString(), -1);
    Frame(1.0f);
    ASSERT_EQ(Recorder().state, VInputRecorder::kPlaying);
    // Removal from outside stops the playback as a natural end does, but queues no title menu,
    // since whatever interrupted the mode decides what comes next.
    Sequences().Remove(Id(AttractModeSequence::kName));
    EXPECT_EQ(Recorder().state, VInputRecorder::kIdle);
    EXPECT_FALSE(TitleQueued());
}
