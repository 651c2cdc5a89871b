// Whole-program runs of the game for attract recordings, on the null
// platform with the build's packages, a frozen clock advanced 1/60 s a frame
// and the program's own registrations.
//
// A record run quick-starts into a room, lets the caller set the scene up,
// then types "forcesave" and "attract record <name>" into the console, presses the plan's
// keys frame by frame and types "attract stop <name>". The recording and its
// save are copied out as <name>.vir and <name>.vsd before the user folder
// goes. A playback run starts at the title with a folder of such files as the
// first stream source and hands the name to the attract mode.
//
// Both runs note the player once per recorded tick, keyed by the recorder's
// tick, so the two can be laid side by side.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HolmakGame;

namespace attractrun
{
// A key held from frame `from` to frame `to` (exclusive) of the recording.
struct Press
{
    int from = 0;
    int to = 0;
    uint8_t key = 0;
};

// Scan codes of the game's default bindings.
constexpr uint8_t kLeft = 0xCB;
constexpr uint8_t kRight = 0xCD;
constexpr uint8_t kUp = 0xC8;
constexpr uint8_t kDown = 0xD0;
constexpr uint8_t kJump = 0x2C;   // Z
constexpr uint8_t kStrike = 0x12; // E
constexpr uint8_t kBomb = 0x10;   // Q

// The shipped maps' foes the samples follow, by instance GUID.
constexpr uint32_t kLaneGateMosslings[2] = {0x00020005u, 0x00020006u};
constexpr uint32_t kKeepGateGuard = 0x00030002u;
constexpr uint32_t kWarden = 0x00030202u;

struct Plan
{
    std::string name;
    // "QuickStart ..." words.
    std::string commandLine;
    // Called on the first frame the player stands in the room, before the
    // recording starts: the scene's set-up (position, counters).
    std::function<void(HolmakGame&)> prepare;
    std::vector<Press> presses;
    int frames = 0;
    // Frames from the player's arrival to the recording's start: the room's
    // start-up (fade, the entry's placing, the first fall) is over by then.
    int settleFrames = 40;
};

struct Sample
{
    int32_t tick = 0;
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    float x = 0.0f;
    float y = 0.0f;
    float health = 0.0f;
    int32_t coins = 0;
    int32_t keys = 0;
    int32_t bombs = 0;
    int32_t mosslings = 0; // Lane Gate's, living
    int32_t guards = 0;
    int32_t warden = 0;
    float wardenHealth = -1.0f;
    // Every other thing in the world that is not dead (foes carry no GUID,
    // drops none either): how many, and their positions summed.
    int32_t others = 0;
    float othersX = 0.0f;
    float othersY = 0.0f;

    // Bit for bit.
    bool SamePlace(const Sample& other) const;
};

struct Result
{
    bool ok = false;
    std::string problem;
    std::vector<Sample> samples;
    std::vector<std::string> console;
    std::string log;
    bool attractEnded = false; // the mode ran and ended
    bool titleBack = false;    // the title came back after it
};

// Writes <name>.vir and <name>.vsd into outFolder.
Result Record(const Plan& plan, const std::string& outFolder);
// Plays <name> through the attract mode with sourceFolder served first
// (empty: only the packages), for at most maxFrames frames.
Result PlayAttract(const std::string& sourceFolder, const std::string& name, int maxFrames);

// For a plan's set-up: the player at a place of the room.
void PlacePlayer(HolmakGame& game, float x, float y);

// The lines of a run's samples, for a failure's message.
std::string Describe(const Sample& sample);

// Where a playback first leaves the recording it plays, tick for tick up to
// its last sample (playback ends with the recording's last event); empty
// when it never does.
std::string Departure(const Result& recorded, const Result& played);
} // namespace attractrun
