// The input recorder: states, the per-tick record and playback, ".vir" files.
#include "input/VInputRecorder.h"

#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "platform/Files.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// Samples input action values on fixed passes and keeps each change as an event of entry index,
// tick and value; playback turns those events back into held values and writes them into the same
// actions. The entry index is the link between the two: CollectRecordedActions numbers the
// actions, and events, files and playback all rely on that numbering. Toggling sets the state,
// Tick does the work for that state, and PostTick runs down the lead-in. Save and the two load
// functions share one byte layout through WriteRecording and ReadRecording.
VInputRecorder* gRecorder = nullptr;
// Bits of the pass mask, so they are combined with "|" to register for both passes; Tick and
// PostTick act only when the fixed bit is set.
constexpr uint8_t kFixedGroup = 2;
constexpr uint8_t kFrameGroup = 4;
constexpr int32_t kOrder = -10000;

void Report(const char* text)
{
    if (VCoreApp* app = VCoreApp::GetInstance(); app != nullptr && app->DoLogging())
    {
        VLog::Log(text);
    }
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02
// 00 00 gives 513. The caller must have checked that four bytes are there.
uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

float GetF32(const uint8_t* p)
{
    const uint32_t bits = GetU32(p);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsPerFrameEngineGroup(HashedString id)
{
    static const HashedString general = HashedString::FromText("General");
    static const HashedString utility = HashedString::FromText("Utility");
    static const HashedString menus = HashedString::FromText("Menus");
    static const HashedString visOnly = HashedString::FromText("VisOnly");
    return id == general || id == utility || id == menus || id == visOnly;
}

// Entries hold indices, not pointers, and are resolved again on every use. An index that no longer
// fits yields null, and the callers skip that action.
VInputAction* EntryAction(const VInputRecorder::Entry& e)
{
    const VInputActionMgr* actions = VInputActionMgr::GetExisting();
    const VInputGroup* g = actions != nullptr && e.group >= 0 ? actions->GetGroup(static_cast<uint32_t>(e.group))
                                                              : nullptr;
    if (g == nullptr || e.action < 0 || static_cast<uint32_t>(e.action) >= g->actions.count)
    {
        return nullptr;
    }
    return g->actions[static_cast<uint32_t>(e.action)];
}
} // namespace

VInputRecorder* VInputRecorder::GetInstance()
{
    if (gRecorder == nullptr && !VCoreApp::IsExiting())
    {
        gRecorder = new (std::nothrow) VInputRecorder();
        if (gRecorder != nullptr)
        {
            gRecorder->order = kOrder;
            if (VTickMgr* ticks = VTickMgr::GetInstance())
            {
                ticks->CreateTickable(gRecorder, kFixedGroup | kFrameGroup);
            }
        }
    }
    return gRecorder;
}

VInputRecorder* VInputRecorder::GetExisting()
{
    return gRecorder;
}

void VInputRecorder::DestroyInstance()
{
    delete gRecorder;
    gRecorder = nullptr;
}

VInputRecorder::~VInputRecorder()
{
    // GetExisting, so that teardown does not create a tick manager just to unregister from it.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kFixedGroup | kFrameGroup);
    }
}

void VInputRecorder::ToggleRecording()
{
    startCountdown = 0;
    if (state == kRecording)
    {
        Stop();
        return;
    }
    Stop();
    // A new recording must not replay an older one's events after its own.
    events.RemoveAll();
    state = kRecording;
    CollectRecordedActions();
}

void VInputRecorder::TogglePlayback()
{
    startCountdown = kLeadInTicks;
    if (state == kPlaying)
    {
        Stop();
        return;
    }
    Stop();
    // Set again because Stop clears the countdown when it ends a running recording.
    startCountdown = kLeadInTicks;
    // Fresh entries also put every cursor back to 0 and every value to 0, so playback starts from
    // the first event.
    CollectRecordedActions();
    state = kPlaying;
    moreEvents = true;
}

void VInputRecorder::Stop()
{
    // Leaving early is harmless to the tick count: it advances only while recording or playing,
    // and the stop that ended that already zeroed it.
    if (state == kIdle)
    {
        return;
    }
    state = kIdle;
    tickCounter = 0;
    entries.RemoveAll();
    startCountdown = 0;
}

