// The engine's debug messages: written to standard error.
//
// Each call writes its text in one piece, so lines of different threads do not
// interleave inside a call. Tests can capture what is written.
#pragma once

#include <string>
#include <string_view>

namespace platform
{

// Writes the text as it is (no line end added). False when standard error
// did not take all of it.
bool DebugOutput(std::string_view text);

// While on, every text also goes to standard output (the terminal the
// program was started from, when it has one). Off at start.
void SetDebugOutputMirror(bool toStandardOutput);
bool IsDebugOutputMirrored();

// From now on, also keeps a copy of everything written.
void StartDebugCapture();

// Stops keeping copies and returns what was kept since the start.
std::string StopDebugCapture();

} // namespace platform
