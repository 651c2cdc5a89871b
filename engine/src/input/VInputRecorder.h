// VInputRecorder: records the values of the gameplay input actions tick by
// tick and plays them back in place of the devices.
//
// It works on action values of the fixed-step groups (the engine's per-frame
// groups "General", "Utility", "Menus" and "VisOnly" are left out), and ticks
// in the fixed-step group after the action manager's fixed pass, so playback
// overwrites what the devices produced while each action's previous value is
// the tick before's: edge queries see the recorded presses. While it records
// or plays the run loop steps the game at its fixed step; playback starts
// after a lead-in of 60 zero-length ticks. Nothing counts while the game is
// modal (a menu or the console).
//
// A recording ".vir" is ".vir", u16 major 1, u16 minor 1, the fixed step (f32,
// from 1.1), the event count and the events (entry, tick, value), little
// endian. Entries are the recorded actions in group and action order, so a
// recording fits only the same groups and actions. Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "foundation/VTickable.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VInputRecorder : public VTickable
{
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRecording = 1;
    static constexpr int32_t kPlaying = 2;
    static constexpr int32_t kLeadInTicks = 60;

    struct Entry
    {
        int32_t group = -1;
        int32_t action = -1;
        float delta = 0.0f;
        float value = 0.0f;
        int32_t cursor = 0; // the next event to look at
    };

    struct Event
    {
        uint32_t entry = 0;
        float value = 0.0f;
        uint32_t tick = 0;
    };

    // The recorder, created on first use and ticking in the fixed-step and
    // frame groups; null while the program is exiting and none exists.
    static VInputRecorder* GetInstance();
    static VInputRecorder* GetExisting();
    static void DestroyInstance();

    // Stops what runs; starting a recording drops the events held.
    void ToggleRecording();
    // Starts playback of the events held after the lead-in, or stops it.
    void TogglePlayback();
    // Back to idle; the events stay so a finished recording can be saved.
    void Stop();
    // Idle with no entries, no events and no fixed step.
    void Reset();
    // One entry per action of every group but the engine's per-frame ones.
    void CollectRecordedActions();

    // Writes the recording beside the old file and swaps it in. False (the
    // old file whole) when it cannot be written.
    bool Save(const char* path) const;
    // A missing file changes nothing (false). A damaged one is refused whole
    // and reported, nothing changed (false).
    bool LoadFromFile(const char* path);
    // Through the stream sources: -1 when none holds the name, 1 for a
    // damaged recording (nothing changed), 0 when loaded.
    int32_t LoadFromStream(const char* name);
    // The recording in bytes; false (nothing changed) when damaged.
    bool ReadRecording(const uint8_t* data, std::size_t size);
    std::string WriteRecording() const;

    // A recording's name from outside is used only when it is plain
    // (letters, digits, "_" and "-"), so no path can leave the attract
    // folder: out is then "TEMP_Attract\attr_<name>.vir".
    static bool IsPlainName(const char* name);
    static bool MakeAttractPath(const char* name, VString& out);

    void Tick(float dt, uint8_t passMask) override;
    void PostTick(float dt, uint8_t passMask) override;

    bool IsActive() const { return state == kRecording || state == kPlaying; }

    int32_t state = kIdle;
    int32_t tickCounter = 0;
    VArray<Entry> entries;
    VArray<Event> events;
    int32_t startCountdown = 0; // lead-in ticks before playback starts
    float step = 0.0f;          // the fixed step, seconds
    bool moreEvents = false;

    VInputRecorder(const VInputRecorder&) = delete;
    VInputRecorder& operator=(const VInputRecorder&) = delete;

private:
    VInputRecorder() = default;
    ~VInputRecorder() override;

    bool ApplyBytes(const uint8_t* data, std::size_t size);
};