void VInputRecorder::Reset()
{
    state = kIdle;
    tickCounter = 0;
    entries.RemoveAll();
    events.RemoveAll();
    startCountdown = 0;
    step = 0.0f;
}

// Numbers the actions by position in entries. Skipped groups take no numbers, so adding, removing
// or reordering recorded groups or actions shifts the meaning of stored events.
void VInputRecorder::CollectRecordedActions()
{
    entries.RemoveAll();
    const VInputActionMgr* actions = VInputActionMgr::GetExisting();
    if (actions == nullptr)
    {
        return;
    }
    for (uint32_t g = 0; g < actions->GetGroupCount(); ++g)
    {
        const VInputGroup* group = actions->GetGroup(g);
        if (IsPerFrameEngineGroup(group->id))
        {
            continue;
        }
        for (uint32_t a = 0; a < group->actions.count; ++a)
        {
            Entry e;
            e.group = static_cast<int32_t>(g);
            e.action = static_cast<int32_t>(a);
            entries.Add(e);
        }
    }
}

void VInputRecorder::Tick(float, uint8_t passMask)
{
    if ((passMask & kFixedGroup) == 0 || state == kIdle)
    {
        return;
    }
    const VCoreApp* app = VCoreApp::GetStored();
    // Returning before the increment at the end freezes the tick count, so modal time and the
    // lead-in take up no ticks in a recording or its playback.
    if ((app != nullptr && app->IsModalUIActive()) || startCountdown > 0)
    {
        return;
    }
    if (state == kRecording)
    {
        for (uint32_t i = 0; i < entries.count; ++i)
        {
            Entry& e = entries[i];
            const VInputAction* a = EntryAction(e);
            if (a == nullptr)
            {
                continue;
            }
            e.value = a->value;
            e.delta = a->value - a->previousValue;
            // Only changes are stored. Values 0, 1, 1, 0 on ticks 0 to 3 give two events: 1 at
            // tick 1 and 0 at tick 3.
            if (e.delta != 0.0f)
            {
                Event ev;
                ev.entry = i;
                ev.value = e.value;
                ev.tick = static_cast<uint32_t>(tickCounter);
                events.Add(ev);
            }
        }
    }
    else
    {
        bool pending = false;
        for (uint32_t i = 0; i < entries.count; ++i)
        {
            Entry& e = entries[i];
            // The cursor is a position in the shared event list, not in a list per entry. The scan
            // stops at the first later tick, so it relies on events being in ascending tick order,
            // as recording appends them.
            uint32_t k = static_cast<uint32_t>(e.cursor);
            for (; k < events.count && events[k].tick <= static_cast<uint32_t>(tickCounter); ++k)
            {
                if (events[k].entry == i)
                {
                    // The value stays until the entry's next event: with events at ticks 3 and 7,
                    // the one from tick 3 is written on ticks 3 to 6.
                    e.value = events[k].value;
                }
            }
            e.cursor = static_cast<int32_t>(k);
            // Looks ahead for a later event of this entry; one hit for any entry is enough, so the
            // remaining entries skip the search.
            for (; k < events.count && !pending; ++k)
            {
                pending = events[k].entry == i;
            }
        }
        if (!pending)
        {
            moreEvents = false;
        }
        // Every entry is written on every tick, with or without a new event, so the devices cannot
        // show through; an entry before its first event plays 0.
        for (const Entry& e : entries)
        {
            if (VInputAction* a = EntryAction(e))
            {
                a->value = e.value;
            }
        }
    }
    ++tickCounter;
}

// Counts down after Tick has tested the countdown, so a lead-in of 60 holds back 60 fixed passes
// and tick 0 plays on the 61st.
void VInputRecorder::PostTick(float, uint8_t passMask)
{
    if ((passMask & kFixedGroup) != 0 && startCountdown > 0)
    {
        --startCountdown;
    }
}

