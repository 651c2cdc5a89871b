// Parsing and rendering sfx recipes.
#include "sfx/SfxRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sfx
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 60.0;

// Takes the whole next word: the end check refuses "12x", and isfinite refuses "nan", "inf" and
// overflow such as 1e999. After false, out may hold a rejected value.
bool ReadNumber(std::istringstream& in, double& out)
{
    std::string word;
    if (!(in >> word))
    {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == 0 && std::isfinite(out);
}

bool InRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

bool ParseWave(const std::string& word, Wave& out)
{
    const struct
    {
        const char* name;
        Wave wave;
    } waves[] = {{"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                 {"sine", Wave::Sine},     {"noise", Wave::Noise}};
    for (const auto& w : waves)
    {
        if (word == w.name)
        {
            out = w.wave;
            return true;
        }
    }
    return false;
}

// The voice's words after "voice <wave>"; an empty answer when they are good.
std::string ParseVoice(std::istringstream& in, Voice& v)
{
    std::string key;
    // Remembers that "to" was seen, so the order of the words does not matter: "to 200 freq 800"
    // still slides from 800 to 200, while "freq 800" alone sets both ends to 800 and stays level.
    bool slide = false;
    while (in >> key)
    {
        double value = 0.0;
        if (key == "to")
        {
            if (!ReadNumber(in, value) || !InRange(value, 0.0, 96000.0))
            {
                return "\"to\" needs a frequency from 0 to 96000";
            }
            v.freqTo = value;
            slide = true;
            continue;
        }
        if (!ReadNumber(in, value))
        {
            return "\"" + key + "\" needs a number";
        }
        // The range is part of each condition, so a known key with a bad value falls through to
        // the last branch and shares its message with unknown keys. A repeated key replaces the
        // earlier value.
        if (key == "start" && InRange(value, 0.0, kMaxSeconds))
        {
            v.start = value;
        }
        else if (key == "length" && InRange(value, 0.0, kMaxSeconds))
        {
            v.length = value;
        }
        else if (key == "freq" && InRange(value, 0.0, 96000.0))
        {
            v.freq = value;
            if (!slide)
            {
                v.freqTo = value;
            }
        }
        else if (key == "volume" && InRange(value, 0.0, 4.0))
        {
            v.volume = value;
        }
        else if ((key == "attack" || key == "decay" || key == "release") && InRange(value, 0.0, kMaxSeconds))
        {
            (key == "attack" ? v.attack : key == "decay" ? v.decay : v.release) = value;
        }
        else if (key == "sustain" && InRange(value, 0.0, 1.0))
        {
            v.sustain = value;
        }
        else if (key == "duty" && InRange(value, 0.0, 1.0))
        {
            v.duty = value;
        }
        else if (key == "seed" && InRange(value, 0.0, 4294967295.0) && value == std::floor(value))
        {
            // The checks above leave a whole number that fits 32 bits, so the cast loses nothing.
            v.seed = static_cast<uint32_t>(value);
        }
        else
        {
            return "unknown or out of range: \"" + key + "\"";
        }
    }
    return "";
}

// The envelope's level at t seconds into a voice of the given length.
double Envelope(const Voice& v, double t)
{
    // Sustain holds once attack and decay are over. The strict comparisons below skip a stage of
    // zero length, so neither division meets a zero. With attack 0.1, decay 0.2 and sustain 0.5, t
    // = 0.2 gives 1 - 0.5 * 0.1 / 0.2 = 0.75.
    double level = v.sustain;
    if (t < v.attack)
    {
        level = t / v.attack;
    }
    else if (t < v.attack + v.decay)
    {
        level = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    }
    // Release scales whatever level the earlier stages gave, so it may overlap them. A release
    // longer than the voice makes this negative: with length 1 and release 2 the voice already
    // starts at half level.
    const double releaseFrom = v.length - v.release;
    if (v.release > 0.0 && t > releaseFrom)
    {
        level *= std::max(0.0, (v.length - t) / v.release);
    }
    return level;
}

// Advances the caller's state in place, so each voice has its own sequence and the same seed
// repeats the same noise.
uint32_t NextRandom(uint32_t& state)
{
    // xorshift32; a zero state would stay zero.
    if (state == 0)
    {
        state = 0x9E3779B9u;
    }
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

} // namespace

// Stops at the first bad line. The result is reset at the start and filled as lines are read, so
// after false it may be partly filled and must not be rendered.
bool ParseRecipe(const std::string& text, const std::string& fileName, Recipe& out, std::string& error)
{
    out = Recipe{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
        {
            line.erase(hash);
        }
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
        {
            continue;
        }
        std::string problem;
        double value = 0.0;
        if (word == "rate")
        {
            if (!ReadNumber(in, value) || !InRange(value, 8000.0, 192000.0) || value != std::floor(value))
            {
                problem = "rate needs a whole number from 8000 to 192000";
            }
            out.rate = static_cast<int>(value);
        }
        else if (word == "length")
        {
            if (!ReadNumber(in, value) || !InRange(value, 0.0, kMaxSeconds))
            {
                problem = "length needs seconds from 0 to 60";
            }
            out.length = value;
        }
        else if (word == "gain")
        {
            if (!ReadNumber(in, value) || !InRange(value, 0.0, 16.0))
            {
                problem = "gain needs a factor from 0 to 16";
            }
            out.gain = value;
        }
        else if (word == "voice")
        {
            Voice voice;
            std::string wave;
            if (!(in >> wave) || !ParseWave(wave, voice.wave))
            {
                problem = "voice needs a wave: square, triangle, saw, sine or noise";
            }
            else
            {
                problem = ParseVoice(in, voice);
            }
            // Tested before the push, so exactly kMaxVoices voices are accepted and the next one
            // is refused.
            if (problem.empty() && out.voices.size() >= kMaxVoices)
            {
                problem = "more than " + std::to_string(kMaxVoices) + " voices";
            }
            out.voices.push_back(voice);
        }
        else
        {
            problem = "unknown item \"" + word + "\"";
        }
        std::string rest;
        // Catches leftovers such as "fast" in "rate 44100 fast". Voice lines are left out because
        // ParseVoice has already read to the end of the line.
        if (problem.empty() && word != "voice" && (in >> rest))
        {
            problem = "unexpected \"" + rest + "\"";
        }
        if (!problem.empty())
        {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // An empty or cut recipe would make a silent sound without a word.
    if (out.voices.empty())
    {
        error = fileName + ":" + std::to_string(std::max(number, 1)) + ": the recipe ends before its first voice";
        return false;
    }
    return true;
}

std::vector<int16_t> Render(const Recipe& recipe)
{
    double seconds = recipe.length;
    // A negative length means that the recipe gave none, and the sound then runs to the end of the
    // latest voice: start 0.5 and length 1 give 1.5 seconds. An explicit 0 is kept and gives no
    // samples.
    if (seconds < 0.0)
    {
        seconds = 0.0;
        for (const Voice& v : recipe.voices)
        {
            seconds = std::max(seconds, v.start + v.length);
        }
    }
    const size_t frames = static_cast<size_t>(std::llround(seconds * recipe.rate));
    // Voices are summed as doubles, so their total may pass full scale and still be brought down
    // by the gain before clamping.
    std::vector<double> mix(frames, 0.0);
    for (const Voice& v : recipe.voices)
    {
        const size_t first = static_cast<size_t>(std::llround(v.start * recipe.rate));
        const size_t count = static_cast<size_t>(std::llround(v.length * recipe.rate));
        double phase = 0.0; // cycles, 0..1
        uint32_t state = v.seed;
        double held = 0.0;
        // A voice running past the end of the mix is cut there, and one starting beyond it adds
        // nothing.
        for (size_t i = 0; i < count && first + i < frames; ++i)
        {
            const double t = static_cast<double>(i) / recipe.rate;
            // Runs from 0 to 1 with the last sample exactly on freqTo: five samples from 400 to
            // 800 get 400, 500, 600, 700 and 800. A single sample would divide by zero, so it
            // stays at freq.
            const double along = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
            const double freq = v.freq + (v.freqTo - v.freq) * along;
            double s = 0.0;
            switch (v.wave)
            {
                case Wave::Square:
                    s = phase < v.duty ? 1.0 : -1.0;
                    break;
                case Wave::Triangle:
                    // Rises from -1 at phase 0 to 1 at 0.5, then falls back, crossing zero at 0.25
                    // and 0.75.
                    s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                    break;
                case Wave::Saw:
                    s = 2.0 * phase - 1.0;
                    break;
                case Wave::Sine:
                    s = std::sin(2.0 * kPi * phase);
                    break;
                case Wave::Noise:
                    // The first value is drawn here because the later draws wait for a finished
                    // cycle; at frequency 0 this one lasts the whole voice.
                    if (i == 0)
                    {
                        // The divisor is half the largest 32-bit value, which maps the random
                        // number onto about -1 to 1.
                        held = static_cast<double>(NextRandom(state)) / 2147483647.5 - 1.0;
                    }
                    s = held;
                    break;
            }
            mix[first + i] += s * v.volume * Envelope(v, t);
            // Phase is accumulated rather than computed from t, which keeps the wave continuous
            // while the frequency slides. At 11025 Hz and rate 44100 each sample adds 0.25, a
            // cycle of four samples.
            phase += freq / recipe.rate;
            if (phase >= 1.0)
            {
                // One step can span several cycles, as 96000 Hz at rate 8000 adds 12, so the whole
                // part is removed rather than just 1.
                phase -= std::floor(phase);
                if (v.wave == Wave::Noise)
                {
                    // Noise changes once a finished cycle, so its frequency sets the coarseness:
                    // 441 Hz at rate 44100 holds each value for about 100 samples.
                    held = static_cast<double>(NextRandom(state)) / 2147483647.5 - 1.0;
                }
            }
        }
    }
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        // Clamping first keeps the result within -32767 to 32767, so the narrowing below cannot
        // overflow. A mixed value of 0.5 becomes 16383.5 and rounds to 16384.
        const double v = std::clamp(mix[i] * recipe.gain, -1.0, 1.0) * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

std::string MakeWave(const std::vector<int16_t>& samples, int rate)
{
    // Bytes are picked by shifting, lowest first, so the file is the same whatever the machine's
    // byte order.
    auto le32 = [](uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    };
    auto le16 = [](uint16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // data: 100 samples give 200 data bytes, a size of 236 and a file of 244.
    std::string out = "RIFF" + le32(36 + dataBytes) + "WAVE";
    // In order: chunk size 16, format 1 for PCM, one channel, the rate, bytes per second, bytes
    // per frame and bits per sample. The last four must agree: 44100 with 2-byte frames gives
    // 88200.
    out += "fmt " + le32(16) + le16(1) + le16(1) + le32(static_cast<uint32_t>(rate)) +
           le32(static_cast<uint32_t>(rate) * 2) + le16(2) + le16(16);
    out += "data" + le32(dataBytes);
    for (int16_t s : samples)
    {
        // The unsigned cast keeps the two's complement bits, so -2 is written as FE FF.
        out += le16(static_cast<uint16_t>(s));
    }
    return out;
}

} // namespace sfx
