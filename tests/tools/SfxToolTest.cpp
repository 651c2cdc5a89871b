// The sfx tool: recipes, their samples and the WAVE files it writes.
#include "sfx/SfxRecipe.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{

// Checks recipe parsing and rendering by direct calls, and the built tool by running it. Recipe
// text goes through sfx::ParseRecipe and then sfx::Render into 16-bit samples, 44100 a second
// unless the text sets a rate, so a time in seconds turns directly into a sample index. The tests
// then look at single samples whose values can be worked out by hand. Parse errors are compared as
// whole strings, which fixes both their wording and their line numbers. The last test goes through
// the shell and lets Python's wave module judge the file.
std::vector<int16_t> RenderText(const std::string& text)
{
    sfx::Recipe recipe;
    std::string error;
    // ASSERT_TRUE would need a void function, so a failed parse is only recorded here and
    // rendering goes on with whatever the recipe holds.
    EXPECT_TRUE(sfx::ParseRecipe(text, "t.sfx", recipe, error)) << error;
    return sfx::Render(recipe);
}

// Compares neighbours within [from, to), so to must not pass the end of s. Zero counts as
// positive: 1, 0, -1 has one change.
int SignChanges(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
    {
        n += (s[i] >= 0) != (s[i - 1] >= 0) ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(SfxRecipe, BadTextNamesItsLine)
{
    std::string manyVoices;
    for (int i = 0; i < 257; ++i)
    {
        manyVoices += "voice sine length 0.01\n";
    }
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"rate 44100\nbogus 1", "r.sfx:2: unknown item \"bogus\""},
        {"rate 100", "r.sfx:1: rate needs a whole number from 8000 to 192000"},
        {"rate 44100.5", "r.sfx:1: rate needs a whole number from 8000 to 192000"},
        {"length -1", "r.sfx:1: length needs seconds from 0 to 60"},
        {"length 2 3", "r.sfx:1: unexpected \"3\""},
        {"voice organ", "r.sfx:1: voice needs a wave: square, triangle, saw, sine or noise"},
        {"voice sine freq", "r.sfx:1: \"freq\" needs a number"},
        {"voice sine freq x", "r.sfx:1: \"freq\" needs a number"},
        {"voice sine duty 2", "r.sfx:1: unknown or out of range: \"duty\""},
        {"voice noise seed 1.5", "r.sfx:1: unknown or out of range: \"seed\""},
        {"# fine\n\nvoice sine wobble 3", "r.sfx:3: unknown or out of range: \"wobble\""},
        {"gain nan", "r.sfx:1: gain needs a factor from 0 to 16"},
        {"voice sine freq 1e300", "r.sfx:1: unknown or out of range: \"freq\""},
        // Empty or cut before any voice: nothing to hear is not a sound.
        {"", "r.sfx:1: the recipe ends before its first voice"},
        {"rate 22050\n", "r.sfx:1: the recipe ends before its first voice"},
        {"rate 22050\ngain 0.5\n# the voices were cut off\n", "r.sfx:3: the recipe ends before its first voice"},
        {manyVoices, "r.sfx:257: more than 256 voices"},
    };
    for (const auto& c : cases)
    {
        sfx::Recipe recipe;
        std::string error;
        // The message is cut to 40 characters because the many-voices text is thousands long.
        EXPECT_FALSE(sfx::ParseRecipe(c.text, "r.sfx", recipe, error)) << c.text.substr(0, 40);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 40);
    }
}

TEST(SfxRecipe, OscillatorsMakeTheirShapes)
{
    // 441 Hz at 44.1 kHz: 100 samples per period.
    const auto square = RenderText("voice square freq 441 length 0.01 volume 0.5 duty 0.25");
    ASSERT_EQ(square.size(), 441u);
    // 0.5 * 32767 is 16383.5, rounded away from zero. A duty of 0.25 keeps the first 25 of 100
    // samples high, so the drop comes at index 25.
    EXPECT_EQ(square[0], 16384);
    EXPECT_EQ(square[24], 16384);
    EXPECT_EQ(square[25], -16384);
    EXPECT_EQ(square[99], -16384);
    EXPECT_EQ(square[100], 16384);
    const auto sine = RenderText("voice sine freq 441 length 0.01 volume 1");
    EXPECT_EQ(sine[0], 0);
    EXPECT_EQ(sine[25], 32767);
    EXPECT_EQ(sine[75], -32767);
    const auto saw = RenderText("voice saw freq 441 length 0.01 volume 1");
    EXPECT_EQ(saw[0], -32767);
    EXPECT_EQ(saw[50], 0);
    const auto triangle = RenderText("voice triangle freq 441 length 0.01 volume 1");
    EXPECT_EQ(triangle[0], -32767);
    EXPECT_EQ(triangle[25], 0);
    EXPECT_EQ(triangle[50], 32767);
}

