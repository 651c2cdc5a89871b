// Timers: countdown, looping, rebasing on load, the script's operations, the
// saved form and the order of delivery.
#include "ComponentTestNodes.h"
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VTimerComponent.h"

#include <algorithm>
#include <cmath>

using namespace entitytest;

namespace
{

using TimerEntry = VTimerComponent::TimerEntry;

// Fixture for tests that use the shipped-style definition in timers.vdd. Tests that need a
// controlled set of timers build a bare VEntity and call Load on its component instead.
class TimerComponentTest : public EntityTest
{
protected:
    // Returns null when the entity cannot be spawned, so callers assert on the result before
    // ticking. The component belongs to the entity; it is not freed by the test.
    VTimerComponent* Spawn()
    {
        VEntity* entity = SpawnEntity<VEntity>(Id("timers.vdd"));
        return entity != nullptr ? entity->GetComponent<VTimerComponent>() : nullptr;
    }
};

// Counts the recorded notes whose whole text equals note, so "alpha" does not also count
// "alpha-again".
int Count(const char* note)
{
    const auto texts = NoteTexts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), std::string(note)));
}

TEST_F(TimerComponentTest, AOneShotTimerDeliversOnceAndStopsWithTheOvershootTakenOff)
{
    VTimerComponent* timers = Spawn();
    ASSERT_NE(timers, nullptr);
    for (int i = 0; i < 7; ++i)
    {
        // The second argument selects the update group. Timers count in group 2, and the later
        // call with 1 | 4 shows that the other groups leave them alone.
        timers->Tick(0.3f, 2);
    }
    EXPECT_EQ(Count("alpha"), 1);
    EXPECT_EQ(Count("alpha-again"), 1);
    // A reference into the component, so the check after the next Tick reads the live entry and
    // not a copy.
    const TimerEntry& alpha = timers->GetTimer(Id("Alpha"));
    EXPECT_FALSE(alpha.Active);
    // Alpha lasts 2 s. Seven steps of 0.3 s overrun it by 0.1 s, and the refill keeps that debt:
    // 2.0 - 0.1 = 1.9. The tolerance covers the rounding of seven float subtractions.
    EXPECT_NEAR(alpha.Remaining, 1.9f, 1e-4f); // 2.1 s counted: 0.1 over
    // The messages run with the entity as context.
    for (const Note& note : Notes())
    {
        if (note.text == "alpha")
        {
            EXPECT_EQ(note.context, timers->GetOwner()->GetHandle());
        }
    }
    // The frame groups count nothing.
    timers->Tick(5.0f, 1 | 4);
    EXPECT_NEAR(alpha.Remaining, 1.9f, 1e-4f);

    TimerEntry& entry = timers->GetTimer(Id("Alpha"));
    // Start only sets Active and goes on from the 1.9 s left over, whereas Restart also refills
    // Remaining to the full Duration.
    entry.Start();
    EXPECT_TRUE(entry.Active);
    EXPECT_NEAR(entry.Remaining, 1.9f, 1e-4f);
    entry.Restart();
    EXPECT_FLOAT_EQ(entry.Remaining, 2.0f);
}

TEST_F(TimerComponentTest, ALoopingTimerSteppedPastSeveralPeriodsDeliversOnce)
{
    VTimerComponent* timers = Spawn();
    ASSERT_NE(timers, nullptr);
    timers->Tick(0.35f, 2);
    EXPECT_EQ(Count("spin"), 1);
    const TimerEntry& spin = timers->GetTimer(Id("Spin"));
    EXPECT_TRUE(spin.Active);
    // Remaining holds what is left of the period in progress, not a fresh full period, so the loop
    // keeps its rhythm although the periods passed in one step share a single delivery.
    EXPECT_NEAR(spin.Remaining, 0.05f, 1e-5f);
}

