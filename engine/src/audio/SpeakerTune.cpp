// The music-macro text parser.
#include "audio/SpeakerTune.h"

#include <algorithm>

namespace
{

// Turns a tune text into a list of notes in one forward pass. Length, octave, tempo, percentage
// and shift live in locals, and each note takes what they hold at that point, so a later setting
// leaves earlier notes as they are. Numbers go through ReadNumber, which moves the parser's own
// text pointer past the digits.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits at p (moving it); false when there are none. Large numbers saturate.
bool ReadNumber(const char*& p, int32_t& out)
{
    if (!IsDigit(*p))
    {
        return false;
    }
    int64_t value = 0;
    while (IsDigit(*p))
    {
        value = std::min<int64_t>(value * 10 + (*p - '0'), 1000000);
        ++p;
    }
    out = static_cast<int32_t>(value);
    return true;
}

int32_t Semitone(char c)
{
    // Counted from C, so A and B sit at the top of the octave: A is 9. The caller must pass A to
    // G, as nothing here checks the index.
    static const int32_t table[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    return table[c - 'A'];
}

} // namespace

void ParseSpeakerTune(const char* text, VSpeakerTune& out)
{
    out.notes.RemoveAll();
    if (text == nullptr)
    {
        return;
    }
    int32_t length = 4;
    int32_t octave = 4;
    int32_t tempo = 120;
    int32_t percent = 100;
    int32_t shift = 0;
    const char* p = text;
    while (*p != 0)
    {
        const char c = *p;
        int32_t number = 0;
        if (IsDigit(c))
        {
            ReadNumber(p, number);
            if (number > 0)
            {
                length = number;
            }
            continue;
        }
        ++p;
        if ((c >= 'A' && c <= 'G') || c == 'R')
        {
            VSpeakerNote note;
            // At tempo 120 and length 4 this is 240 / 120 / 4 = 0.5 seconds. Neither divisor can
            // be 0, since zeros are refused where they are read.
            note.duration = static_cast<float>(240.0 / tempo / length);
            if (c == 'R')
            {
                note.noteIndex = -1;
            }
            else
            {
                int32_t semitone = Semitone(c);
                if (*p == '#')
                {
                    ++semitone;
                    ++p;
                }
                else if (*p == 'b')
                {
                    --semitone;
                    ++p;
                }
                if (ReadNumber(p, number))
                {
                    octave = number;
                }
                // The dot is not consumed; the next turn of the loop skips it as an unknown
                // character.
                if (*p == '.')
                {
                    note.duration *= 1.5f;
                }
                // A4 is 9 + 4 * 12 = 57, and Cb4 gives 47, the same as B3. Cb0 would be -1, the
                // mark of a rest, so the clamp lifts it to 0.
                const int64_t index = static_cast<int64_t>(semitone) + (static_cast<int64_t>(octave) + shift) * 12;
                note.noteIndex = static_cast<int32_t>(std::clamp<int64_t>(index, 0, 107));
            }
            note.hold = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
            out.notes.Add(note);
        }
        else if (c == 'O' || c == 'T' || c == 'P')
        {
            if (ReadNumber(p, number))
            {
                if (c == 'O')
                {
                    octave = number;
                }
                else if (c == 'T' && number > 0)
                {
                    tempo = number;
                }
                else if (c == 'P')
                {
                    percent = number;
                }
            }
        }
        else if (c == '<')
        {
            shift = std::max(shift - 1, -1000);
        }
        else if (c == '>')
        {
            shift = std::min(shift + 1, 1000);
        }
    }
}
