// tune: four-channel tune texts compiled to ".vm2" 1.1 synthesiser tunes,
// frame by frame (1/60 s) in the synthesiser's own note words.
//
// A text is lines of a keyword and its arguments; "#" starts a comment.
//   tempo <quarter notes per minute>          (1 to 1000; 120 by default)
//   loop <frame>                              continue there (may have a fraction; 0 by default)
//   once                                      play once, no loop
//   envelope <n> <level> <level> ...          per-frame levels 0-15 scaling a note's volume; the last holds
//                                             (at most kMaxEnvelopeLevels)
//   vibrato <n> <delay> <depth> <period>      after delay frames, +-depth semitones every period frames
//   pulse1 | pulse2 | triangle | noise <mml>  channel text; lines of one channel join
// Channel text (letters in either case; spaces and "|" are ignored):
//   c d e f g a b   a note, then "+" (sharp) or "-" (flat), a length and "." (dotted)
//   r               a rest (keeps the last pitch, silent), with a length
//   o<n> < >        octave 0-19 (o4 a is 440 Hz; noise wants o10 and up), down, up
//   l<n>            the length of notes without one: 1 whole, 4 quarter, 8 eighth ...
//   v<n>            volume 0-15
//   w<n>            duty 0-3 (12.5, 25, 50, 75 %; pulse channels)
//   s<n>            short noise mode 0 or 1 (noise channel)
//   @<n> ~<n>       envelope and vibrato by number; 0 for none
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tune
{

struct CompiledTune
{
    std::vector<std::array<uint32_t, 4>> frames;
    bool loop = true;
    float loopPoint = 0.0f;
};

// Longest tune accepted: ten minutes.
constexpr size_t kMaxFrames = 60 * 60 * 10;
// Longest envelope: a minute of frames.
constexpr size_t kMaxEnvelopeLevels = 60 * 60;

// False with "file:line: reason" when the text is refused; a text without
// a note or rest (empty, or cut before its channels) is refused too.
bool CompileTune(const std::string& text, const std::string& fileName, CompiledTune& out, std::string& error);

// The ".vm2" 1.1 bytes of the tune.
std::vector<uint8_t> MakeVm2(const CompiledTune& tune);

// The note word: pitch in semitones (69 is A4), volume 0-15, mode 0-3, kind 0-3.
uint32_t MakeNoteWord(double pitch, int volume, int mode, int kind);

} // namespace tune
