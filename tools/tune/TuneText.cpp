// The tune text compiler.
#include "tune/TuneText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace tune
{
namespace
{

constexpr double kPi = 3.14159265358979323846;

// A pitch swing that channel text picks by number. Delay and period count frames and depth is in
// semitones. The period must be at least 1, because RenderChannel divides by it.
struct Vibrato
{
    int delay = 0;
    double depth = 0.0;
    int period = 1;
};

// The lines of one channel, joined with spaces, and the number of the first of them. The joined
// text keeps no line breaks, so an error found while rendering is reported at firstLine even when
// a later line caused it.
struct Channel
{
    std::string text;
    int firstLine = 0;
};

// Filled from the whole text before a channel is rendered, so a tempo, envelope or vibrato line
// may stand below the notes it affects. The last tempo line holds for the entire tune.
struct Settings
{
    double tempo = 120.0;
    std::map<int, std::vector<int>> envelopes;
    std::map<int, Vibrato> vibratos;
};

// Reads an unsigned number at text[at]; false when none is there.
bool ReadNumber(const std::string& text, size_t& at, int& out)
{
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
    {
        return false;
    }
    long value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
    {
        // The cap stops long digit strings from overflowing: from 1000000 the next step gives at
        // most 10000009, which fits a 32-bit long. The remaining digits are still consumed, so
        // "l99999999" fails its range check as one number.
        value = std::min(value * 10 + (text[at] - '0'), 1000000L);
        ++at;
    }
    out = static_cast<int>(value);
    return true;
}

// The whole word must be a number: strtod has to stop at the terminator, so "12x" fails, and
// infinities and NaN are refused. The result is written to out even on failure, so callers must
// give up when this returns false.
bool ParseDouble(const std::string& word, double& out)
{
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end != nullptr && *end == '\0' && std::isfinite(out);
}

// Goes through ParseDouble, so "1e2" is accepted as 100 while "2.5" is refused. The range is
// tested before the cast, which keeps the conversion to int defined, and out is untouched on
// failure.
bool ParseInt(const std::string& word, int low, int high, int& out)
{
    double value = 0.0;
    if (!ParseDouble(word, value) || value != std::floor(value) || value < low || value > high)
    {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Renders one channel's text into per-frame note words.
bool RenderChannel(int index, const Channel& channel, const Settings& settings, const std::string& fileName,
                   std::vector<uint32_t>& out, std::string& error)
{
    static const int kNoteOffsets[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    const std::string& t = channel.text;
    int octave = 4;
    int length = 4;
    int volume = 15;
    int duty = 2;
    int shortNoise = 0;
    int envelope = 0;
    int vibrato = 0;
    // A rest before the first note needs a pitch too; it takes 69, the same one CompileTune gives
    // a channel without any frames.
    double lastPitch = 69.0;
    double position = 0.0; // frames, exact
    // 3600 frames a minute divided by the tempo is one quarter note, and four of those make a
    // whole note. At tempo 120 that is 30 and 120 frames, so "c8" lasts 120 / 8 = 15.
    const double wholeFrames = 3600.0 / settings.tempo * 4.0;
    const auto fail = [&](const std::string& why)
    {
        error = fileName + ":" + std::to_string(channel.firstLine) + ": " + why;
        return false;
    };
    size_t at = 0;
    while (at < t.size())
    {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[at])));
        ++at;
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|')
        {
            continue;
        }
        int value = 0;
        if (c == '<' || c == '>')
        {
            // Steps past either end stay at 0 or 19. With the same limit on "o", the highest note,
            // b+ in octave 19, is 12 * 20 + 11 + 1 = 252 and still fits the 8-bit whole part of
            // the note word.
            octave = std::clamp(octave + (c == '>' ? 1 : -1), 0, 19);
            continue;
        }
        if (std::strchr("olvws@~", c) != nullptr)
        {
            if (!ReadNumber(t, at, value))
            {
                return fail(std::string("a number must follow '") + c + "'");
            }
            switch (c)
            {
                case 'o':
                    if (value > 19)
                        return fail("octave above 19");
                    octave = value;
                    break;
                case 'l':
                    if (value < 1 || value > 64)
                        return fail("length must be 1 to 64");
                    length = value;
                    break;
                case 'v':
                    if (value > 15)
                        return fail("volume above 15");
                    volume = value;
                    break;
                case 'w':
                    if (value > 3)
                        return fail("duty above 3");
                    duty = value;
                    break;
                case 's':
                    shortNoise = value != 0 ? 1 : 0;
                    break;
                case '@':
                    // Checked here so that the at() lookup in the frame loop cannot throw. Number
                    // 0 skips the check because it switches the envelope off.
                    if (value != 0 && settings.envelopes.count(value) == 0)
                        return fail("no envelope " + std::to_string(value));
                    envelope = value;
                    break;
                default:
                    if (value != 0 && settings.vibratos.count(value) == 0)
                        return fail("no vibrato " + std::to_string(value));
                    vibrato = value;
                    break;
            }
            continue;
        }
        const bool rest = c == 'r';
        if (!rest && (c < 'a' || c > 'g'))
        {
            return fail(std::string("unknown command '") + c + "'");
        }
        // Octave 4 "a" gives 12 * 5 + 9 = 69. The offsets count from c, so the octave number
        // changes between b and c.
        int semitone = rest ? 0 : 12 * (octave + 1) + kNoteOffsets[c - 'a'];
        // The sign, the length and the dot must follow the letter directly. In "c 4" the note ends
        // at the space and the 4 is then refused as an unknown command.
        if (!rest && at < t.size() && (t[at] == '+' || t[at] == '-'))
        {
            semitone += t[at] == '-' ? -1 : 1;
            ++at;
        }
        int noteLength = length;
        if (ReadNumber(t, at, value))
        {
            if (value < 1 || value > 64)
            {
                return fail("length must be 1 to 64");
            }
            noteLength = value;
        }
        double frames = wholeFrames / noteLength;
        if (at < t.size() && t[at] == '.')
        {
            frames *= 1.5;
            ++at;
        }
        // Both ends are rounded from the exact position rather than rounding each length, so
        // errors do not add up and the channels stay together. At tempo 120 four "l16" notes of
        // 7.5 frames end at 8, 15, 23 and 30, lasting 8, 7, 8 and 7 frames. A very short note may
        // get no frame at all.
        const long start = std::lround(position);
        position += frames;
        const long end = std::lround(position);
        if (static_cast<size_t>(end) > kMaxFrames)
        {
            return fail("the tune is longer than ten minutes");
        }
        if (!rest)
        {
            lastPitch = semitone;
        }
        for (long k = 0; k < end - start; ++k)
        {
            int level = 15;
            if (envelope != 0)
            {
                const std::vector<int>& levels = settings.envelopes.at(envelope);
                // k counts from the note's start, so each note restarts the envelope, and past the
                // end the last level holds. The list is never empty, because CompileTune demands
                // at least one level.
                level = levels[static_cast<size_t>(std::min<long>(k, static_cast<long>(levels.size()) - 1))];
            }
            double pitch = lastPitch;
            if (vibrato != 0 && !rest)
            {
                const Vibrato& v = settings.vibratos.at(vibrato);
                if (k >= v.delay)
                {
                    // The phase counts from the end of the delay, so the swing starts at the
                    // note's own pitch without a jump. With depth 0.5 and period 8, the second
                    // frame after the delay is at sin(pi / 2), half a semitone up.
                    pitch += v.depth * std::sin(2.0 * kPi * static_cast<double>(k - v.delay) / v.period);
                }
            }
            // Level 15 leaves the volume unchanged and lower levels scale it: volume 10 at level 8
            // gives 80 / 15 = 5.33, rounded to 5.
            const int noteVolume = rest ? 0 : static_cast<int>(std::lround(volume * level / 15.0));
            // Channel 3 is the noise and channel 2 the triangle. "w" is accepted on both but
            // changes nothing there, and "s" matters on the noise alone.
            const int mode = index == 3 ? shortNoise : index == 2 ? 0 : duty;
            const int kind = index == 3 ? 3 : 0;
            out.push_back(MakeNoteWord(pitch, noteVolume, mode, kind));
        }
    }
    return true;
}

} // namespace

// Packs fraction (bits 0-15), whole semitone (16-23), volume (24-27), mode (28-29) and kind
// (30-31). Pitch 69.5, volume 15, mode 2, kind 0 gives 0x2F458000. Pitch and volume are clamped,
// while mode and kind are masked to two bits.
uint32_t MakeNoteWord(double pitch, int volume, int mode, int kind)
{
    pitch = std::clamp(pitch, 0.0, 255.0 + 65535.0 / 65536.0);
    const double whole = std::floor(pitch);
    // A pitch just below a whole semitone can round to 65536, which would set bit 16 and disturb
    // the whole part, so the fraction stops at 65535.
    const uint32_t fraction =
        std::min<uint32_t>(static_cast<uint32_t>(std::lround((pitch - whole) * 65536.0)), 65535u);
    return fraction | static_cast<uint32_t>(whole) << 16 |
           static_cast<uint32_t>(std::clamp(volume, 0, 15)) << 24 | static_cast<uint32_t>(mode & 3) << 28 |
           static_cast<uint32_t>(kind & 3) << 30;
}

// Reads every line first, collecting settings and channel text, then renders the four channels and
// merges them frame by frame. After a false return out may be partly filled, so only error is of
// use.
bool CompileTune(const std::string& text, const std::string& fileName, CompiledTune& out, std::string& error)
{
    static const char* const kChannels[4] = {"pulse1", "pulse2", "triangle", "noise"};
    out = CompiledTune();
    Settings settings;
    Channel channels[4];
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // The comment is cut before the words are split, so "#" can never reach channel text as a
        // sharp sign.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
        {
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;)
        {
            args.push_back(w);
        }
        const auto fail = [&](const std::string& why)
        {
            error = fileName + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        int channel = -1;
        for (int i = 0; i < 4; ++i)
        {
            channel = keyword == kChannels[i] ? i : channel;
        }
        if (channel >= 0)
        {
            // Each appended line brings at least a space, so the text is empty only before the
            // channel's first line and firstLine is set once.
            if (channels[channel].text.empty())
            {
                channels[channel].firstLine = number;
            }
            const size_t at = line.find(keyword) + keyword.size();
            // The space keeps tokens of two lines apart: "c4" followed by a line starting with "8"
            // must not be read as "c48".
            channels[channel].text += " " + line.substr(at);
        }
        else if (keyword == "tempo")
        {
            if (args.size() != 1 || !ParseDouble(args[0], settings.tempo) || settings.tempo < 1.0 ||
                settings.tempo > 1000.0)
            {
                return fail("tempo takes one number from 1 to 1000");
            }
        }
        else if (keyword == "loop")
        {
            double point = 0.0;
            if (args.size() != 1 || !ParseDouble(args[0], point) || point < 0.0)
            {
                return fail("loop takes one frame number, 0 or more");
            }
            // Of several "loop" and "once" lines the last one decides. "once" leaves loopPoint as
            // it was, and the range check at the end then passes over it.
            out.loop = true;
            out.loopPoint = static_cast<float>(point);
        }
        else if (keyword == "once")
        {
            if (!args.empty())
            {
                return fail("once takes nothing");
            }
            out.loop = false;
        }
        else if (keyword == "envelope")
        {
            int id = 0;
            if (args.size() < 2 || !ParseInt(args[0], 1, 99, id))
            {
                return fail("envelope takes a number 1-99 and one level or more");
            }
            if (args.size() - 1 > kMaxEnvelopeLevels)
            {
                return fail("envelope of " + std::to_string(args.size() - 1) + " levels, more than " +
                            std::to_string(kMaxEnvelopeLevels));
            }
            std::vector<int> levels;
            for (size_t i = 1; i < args.size(); ++i)
            {
                int level = 0;
                if (!ParseInt(args[i], 0, 15, level))
                {
                    return fail("envelope levels are 0 to 15");
                }
                levels.push_back(level);
            }
            settings.envelopes[id] = levels;
        }
        else if (keyword == "vibrato")
        {
            int id = 0;
            Vibrato v;
            if (args.size() != 4 || !ParseInt(args[0], 1, 99, id) || !ParseInt(args[1], 0, 100000, v.delay) ||
                !ParseDouble(args[2], v.depth) || std::fabs(v.depth) > 12.0 ||
                !ParseInt(args[3], 1, 100000, v.period))
            {
                return fail("vibrato takes a number 1-99, a delay, a depth (at most 12) and a period");
            }
            settings.vibratos[id] = v;
        }
        else
        {
            return fail("unknown keyword \"" + keyword + "\"");
        }
    }
    std::vector<uint32_t> rendered[4];
    size_t total = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!RenderChannel(i, channels[i], settings, fileName, rendered[i], error))
        {
            return false;
        }
        // The longest channel sets the tune's length; the shorter ones are filled up below.
        total = std::max(total, rendered[i].size());
    }
    if (total == 0)
    {
        error = fileName + ":" + std::to_string(std::max(number, 1)) +
                ": the text ends before any note or rest of a channel";
        return false;
    }
    out.frames.resize(total);
    for (size_t f = 0; f < total; ++f)
    {
        for (int i = 0; i < 4; ++i)
        {
            // A channel that ended holds its last pitch, silent.
            uint32_t word = f < rendered[i].size() ? rendered[i][f]
                            : rendered[i].empty()  ? MakeNoteWord(69.0, 0, 0, i == 3 ? 3 : 0)
                                                   : rendered[i].back() & ~(0xFu << 24);
            // A shorter channel repeats its last word with the volume bits 24-27 cleared, so
            // 0x2F458000 becomes 0x20458000: pitch, mode and kind stay.
            out.frames[f][static_cast<size_t>(i)] = word;
        }
    }
    // The point is zero-based, so in a tune of 100 frames 99.5 is accepted and 100 is not. This
    // has to wait until rendering has given the total.
    if (out.loop && total > 0 && out.loopPoint >= static_cast<float>(total))
    {
        error = fileName + ":" + std::to_string(std::max(number, 1)) + ": the loop point lies past the tune's " +
                std::to_string(total) + " frames";
        return false;
    }
    return true;
}

// Writes six 32-bit words, the loop byte, the loop point and then 16 bytes a frame: 29 bytes plus
// the frames, so two frames make 61.
std::vector<uint8_t> MakeVm2(const CompiledTune& tune)
{
    std::vector<uint8_t> bytes;
    const auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Shifting puts the low byte first whatever the byte order of the machine running the
            // tool.
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    put32(0x00324D56); // "VM2", read by nobody
    put32(1);
    put32(1);
    put32(0);
    put32(16);
    put32(static_cast<uint32_t>(tune.frames.size() * 16));
    bytes.push_back(tune.loop ? 1 : 0);
    uint32_t point = 0;
    // Copies the float's bit pattern, so a fractional loop point is stored exactly and not
    // converted to an integer.
    std::memcpy(&point, &tune.loopPoint, 4);
    put32(point);
    for (const auto& frame : tune.frames)
    {
        for (uint32_t word : frame)
        {
            put32(word);
        }
    }
    return bytes;
}

} // namespace tune
