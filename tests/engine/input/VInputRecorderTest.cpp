// The input recorder: events of a recording, playback after the lead-in, the
// pause while modal, ".vir" files old and new, damaged ones and plain names.
#include "ActionTestSupport.h"

#include "foundation/VTickMgr.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace inputtest;

namespace
{
// Adds a fixed set of actions and a fresh tick manager to the action fixture, so that recorder
// entries and ticks have known numbers.
class RecorderTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // A tick manager left by an earlier test could still hold its registrations, so it is
        // dropped before the recorder is fetched.
        VTickMgr::DestroyInstance();
        // The first group holds more than five actions: each must replay into itself.
        mgr->AddGroup(Id("Gameplay"), true, true, false, false);
        // Keys count up from 16 in the order of the list, so CrouchOnly gets key 20 and Jump gets
        // 21. The same order gives the recorder's entry numbers, 4 and 5.
        int32_t key = 16;
        for (const char* a : {"MoveLeft", "MoveRight", "Enter", "JumpDown", "CrouchOnly", "Jump"})
        {
            mgr->AddAction(Id("Gameplay"), Id(a), false);
            mgr->BindInput(Id("Gameplay"), Id(a), BindingDesc::Button(ButtonInput::Keyboard, key++));
        }
        // This group is outside the recording: the entry count checked after a save and load stays
        // at the six Gameplay actions.
        mgr->AddGroup(Id("Menus"), false, false, true, false);
        mgr->AddAction(Id("Menus"), Id("Accept"), false);
        recorder = VInputRecorder::GetInstance();
    }
    void TearDown() override
    {
        ActionTest::TearDown();
        VTickMgr::DestroyInstance();
    }
    // One fixed step as the run loop makes it: actions, then the tick group.
    void Step()
    {
        // No time passes in either call, so the lead-in and the tick counter have to count steps
        // and not seconds.
        mgr->Update(0.0f, 0.0f, 2);
        VTickMgr::GetInstance()->RunPass(0.0f, 2);
    }
    // Presses CrouchOnly (key 20) for ten ticks of a twenty-tick recording.
    void RecordCrouch()
    {
        // The same call starts and stops. The key is down for i = 5 to 14, and since changes alone
        // are recorded, this gives one event at tick 5 and one at tick 15.
        recorder->ToggleRecording();
        for (int32_t i = 0; i < 20; ++i)
        {
            Frame();
            SetKey(20, i >= 5 && i < 15);
            Step();
        }
        recorder->ToggleRecording();
    }

    VInputRecorder* recorder = nullptr;
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk; text mode could translate line ends and
    // falsify the size.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST_F(RecorderTest, ATenTickPressGivesTwoEventsAndReplaysIntoItsOwnAction)
{
    // Starting a recording has to empty the list, or this event would make the count three.
    recorder->events.Add(VInputRecorder::Event{9, 1.0f, 0}); // an older recording's
    RecordCrouch();
    ASSERT_EQ(recorder->events.count, 2u);
    EXPECT_EQ(recorder->events[0].entry, 4u);
    EXPECT_EQ(recorder->events[0].tick, 5u);
    EXPECT_FLOAT_EQ(recorder->events[0].value, 1.0f);
    EXPECT_EQ(recorder->events[1].tick, 15u);
    EXPECT_FLOAT_EQ(recorder->events[1].value, 0.0f);
    EXPECT_EQ(recorder->state, VInputRecorder::kIdle);

    recorder->TogglePlayback();
    EXPECT_EQ(recorder->startCountdown, 60);
    // The lead-in takes sixty steps, during which the tick counter must stay at 0. Otherwise the
    // events would come too early.
    for (int32_t i = 0; i < 60; ++i)
    {
        Frame();
        Step();
        EXPECT_EQ(recorder->tickCounter, 0);
    }
    std::vector<int32_t> pressed, released, jump;
    // Key 20 was left released by the recording, so a press seen here comes from playback. Jump is
    // the neighbouring entry and would react if events were applied to the wrong action.
    for (int32_t i = 0; i < 20; ++i)
    {
        Frame();
        Step();
        if (mgr->IsPressed(Id("Gameplay"), Id("CrouchOnly"), 0.5f))
        {
            pressed.push_back(i);
        }
        if (mgr->IsReleased(Id("Gameplay"), Id("CrouchOnly"), 0.5f))
        {
            released.push_back(i);
        }
        if (mgr->IsHeld(Id("Gameplay"), Id("Jump"), 0.5f))
        {
            jump.push_back(i);
        }
    }
    EXPECT_EQ(pressed, std::vector<int32_t>{5});
    EXPECT_EQ(released, std::vector<int32_t>{15}); // the last event is applied
    EXPECT_TRUE(jump.empty());
    EXPECT_FALSE(recorder->moreEvents);
}

TEST_F(RecorderTest, ModalInterfacePausesTheCountAndPlaybackResumes)
{
    RecordCrouch();
    recorder->TogglePlayback();
    // Skips the lead-in so that the next step already plays tick 0.
    recorder->startCountdown = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        Step();
    }
    // Ten steps pass while the interface is modal and the counter stays at 3. The three steps
    // after it play ticks 3, 4 and 5, so the press recorded at tick 5 arrives in the last of them
    // and the counter ends at 6.
    app.modal = true;
    for (int32_t i = 0; i < 10; ++i)
    {
        Step();
    }
    EXPECT_EQ(recorder->tickCounter, 3);
    app.modal = false;
    Step();
    Step();
    Step();
    EXPECT_TRUE(mgr->IsPressed(Id("Gameplay"), Id("CrouchOnly"), 0.5f) ||
                mgr->IsHeld(Id("Gameplay"), Id("CrouchOnly"), 0.5f));
    EXPECT_EQ(recorder->tickCounter, 6);
}

