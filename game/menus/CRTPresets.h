// CRT presets: named copies of the screen simulation's three configuration
// sections ("CRT", "NTSC", "Lighting") kept as configuration sets.
//
// The packaged presets "Preset1" to "Preset5" are read from "<name>.vps"
// through the stream sources; the user presets "User1" to "User3" live as
// "<name>.ini" in the user's Config folder and are read and written there.
// Values read from either kind of file are held to each variable's slider
// range; a value outside it is clamped and a value that is no number (NaN,
// infinities, text) gives the default, each with a log line naming the key.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

namespace crtpresets
{
// The simulation modes of the settings and tuner menus.
constexpr int32_t kModeCrtOn = 0;
constexpr int32_t kModeCrtOff = 1;
constexpr int32_t kModeHighPerf = 2;

// 2 while HighPerfMode is on, else 0 while CRT.Sim is on, else 1.
int32_t ReadMode();
// Sets CRT.Sim and then HighPerfMode to the mode's values; each variable
// that changes is notified at once.
void ApplyMode(int32_t mode);

// The user preset's file: the user Config folder followed by "<set>.ini";
// empty when the folder cannot be had.
VString UserPresetPath(HashedString set);
} // namespace crtpresets

// The three sections of the source set replace (or are appended to) the
// target's; with resetToDefaults every copied value is its default. Copying
// into the live set (the none id) notifies every copied variable.
void CopyCRTSections(HashedString source, HashedString target, bool resetToDefaults);
// Applies a preset file's text to the set: each value of the three
// sections held to its range as above; no callbacks run.
void ApplyCRTPresetText(HashedString set, const char* text, int32_t size);
// Reads the set's packaged file through the streams, or its user file; a
// user file that cannot be opened is written from the set instead.
void LoadCRTPreset(HashedString set, bool packaged);
// Writes the set to its user preset file; false when not written.
bool SaveCRTPreset(HashedString set);
// The set becomes the defaults; then a user preset without a file gets one
// written, any other preset is read over them.
void PrepareUserCRTPreset(bool packaged, HashedString set);