TEST_F(TimerComponentTest, ATinyDurationCountsItsPeriodsWithoutLooping)
{
    const struct
    {
        float duration;
        // With 1e-30 against a step of 1 s, taking off one period at a time would not even change
        // the float, so such a loop would not end. The last pair lands on a period boundary, where
        // a full period has to remain and not zero.
        float dt;
    } cases[] = {{1e-30f, 1.0f}, {1e-7f, 1000.0f}, {0.1f, 0.2f}};
    for (const auto& c : cases)
    {
        TimerEntry t;
        t.Duration = c.duration;
        t.Remaining = c.duration;
        t.Looping = true;
        t.Active = true;
        EXPECT_TRUE(t.Advance(c.dt)) << c.duration;
        // After a looping timer wraps, Remaining lies above 0 and at most at Duration. Zero would
        // mean a timer that has already run out again.
        EXPECT_GT(t.Remaining, 0.0f) << c.duration;
        EXPECT_LE(t.Remaining, c.duration) << c.duration;
        EXPECT_TRUE(t.Active);
    }
    // A remaining time that is no number runs out once, then counts again.
    TimerEntry t;
    t.Duration = 1.0f;
    t.Remaining = std::nanf("");
    t.Active = true;
    // Comparisons with NaN are false, so a plain "Remaining > 0" style of test decides this case
    // by how it is phrased. The expected result is one expiry and a refill to Duration, and as the
    // timer does not loop it stops.
    EXPECT_TRUE(t.Advance(0.1f));
    EXPECT_FLOAT_EQ(t.Remaining, 1.0f);
    EXPECT_FALSE(t.Active);
}

TEST_F(TimerComponentTest, ADurationReadWhileRunningKeepsTheTimeSpent)
{
    VEntity entity;
    VTimerComponent* timers = entity.GetOrAddComponent<VTimerComponent>();
    VArray<VString> strings;
    // Loads a definition holding the one timer T. Calling it again on the same component reads a
    // new Duration into the existing entry.
    auto load = [&](const char* duration)
    {
        timers->Load(MakeNode("Timer", {}, {MakeNode("Timer", {{"Name", "T"}, {"Duration", duration}})}),
                     strings, false);
    };
    load("5");
    timers->GetTimer(Id("T")).Remaining = 4.0f;
    load("3");
    // One of 5 seconds was spent, and that second is carried over to the new duration: 3 - (5 - 4)
    // = 2.
    EXPECT_FLOAT_EQ(timers->GetTimer(Id("T")).Remaining, 2.0f);
    EXPECT_FLOAT_EQ(timers->GetTimer(Id("T")).Duration, 3.0f);

    // Two elements in one definition, 5 then 3: a fresh timer ends at 3.
    timers->Load(MakeNode("Timer", {},
                          {MakeNode("Timer", {{"Name", "U"}, {"Duration", "5"}}),
                           MakeNode("Timer", {{"Name", "U"}, {"Duration", "3"}})}),
                 strings, false);
    // Nothing was spent between the two elements, so the second read gives 3 - (5 - 5) = 3.
    EXPECT_FLOAT_EQ(timers->GetTimer(Id("U")).Remaining, 3.0f);
}

TEST_F(TimerComponentTest, OnlyTrueInAnyCaseMakesATimerLoop)
{
    const struct
    {
        const char* text;
        bool looping;
    } cases[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"1", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases)
    {
        // A new entity for each case, since loading into an existing T could let the Looping flag
        // of the previous case show through.
        VEntity entity;
        VTimerComponent* timers = entity.GetOrAddComponent<VTimerComponent>();
        VArray<VString> strings;
        timers->Load(MakeNode("Timer", {}, {MakeNode("Timer", {{"Name", "T"}, {"Looping", c.text}})}),
                     strings, false);
        EXPECT_EQ(timers->GetTimer(Id("T")).Looping, c.looping) << c.text;
    }
}

TEST_F(TimerComponentTest, AScriptOnlyTimerNeverRuns)
{
    VEntity entity;
    VTimerComponent* timers = entity.GetOrAddComponent<VTimerComponent>();
    EXPECT_EQ(timers->FindTimer(Id("Script")), nullptr);
    // FindTimer only looks up, while GetTimer creates the missing entry. The order matters: after
    // this call FindTimer would no longer return null.
    TimerEntry& t = timers->GetTimer(Id("Script"));
    EXPECT_FLOAT_EQ(t.Duration, -1.0f);
    t.Start();
    EXPECT_FLOAT_EQ(t.Remaining, -1.0f);
    EXPECT_TRUE(t.Active);
    // A negative Duration marks a timer without a running time. Advance reports no expiry and
    // leaves Remaining at -1 even though Active is set.
    EXPECT_FALSE(t.Advance(10.0f));
    EXPECT_FLOAT_EQ(t.Remaining, -1.0f);
}

