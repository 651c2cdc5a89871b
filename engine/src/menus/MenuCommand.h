// The commands and events the menu manager delivers to menus and elements.
//
// Every delivery is one VMenuCommand; a pointer command also carries the
// pointer's state. Codes 12 and 13 are unused. Elements pass every code above
// Pointer (the events) on to their menu.
#pragma once

#include <cstdint>

enum class MenuCommand : int32_t
{
    None = 0,
    InputBegin = 2, // carries the frame's vertical and horizontal navigation values
    InputEnd = 3,
    NavUp = 4,
    NavDown = 5,
    NavLeft = 6,
    NavRight = 7,
    NavNext = 8,
    Accept = 9,
    Cancel = 10,
    Pointer = 11, // with a MenuPointerState
    Opened = 14,
    Closed = 15,    // deleted right after
    Uncovered = 16, // top again after the menu above left
    OutDone = 17,
    InDone = 18,
    Covered = 19,
    Frame = 20, // once per frame while top: the draw pass
    Activated = 21,
    Released = 22, // the element holding the input focus gives it back
};

struct VMenuCommand
{
    VMenuCommand() = default;
    explicit VMenuCommand(MenuCommand c) : code(c) {}

    MenuCommand code = MenuCommand::None;
    float vertical = 0.0f;   // InputBegin only
    float horizontal = 0.0f; // InputBegin only
};

// The pointer as the manager saw it this frame, in game coordinates.
struct MenuPointerState
{
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f; // since the previous input step
    float dy = 0.0f;
    float dz = 0.0f;
    bool pressed = false;  // "Click" went down this frame
    bool dragging = false; // held, and did not go down this frame
    bool released = false; // went up this frame
};
