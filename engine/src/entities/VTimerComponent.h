// VTimerComponent ("Timer"): named countdown timers of one entity, defined in
// data, that deliver their "OnElapsed" messages when they run out.
//
// Timers count in the fixed step only, in ascending order of their name ids.
// A timer exists from the first GetTimer of its name (definition, saved state
// or script) until the component goes. A "Duration" read while the timer runs
// keeps the time already spent in the period. The saved state is each
// timer's "Name", "Remaining" and "Active"; duration, looping and messages
// always come from the definition. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VMap.h"
#include "foundation/VTickable.h"

class VTimerComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VTimerComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;

    struct TimerEntry
    {
        // Its children are the messages delivered when the timer runs out.
        EZNode OnElapsed;
        // Seconds per period; a timer whose duration is not above 0 never counts.
        float Duration = -1.0f;
        bool Looping = false;
        // Seconds left in the period; negative: never started.
        float Remaining = -1.0f;
        bool Active = false;

        // Counts dt off an active timer; true when it ran out in this call
        // (once, however many periods passed). A one-shot timer ends inactive
        // with the overshoot taken off its next period; a looping one carries
        // it into the next period.
        bool Advance(float dt);

        // The script's operations.
        // Resumes where it stopped; a timer never started begins a full period.
        void Start();
        void Restart();
        // Back to a full period, inactive.
        void Stop();
        // Back to a full period, activity unchanged.
        void Reset();
        // Toggles the activity.
        void Pause();
    };

    VTimerComponent();
    ~VTimerComponent() override;

    // The timer of the name, created inactive with no duration when absent.
    // The reference stays valid while the component lives.
    TimerEntry& GetTimer(HashedString name);
    // The timer of the name, or null; never creates one.
    const TimerEntry* FindTimer(HashedString name) const;
    const VMap<HashedString, TimerEntry>& GetTimers() const { return Timers; }

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // Fixed step (group bit 2) only: advances every timer and delivers the
    // messages of those that ran out, context = the owner entity.
    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

private:
    VMap<HashedString, TimerEntry> Timers;
};