TEST_F(RecorderTest, SaveAndLoadRoundTripAndAVersionOneFileHasNoStep)
{
    platformtest::TempFolder folder;
    // The step is written into the file, so it gets a value that differs from the 0 expected for
    // the older version below.
    recorder->step = 0.02f;
    RecordCrouch();
    const std::string path = EngineForm(folder.Path("attr_x.vir"));
    ASSERT_TRUE(recorder->Save(path.c_str()));
    const std::string bytes = ReadFile(folder.Path("attr_x.vir"));
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first. After the four-byte mark come the major and minor version, 1 and 1, as 16-bit numbers
    // with the low byte first.
    EXPECT_EQ(bytes.substr(0, 8), std::string(".vir\x01\x00\x01\x00", 8));
    // The 16 bytes are mark, version, step and event count, four each. An event takes 12: entry,
    // tick and value.
    EXPECT_EQ(bytes.size(), 16u + 2 * 12u);

    // Clears the recorder first, so that the values checked below can only come from the file.
    recorder->Reset();
    ASSERT_TRUE(recorder->LoadFromFile(path.c_str()));
    EXPECT_FLOAT_EQ(recorder->step, 0.02f);
    ASSERT_EQ(recorder->events.count, 2u);
    EXPECT_EQ(recorder->events[1].tick, 15u);
    EXPECT_EQ(recorder->entries.count, 6u); // the per-frame group is not recorded

    // Version 1.0: no step field; plays at step 0.
    std::string v10(".vir\x01\x00\x00\x00", 8);
    v10 += std::string("\x01\x00\x00\x00", 4);                                 // one event
    v10 += std::string("\x04\x00\x00\x00\x02\x00\x00\x00\x00\x00\x80\x3f", 12); // entry 4, tick 2, 1.0
    ASSERT_TRUE(recorder->ReadRecording(reinterpret_cast<const uint8_t*>(v10.data()), v10.size()));
    // The step was 0.02 from the previous load. Reading a file without the field must set it to 0
    // and not leave the old one.
    EXPECT_FLOAT_EQ(recorder->step, 0.0f);
    ASSERT_EQ(recorder->events.count, 1u);
    EXPECT_EQ(recorder->events[0].tick, 2u);
    EXPECT_FLOAT_EQ(recorder->events[0].value, 1.0f);

    // A missing file is reported and the recording in memory stays, here the single event of the
    // older version.
    EXPECT_FALSE(recorder->LoadFromFile(EngineForm(folder.Path("missing.vir")).c_str()));
    EXPECT_EQ(recorder->events.count, 1u);
    EXPECT_EQ(recorder->LoadFromStream("no_such_recording.vir"), -1);
}

TEST_F(RecorderTest, DamagedRecordingsAreRefusedAndChangeNothing)
{
    RecordCrouch();
    const std::string good = recorder->WriteRecording();
    // Tries each shorter length, from 0 to 39 of the 40 bytes. A cut at 28 ends cleanly after the
    // first event but must still fail, because the count promises two.
    for (size_t n = 0; n < good.size(); ++n)
    {
        EXPECT_FALSE(recorder->ReadRecording(reinterpret_cast<const uint8_t*>(good.data()), n)) << n;
    }
    // Builds a complete file with no events, so the step is the one thing that can get it refused.
    auto withStep = [](float step) {
        std::string s(".vir\x01\x00\x01\x00", 8);
        char b[4];
        std::memcpy(b, &step, 4);
        s.append(b, 4);
        s.append("\0\0\0\0", 4);
        return s;
    };
    // The first case announces 0xffffffff events with no data behind them, so the count has to be
    // checked against the bytes that are left. The others carry a negative, infinite or undefined
    // step.
    const std::string cases[] = {
        std::string(".vir\x01\x00\x01\x00\x00\x00\x00\x00\xff\xff\xff\xff", 16), // absurd count
        withStep(-1.0f),
        withStep(std::numeric_limits<float>::infinity()),
        withStep(std::numeric_limits<float>::quiet_NaN()),
    };
    for (const std::string& c : cases)
    {
        EXPECT_FALSE(recorder->ReadRecording(reinterpret_cast<const uint8_t*>(c.data()), c.size()));
    }
    EXPECT_EQ(recorder->events.count, 2u);
    // Writing again and comparing the bytes covers the step as well as the events, so a refused
    // file cannot have changed part of the recording.
    EXPECT_EQ(recorder->WriteRecording(), good);
}

TEST(RecordingNames, OnlyPlainNamesMakeAPath)
{
    // Letters, digits, underscore and hyphen pass. Dots, slashes, colons, spaces and bytes outside
    // ASCII are refused, so a name can neither leave the folder nor bring its own extension.
    const struct
    {
        const char* name;
        bool plain;
    } rows[] = {
        {"level1", true},     {"Boss_Fight-2", true}, {"", false},         {"..", false},
        {"..\\Config", false}, {"a/b", false},         {"c:evil", false},   {"name.vir", false},
        {"sp ace", false},    {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto& r : rows)
    {
        VString path;
        EXPECT_EQ(VInputRecorder::MakeAttractPath(r.name, path), r.plain) << r.name;
        if (r.plain)
        {
            EXPECT_EQ(std::string(path.GetText()), std::string("TEMP_Attract\\attr_") + r.name + ".vir");
        }
    }
    VString path;
    // A null name is refused in the same way as an empty one.
    EXPECT_FALSE(VInputRecorder::MakeAttractPath(nullptr, path));
}
