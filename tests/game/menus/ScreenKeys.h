// What the whole-program menu tests press and look at: the keyboard's codes
// of the default bindings (the null keyboard's and the system's alike), a
// recording's steps, what holds the screen, and what the front end waits on
// Enter for.
#pragma once

#include <cstdint>
#include <string>

namespace menustest
{
constexpr uint8_t kNone = 0; // a step that presses nothing
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kInteract = 0x12; // E
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kLeft = 0xCB;
constexpr uint8_t kRight = 0xCD;
constexpr uint8_t kDown = 0xD0;

constexpr int kSettle = 45; // a menu's transitions out and in

// One key of a recording, pressed for two frames; the step lasts its frames.
struct Step
{
    uint8_t key;
    int frames;
};

// "prompt" or "title" (the title menu), "pause", "options", "crt", "other"
// (another menu on top), "slots" (the save-slot screen), "play" (a player
// in the world) or "nothing".
std::string Showing();

// "title" when the title menu is settled and takes input, "slot" when the
// save-slot screen has been up a second with no card chosen and nothing
// over it, else empty.
std::string FrontEndAsks();
} // namespace menustest