TEST_F(TimerComponentTest, TheScriptOperations)
{
    TimerEntry base;
    base.Duration = 2.0f;
    base.Remaining = 0.5f;
    base.Active = false;
    // Each row starts with 0.5 of 2 s left. Stop and Reset both refill, but Reset keeps Active as
    // it was. Pause is a toggle that leaves the time alone, so a second Pause resumes.
    const struct
    {
        void (TimerEntry::*op)();
        bool startActive;
        float remaining;
        bool active;
    } cases[] = {
        {&TimerEntry::Start, false, 0.5f, true},  {&TimerEntry::Restart, false, 2.0f, true},
        {&TimerEntry::Stop, true, 2.0f, false},   {&TimerEntry::Reset, true, 2.0f, true},
        {&TimerEntry::Reset, false, 2.0f, false}, {&TimerEntry::Pause, true, 0.5f, false},
        {&TimerEntry::Pause, false, 0.5f, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        TimerEntry t = base;
        t.Active = cases[i].startActive;
        (t.*cases[i].op)();
        EXPECT_FLOAT_EQ(t.Remaining, cases[i].remaining) << i;
        EXPECT_EQ(t.Active, cases[i].active) << i;
    }
}

TEST_F(TimerComponentTest, TheSavedStateRestoresRemainingAndActiveOnly)
{
    VTimerComponent* timers = Spawn();
    ASSERT_NE(timers, nullptr);
    timers->Tick(0.5f, 2); // "Zeta" runs out and stops
    // 1.5 differs from the 2 s Duration, so a restored value can be told from one freshly taken
    // from the definition.
    timers->GetTimer(Id("Alpha")).Remaining = 1.5f;
    EZNode saved;
    VArray<VString> strings;
    timers->Save(saved, strings);
    ASSERT_EQ(saved.GetChildCount(), 3u);
    for (const EZNode& child : saved.GetChildren())
    {
        EXPECT_EQ(child.GetName(), Id("Timer"));
        // The three values are Name, Remaining and Active. Duration, Looping and the messages are
        // left out and come back from the definition.
        EXPECT_EQ(child.GetValues().GetCount(), 3);
        if (child.GetValue(Id("Name")) == "Alpha")
        {
            EXPECT_EQ(child.GetValue(Id("Remaining")), "1.500000");
            EXPECT_EQ(child.GetValue(Id("Active")), "true");
        }
        if (child.GetValue(Id("Name")) == "Zeta")
        {
            EXPECT_EQ(child.GetValue(Id("Active")), "false");
        }
    }
    // The node saved above is only inspected and is not passed on. The entity has to go before the
    // second Spawn, which then picks up the stored state.
    DestroyEntity(timers->GetOwner());

    timers = Spawn(); // restored from the record of GUID 0x52
    ASSERT_NE(timers, nullptr);
    const TimerEntry& alpha = timers->GetTimer(Id("Alpha"));
    EXPECT_FLOAT_EQ(alpha.Remaining, 1.5f);
    EXPECT_FLOAT_EQ(alpha.Duration, 2.0f);
    EXPECT_TRUE(alpha.Active);
    // The elapsed messages are not part of the saved values, so finding both shows that the
    // definition was loaded as well as the record.
    EXPECT_EQ(alpha.OnElapsed.GetChildCount(), 2u);
    EXPECT_FALSE(timers->GetTimer(Id("Zeta")).Active);
    EXPECT_TRUE(timers->GetTimer(Id("Spin")).Looping);
}

TEST_F(TimerComponentTest, TimersRunningOutTogetherDeliverInIdOrder)
{
    VEntity entity;
    VTimerComponent* timers = entity.GetOrAddComponent<VTimerComponent>();
    VArray<VString> strings;
    const char* names[] = {"Pear", "Apple", "Quince", "Fig"};
    EZNode definition = MakeNode("Timer", {});
    for (const char* name : names)
    {
        EZNode message = MakeNode("Action", {{"Text", (std::string("note ") + name).c_str()}});
        definition.AddChild(MakeNode("Timer", {{"Name", name}, {"Duration", "1"}, {"Active", "true"}},
                                     {MakeNode("OnElapsed", {}, {message})}));
    }
    timers->Load(definition, strings, false);
    // The step equals the Duration exactly; reaching zero already counts as running out, so all
    // four expire in this one call.
    timers->Tick(1.0f, 2);
    std::vector<std::string> expected(std::begin(names), std::end(names));
    // Sorted by the numeric id, which need not follow the alphabet or the order in which the
    // timers were added.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b)
              { return Id(a.c_str()).GetId() < Id(b.c_str()).GetId(); });
    EXPECT_EQ(NoteTexts(), expected);
}

TEST_F(TimerComponentTest, ATimerWithoutANameIsIgnored)
{
    VTimerComponent* timers = Spawn();
    ASSERT_NE(timers, nullptr);
    // GetTimers is read without a prior GetTimer call, which could add an entry and spoil the
    // count.
    EXPECT_EQ(timers->GetTimers().GetCount(), 3);
}

} // namespace
