// The terminal behind standard output on Linux.
#include "platform/Backend.h"
#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace platform
{

// Tells whether standard output is a terminal and how large it is; the null backend counts as
// having none.
bool IsStandardOutputTerminal()
{
    return !IsNullBackend() && isatty(STDOUT_FILENO) == 1;
}

bool GetTerminalSize(int& columns, int& rows)
{
    if (!IsStandardOutputTerminal())
    {
        return false;
    }
    struct winsize size = {};
    // Some terminals report 0 for an unknown size; that counts as failure, and the outputs stay
    // untouched.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    {
        return false;
    }
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

} // namespace platform
