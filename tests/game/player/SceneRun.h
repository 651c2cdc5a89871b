// Runs the game from a quick start on the null platform through its real run
// loop, once recording the keys a script holds into an input recording
// (".vir") and then playing that recording back. A frame callback watches
// every update after play began, so a test can trace what it needs and
// compare two playbacks bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playertest
{
// Key codes of the default bindings.
constexpr uint8_t kKeyRight = 0xCD;
constexpr uint8_t kKeyLeft = 0xCB;
constexpr uint8_t kKeyUp = 0xC8; // "Enter": doors, looking up
constexpr uint8_t kKeyJump = 0x2C; // Z
constexpr uint8_t kKeyInteract = 0x12; // E: the primary attack
constexpr uint8_t kKeyDown = 0xD0;

struct SceneScript
{
    // The quick start's command line, e.g. "QuickStart HP_Scene.hdd Run 0 0".
    std::string start;
    // Frames the recording run lasts.
    int recordFrames = 0;
    // Extra frames a playback runs past the recording and its lead-in.
    int tailFrames = 20;
    // The recording run waits out the recorder's lead-in too (its keys held
    // only after it), so both runs see the world at the same ticks: for
    // scenes whose foes move before the keys start.
    bool recordLeadIn = false;
    // The keys held at a frame of the recording run: (frame, key) -> held.
    std::function<bool(int frame, uint8_t key)> held;
    // Start-up registrations beyond the engine's, the world's and the
    // player's (e.g. the items').
    std::vector<void (*)()> registrations;
    // Installs the program makes before its start beyond the world's and
    // the players' (e.g. the game's scripting).
    std::vector<void (*)()> installs;
    // Called after every update of play, with the frame of the run.
    std::function<void(int frame)> onFrame;
};

// One run of the scene: records the keys into recording when record is set,
// else plays it back. False when the recording could not be saved or read.
bool RunScene(const SceneScript& script, const std::string& gameFolder, const std::string& recording, bool record);

// The keys a script may hold.
const std::vector<uint8_t>& SceneKeys();
} // namespace playertest
