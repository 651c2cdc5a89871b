// VTimerComponent: timers, their definition and saved forms and the tick.
#include "entities/VTimerComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"

#include <cmath>
#include <cstdio>

namespace
{
// Counts named timers down and delivers a timer's "OnElapsed" messages when it runs out. Load
// reads the definition and the saved form alike, changing only the values a child holds. Save
// writes just name, remaining time and running state, so duration, looping and messages have to
// come from the definition again. Tick lets Advance settle a timer's next period first and
// delivers the messages afterwards, so script sees, and may change, the settled state.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

bool VTimerComponent::TimerEntry::Advance(float dt)
{
    // Written as a negated comparison so that a duration that is no number is turned away together
    // with 0 and negative ones.
    if (!Active || !(Duration > 0.0f))
    {
        return false;
    }
    Remaining -= dt;
    if (Remaining > 0.0f)
    {
        return false;
    }
    // A one-shot timer stops here and a looping one runs on; being set before delivery, it leaves
    // the last word to messages that start or stop the timer.
    Active = Looping;
    // The periods that passed are counted arithmetically: adding a tiny
    // duration one period at a time might never get above 0.
    float next = Remaining + Duration;
    // The overshoot counts towards the next period: with duration 1, a remaining time of -0.25
    // becomes 0.75. At -2.5 the sum is still -1.5, so fmod gives -0.5 and the result is 0.5. The
    // periods passed over elapse once together, not one by one.
    if (!(next > 0.0f))
    {
        next = std::fmod(Remaining, Duration) + Duration;
        if (!(next > 0.0f))
        {
            next = Duration; // an exact multiple, or a remaining time that was no number
        }
    }
    // One-shot timers are refilled too, so a later Start can run them again.
    Remaining = next;
    return true;
}

void VTimerComponent::TimerEntry::Start()
{
    // A negative remaining time means the timer has not been filled yet. Any other value is kept,
    // so Start goes on from a pause where Restart begins a full period.
    if (Remaining < 0.0f)
    {
        Remaining = Duration;
    }
    Active = true;
}

void VTimerComponent::TimerEntry::Restart()
{
    Remaining = Duration;
    Active = true;
}

void VTimerComponent::TimerEntry::Stop()
{
    Remaining = Duration;
    Active = false;
}

void VTimerComponent::TimerEntry::Reset()
{
    Remaining = Duration;
}

void VTimerComponent::TimerEntry::Pause()
{
    // A toggle: a second call resumes the timer, and a call on a stopped one sets it running.
    Active = !Active;
}

VTimerComponent::VTimerComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VTimerComponent::~VTimerComponent()
{
    Timers.Clear();
    // Without a manager there is nothing to unregister from; otherwise the mask is the one used at
    // registration.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

VTimerComponent::TimerEntry& VTimerComponent::GetTimer(HashedString name)
{
    // Creates the entry for an unknown name; FindTimer looks without creating.
    return Timers[name];
}

const VTimerComponent::TimerEntry* VTimerComponent::FindTimer(HashedString name) const
{
    const auto* node = Timers.Find(name);
    return node != nullptr ? &node->value : nullptr;
}

void VTimerComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString timer = Name("Timer");
    static const HashedString nameKey = Name("Name");
    static const HashedString duration = Name("Duration");
    static const HashedString looping = Name("Looping");
    static const HashedString onElapsed = Name("OnElapsed");
    static const HashedString remaining = Name("Remaining");
    static const HashedString active = Name("Active");
    for (EZNode::ChildIterator it(timer, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (!child.HasValue(nameKey))
        {
            continue;
        }
        const HashedString id = child.GetValue(nameKey).ToHashedId();
        if (child.HasValue(duration))
        {
            const float d = child.GetValue(duration).ToFloat();
            TimerEntry& t = GetTimer(id);
            // A changed duration keeps the time already elapsed: with duration 10 and 4 remaining,
            // 6 have passed, so a new duration of 15 leaves 9. A new duration of 5 leaves -1, and
            // an active timer then elapses at its next counted tick. An unfilled timer takes the
            // whole new duration. The old duration is needed here, so it is overwritten only
            // afterwards.
            t.Remaining = t.Remaining < 0.0f ? d : d - (t.Duration - t.Remaining);
            t.Duration = d;
        }
        if (child.HasValue(looping))
        {
            GetTimer(id).Looping = child.GetValue(looping).EqualsNoCase("true");
        }
        const EZNode& messages = child.FindChild(0, onElapsed);
        // Without an "OnElapsed" child the earlier messages stay, which lets a saved form keep
        // those of the definition.
        if (!messages.IsNull())
        {
            GetTimer(id).OnElapsed = messages;
        }
        // Read after the duration, so a stored remaining time replaces the one worked out above.
        if (child.HasValue(remaining))
        {
            GetTimer(id).Remaining = child.GetValue(remaining).ToFloat();
        }
        if (child.HasValue(active))
        {
            GetTimer(id).Active = child.GetValue(active).ToBool();
        }
    }
}

HashedString VTimerComponent::GetDataName() const
{
    static const HashedString name = Name("Timer");
    return name;
}

void VTimerComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString timer = Name("Timer");
    for (auto it = Timers.Begin(); it.IsValid(); it.Next())
    {
        EZNode child;
        child.SetName(timer);
        const char* name = it.node->key.GetText();
        // A name id without text is written as an empty name.
        child.SetText(Name("Name"), name != nullptr ? name : "");
        // "%f" of the largest float is 46 characters.
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(it.node->value.Remaining));
        child.SetText(Name("Remaining"), text);
        child.SetText(Name("Active"), it.node->value.Active ? "true" : "false");
        node.AddChild(child);
    }
}

void VTimerComponent::Tick(float dt, uint8_t groupBits)
{
    // Time counts only in calls whose groupBits contain the bit of value 2: 6 passes, 4 and 5 do
    // not.
    if ((groupBits & 2) == 0)
    {
        return;
    }
    // The messages may run script that creates timers or reloads this
    // component, so the walk goes over the names as they were, and stops when
    // the component is gone.
    VArray<HashedString> names;
    for (auto it = Timers.Begin(); it.IsValid(); it.Next())
    {
        names.Add(it.node->key);
    }
    // Taken before any delivery, because afterwards this object may be deleted and could not be
    // asked for its handle.
    const Handle self = GetHandle();
    for (HashedString name : names)
    {
        auto* node = Timers.Find(name);
        // A timer removed by earlier messages is passed over, and one created by them waits for
        // the next tick.
        if (node == nullptr || !node->value.Advance(dt))
        {
            continue;
        }
        // Copied because the messages may reload the component and replace OnElapsed while it is
        // being delivered.
        const EZNode messages = node->value.OnElapsed;
        const Handle context = owner != nullptr ? owner->GetHandle() : Handle();
        DeliverMessages(this, messages, context, Handle());
        if (self.Resolve() == nullptr)
        {
            return;
        }
    }
}
