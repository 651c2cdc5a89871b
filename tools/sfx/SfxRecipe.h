// sfx recipes: sounds described as text and rendered to 16-bit PCM.
//
// A recipe is one item per line ("#" starts a comment):
//   rate <frames per second>        output rate (default 44100)
//   length <seconds>                whole sound (default: the end of the last voice)
//   gain <factor>                   applied to the mix (default 1)
//   voice <wave> <key> <value> ...  one oscillator; waves: square, triangle,
//                                   saw, sine, noise
// Voice keys: start, length (seconds); freq <hz> [to <hz>] (a linear slide
// over the voice's length); volume; attack, decay, release (seconds) and
// sustain (level) of the envelope; duty (square, 0..1); seed (noise, whole
// number). Noise holds each random value for one period of its frequency.
// Voices are summed and clipped to 16 bits. The same recipe always gives
// the same samples. A recipe holds one voice at least and at most kMaxVoices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfx
{

enum class Wave
{
    Square,
    Triangle,
    Saw,
    Sine,
    Noise,
};

struct Voice
{
    Wave wave = Wave::Square;
    double start = 0.0;
    double length = 0.5;
    double freq = 440.0;
    double freqTo = 440.0;
    double volume = 0.5;
    double attack = 0.0;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.0;
    double duty = 0.5;
    uint32_t seed = 1;
};

struct Recipe
{
    int rate = 44100;
    double length = -1.0; // -1: to the end of the last voice
    double gain = 1.0;
    std::vector<Voice> voices;
};

constexpr size_t kMaxVoices = 256;

// False with "file:line: reason" for text that is not a recipe.
bool ParseRecipe(const std::string& text, const std::string& fileName, Recipe& out, std::string& error);
// Mono samples of the recipe.
std::vector<int16_t> Render(const Recipe& recipe);
// A RIFF WAVE file (16-bit PCM, mono) of the samples.
std::string MakeWave(const std::vector<int16_t>& samples, int rate);

} // namespace sfx
