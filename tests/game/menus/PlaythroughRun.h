// PlaythroughRun: one run of the shipped campaign through the game's real
// loop on the null platform, on a frozen clock advanced 1/60 s a frame.
// Enter on the null keyboard takes the title's prompt, "PlayGame" and the
// first empty save-slot card, so a new game starts as a player starts it;
// once the level's title card has gone the input recorder starts (with its
// lead-in, recording or playing alike) and either a scripted player
// (PlaythroughBot) presses the keys while the recorder records them, or a
// recording is played back. Every frame the run notes what changed: the room,
// the counters, the inventory, the vendor's stock, the boss's health, the
// ending and the credits, as lines of an event log without frame numbers for
// the ordering checks and with them for the comparison of two runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HolmakGame;
class PlaythroughBot;

namespace playthrough
{
struct Options
{
    // Recording: the bot plays and the recording is written here when it
    // finishes. Playback: the recording read from here.
    std::string recording;
    bool record = false;
    // Recording: the route file the bot follows (PlaythroughBot's steps).
    std::string route;
    // "QuickStart ..." words: the run starts there instead of at the title.
    std::string start;
    // Called once the player first has control, before the recorder starts.
    std::function<void(HolmakGame&)> prepare;
    // Frames of play (after the recorder's start) before the run gives up.
    int32_t frameLimit = 60 * 60 * 12;
    // The run goes on this many frames after the credits closed (or the
    // played recording ran out).
    int32_t tailFrames = 30;
    // Printed every this many frames of play when above 0 (for remaking the
    // recording).
    int32_t traceEvery = 0;
};

struct Result
{
    bool startupFailed = false;
    bool recorderStarted = false;
    bool recordingRead = false;
    bool recordingSaved = false;
    bool botFinished = false;
    std::string botStuck; // what the bot waited for when it gave up
    bool creditsClosed = false;
    bool recordingEnded = false; // playback: its last event applied
    int32_t playFrames = 0;           // frames from the recorder's start to the end
    float playTime = 0.0f;            // the player's play time at the ending
    std::vector<std::string> events;  // "what" lines in order
    std::vector<std::string> timed;   // "frame: what"
    std::string log;                  // the game's Log.txt
    std::vector<std::string> saves;   // files of the user folder's save folder
};

Result Run(const Options& options);
} // namespace playthrough