TEST(SfxRecipe, EnvelopesSlidesMixingAndClipping)
{
    // At 0.5 Hz the half period is the whole second, so the square stays high and the samples show
    // the envelope alone.
    const auto attack = RenderText("voice square freq 0.5 length 1 volume 1 attack 0.5 release 0.25");
    EXPECT_EQ(attack[0], 0);
    // The attack takes 22050 samples; halfway up, at 11025, the level is half of 32767.
    EXPECT_NEAR(attack[11025], 16384, 2);
    EXPECT_EQ(attack[30000], 32767);
    // The release begins at 33075 and lasts 11025 samples, so 5513 before the end is about half
    // level.
    EXPECT_NEAR(attack[44100 - 5513], 16384, 200);
    const auto slide = RenderText("voice sine freq 100 to 1000 length 1 volume 1");
    EXPECT_LT(SignChanges(slide, 0, 4410) * 5, SignChanges(slide, 39690, 44100));
    const auto mix = RenderText("voice square freq 1 length 0.1 volume 0.25\nvoice square freq 1 length 0.1 volume 0.5");
    // 0.75 * 32767 is 24575.25. Rounding the voices one by one would give 8192 + 16384 = 24576, so
    // the sum must be rounded only once.
    EXPECT_EQ(mix[10], 24575);
    const auto loud = RenderText("gain 4\nvoice square freq 1 length 0.1 volume 1");
    EXPECT_EQ(loud[10], 32767);
    // The voice covers samples 4410 up to but not including 6615, with silence around it; the set
    // length pads the sound to 8820.
    const auto later = RenderText("length 0.2\nvoice square freq 1 start 0.1 length 0.05 volume 1");
    ASSERT_EQ(later.size(), 8820u);
    EXPECT_EQ(later[4409], 0);
    EXPECT_EQ(later[4410], 32767);
    EXPECT_EQ(later[6615], 0);
}

TEST(SfxRecipe, NoiseIsSeededAndEverythingRepeats)
{
    const std::string text = "voice noise seed 5 freq 2000 length 0.05 volume 1";
    const auto a = RenderText(text);
    const auto b = RenderText(text);
    EXPECT_EQ(a, b);
    const auto c = RenderText("voice noise seed 6 freq 2000 length 0.05 volume 1");
    EXPECT_NE(a, c);
    // Held for one period of its frequency (22 samples at 2000 Hz).
    EXPECT_EQ(a[0], a[20]);
    // 2205 samples hold about 100 noise values, so a working generator changes sign well over 20
    // times.
    EXPECT_GT(SignChanges(a, 0, a.size()), 20);
}

TEST(SfxTool, WritesAWaveThatPythonReads)
{
    platformtest::TempFolder folder;
    const std::string recipe = folder.Path() + "/r.sfx";
    const std::string wav = folder.Path() + "/r.wav";
    // The temporary stream closes at the end of this statement, so the recipe is on disk before
    // the tool starts.
    std::ofstream(recipe) << "rate 22050\nvoice sine freq 300 length 0.5 volume 0.5\n";
    ASSERT_EQ(std::system((std::string(VOST_SFX_TOOL) + " '" + recipe + "' '" + wav + "'").c_str()), 0);
    const std::string check = folder.Path() + "/check.txt";
    // The script uses single quotes only, since the shell command wraps it in double quotes.
    const std::string script = "import wave,sys; w=wave.open(sys.argv[1]); "
                               "open(sys.argv[2],'w').write('%d %d %d %d' % (w.getnchannels(), w.getsampwidth(), "
                               "w.getframerate(), w.getnframes()))";
    ASSERT_EQ(std::system((std::string(VOST_TEST_PYTHON3) + " -c \"" + script + "\" '" + wav + "' '" + check + "'").c_str()), 0);
    std::ifstream in(check);
    std::string line;
    std::getline(in, line);
    // One channel, two bytes a sample, and 22050 * 0.5 = 11025 frames.
    EXPECT_EQ(line, "1 2 22050 11025");
    EXPECT_NE(std::system((std::string(VOST_SFX_TOOL) + " '" + folder.Path() + "/missing.sfx' '" + wav + "' 2>/dev/null").c_str()), 0);
}