// The header takes 16 bytes and each event 12, so two events make 40 bytes. The file order is
// entry, tick, value, which differs from the member order of Event; ReadRecording must match it.
std::string VInputRecorder::WriteRecording() const
{
    std::string out(".vir", 4);
    out.push_back(1);
    out.push_back(0);
    out.push_back(1);
    out.push_back(0);
    AppendF32LE(out, step);
    AppendU32LE(out, events.count);
    for (const Event& e : events)
    {
        AppendU32LE(out, e.entry);
        AppendU32LE(out, e.tick);
        AppendF32LE(out, e.value);
    }
    return out;
}

bool VInputRecorder::Save(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    if (!WriteFileReplacing(path, WriteRecording()))
    {
        Report("The input recording could not be written; the old file is kept");
        return false;
    }
    return true;
}

// All checks come before Reset, so a refused recording leaves the current state, entries and
// events as they were. A successful load also ends whatever was running.
bool VInputRecorder::ReadRecording(const uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 8)
    {
        return false;
    }
    const uint32_t major = static_cast<uint32_t>(data[4]) | (static_cast<uint32_t>(data[5]) << 8);
    const uint32_t minor = static_cast<uint32_t>(data[6]) | (static_cast<uint32_t>(data[7]) << 8);
    std::size_t offset = 8;
    float fixedStep = 0.0f;
    // Version 1.0 has no step field: its count sits at offset 8 instead of 12, and the step stays
    // 0.
    if (major > 1 || (major == 1 && minor > 0))
    {
        if (size - offset < 4)
        {
            return false;
        }
        fixedStep = GetF32(data + offset);
        offset += 4;
        // The run loop steps at this length: only a real duration will do.
        if (!std::isfinite(fixedStep) || fixedStep < 0.0f)
        {
            return false;
        }
    }
    if (size - offset < 4)
    {
        return false;
    }
    const uint32_t count = GetU32(data + offset);
    offset += 4;
    // Multiplied in 64 bits because 32 would wrap: a count of 357913942 times 12 would come out as
    // 8 and pass.
    if (static_cast<uint64_t>(count) * 12 > size - offset)
    {
        return false;
    }
    Reset();
    CollectRecordedActions();
    step = fixedStep;
    for (uint32_t i = 0; i < count; ++i, offset += 12)
    {
        Event e;
        e.entry = GetU32(data + offset);
        e.tick = GetU32(data + offset + 4);
        e.value = GetF32(data + offset + 8);
        events.Add(e);
    }
    return true;
}

bool VInputRecorder::LoadFromFile(const char* path)
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    const std::string real = platform::MapPath(path);
    std::vector<uint8_t> bytes;
    if (!platform::FileExists(real) || !platform::ReadWholeFile(real, bytes))
    {
        return false;
    }
    if (!ReadRecording(bytes.data(), bytes.size()))
    {
        Report("The input recording is damaged and was not loaded");
        return false;
    }
    return true;
}

// The buffer from ReadFile belongs to this function and is freed on every path after the call. A
// failed read returns -1, the same as an unknown name.
int32_t VInputRecorder::LoadFromStream(const char* name)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || name == nullptr || streams->FindSource(name, false) < 0)
    {
        return -1;
    }
    char* buffer = nullptr;
    int64_t size = -1;
    if (!streams->ReadFile(name, &buffer, &size, false) || size < 0)
    {
        delete[] buffer;
        return -1;
    }
    const bool ok = ReadRecording(reinterpret_cast<const uint8_t*>(buffer), static_cast<std::size_t>(size));
    delete[] buffer;
    if (!ok)
    {
        Report("The input recording is damaged and was not loaded");
        return 1;
    }
    return 0;
}

bool VInputRecorder::IsPlainName(const char* name)
{
    if (name == nullptr || *name == 0)
    {
        return false;
    }
    for (const char* p = name; *p != 0; ++p)
    {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain)
        {
            return false;
        }
    }
    return true;
}

// On refusal out is left untouched. "lap-2" gives "TEMP_Attract\attr_lap-2.vir", while "a.b" is
// refused for its dot.
bool VInputRecorder::MakeAttractPath(const char* name, VString& out)
{
    if (!IsPlainName(name))
    {
        return false;
    }
    const std::string path = std::string("TEMP_Attract\\attr_") + name + ".vir";
    out = VString(path.c_str());
    return true;
}
