// The text terminal behind standard output.
#pragma once

namespace platform
{

// True when standard output is an interactive terminal. The null backend
// answers false.
bool IsStandardOutputTerminal();

// Columns and rows of the terminal behind standard output; false (both left
// as they were) when there is none or it does not say.
bool GetTerminalSize(int& columns, int& rows);

} // namespace platform
