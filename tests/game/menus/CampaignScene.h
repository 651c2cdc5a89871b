// CampaignScene: a short stretch of the shipped campaign played through the
// whole program's real loop on the null platform (the program's own
// registrations, the build's packages, a frozen clock advanced 1/60 s a
// frame). A quick start puts the player in a room; once the level's title
// card has gone the scene's set-up runs and the input recorder starts, with
// the same lead-in whether it records or plays. A record run asks the
// scene's steer function for the keys of each frame (it may look at the
// game) while the recorder records them; a playback run plays the
// recording back. Each frame of play the scene's act function may do what a
// test stands in for (both runs alike), and the watched fields are noted
// when they change, so two runs can be compared line for line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class HolmakGame;
class VEntity;

namespace campaignscene
{
// Keys the steer function may hold, as bits (Hold::kLeft | Hold::kJump).
struct Hold
{
    static constexpr uint32_t kLeft = 1u << 0;
    static constexpr uint32_t kRight = 1u << 1;
    static constexpr uint32_t kUp = 1u << 2; // ladders, doors, looking up
    static constexpr uint32_t kDown = 1u << 3;
    static constexpr uint32_t kJump = 1u << 4;
    static constexpr uint32_t kStrike = 1u << 5; // also opens what is frobbed
};

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Scene
{
    // "QuickStart ..." words.
    std::string start;
    // Called as each run starts: a fresh state for the functions below.
    std::function<void()> begin;
    // Called once, when the player first stands in the room with nothing
    // running, before the recorder starts (where to stand, what to carry).
    std::function<void(HolmakGame&)> prepare;
    // Record run: the keys held at a frame of play.
    std::function<uint32_t(HolmakGame&, int32_t frame)> steer;
    // Both runs: each frame of play, after the steer.
    std::function<void(HolmakGame&, int32_t frame)> act;
    // Fields watched beside the standard ones.
    std::function<void(HolmakGame&, Fields&)> watch;
    // Record run: the recording stops (and the run ends) once this holds.
    std::function<bool(HolmakGame&)> done;
    // Frames of play after which either run gives up.
    int32_t frameLimit = 60 * 60;
    // Playback: frames run on after the recording's last event.
    int32_t tailFrames = 30;
    // Either run: ends once the title menu is back on the stack (after the
    // credits), without waiting for the recording or the tail.
    bool endAtTitle = false;
};

struct Result
{
    bool startupFailed = false;
    bool started = false;         // the recorder started
    bool recordingSaved = false;  // record run
    bool recordingRead = false;   // playback run
    bool finished = false;        // record: done held; playback: the recording ran out or the title came
    int32_t frames = 0;           // frames of play
    std::vector<std::string> events; // "what" lines in order
    std::vector<std::string> timed;  // "frame: what"
    std::string log;                 // the game's Log.txt
};

Result Run(const Scene& scene, const std::string& recording, bool record);

// Helpers for the scenes' functions.
VEntity* Player(HolmakGame& game);
void PlacePlayer(HolmakGame& game, float x, float y);
float PlayerX(HolmakGame& game);
float PlayerY(HolmakGame& game);
bool PlayerGrounded(HolmakGame& game);
bool PlayerClimbing(HolmakGame& game);
int32_t Counter(HolmakGame& game, const char* name);
void SetCounter(HolmakGame& game, const char* name, int32_t value);
VEntity* FindByGuid(uint32_t guid);
// The live entity of a definition ("HM_KeyPickup": its alias, or its file
// with ".vdd"), null for none.
VEntity* FindByDefinition(const char* definition);
bool SequenceRunning(const char* name);
// The world's location is that room of that map ("Basil").
bool RoomIs(const char* map, int32_t x, int32_t y);
// Where an entity stands, (0, 0) without a place.
float EntityX(VEntity* entity);
float EntityY(VEntity* entity);
// A fresh hook (the player's weapon) held at (x, y) for one hit pass and
// gone again: what the player's strike there would do to what stands there.
void StrikeWithHook(float x, float y);
} // namespace campaignscene
