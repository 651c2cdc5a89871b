// Square-wave tunes: the notes of a music-macro text.
//
// The text: digits set the default length L (1 whole, 2 half, 4 quarter...);
// A..G are notes (then "#" or "b", digits setting the octave from this note
// on, "." for one and a half times the length); R a rest; O<n> the octave,
// T<n> the tempo in quarter notes per minute, P<n> the sounding percentage of
// each note; "<" and ">" shift the octave down and up. Anything else is
// skipped. Lengths and tempos of 0 are refused (the item is skipped), since
// they would make a note that never ends.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>

struct VSpeakerNote
{
    int32_t noteIndex = -1; // 0..107 (C0..B8), -1 for a rest
    float duration = 0.0f;  // seconds
    float hold = 1.0f;      // sounding fraction of the duration
};

struct VSpeakerTune
{
    VArray<VSpeakerNote> notes;
    bool loop = false;
    int32_t key = 0; // priority: the higher key wins where tunes overlap
};

// Empties the tune's notes and parses the text into them.
void ParseSpeakerTune(const char* text, VSpeakerTune& out);
