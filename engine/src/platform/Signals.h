// Outside requests to end the program (SIGINT, SIGTERM).
//
// The handler only raises a flag; the window event pump reports it as a quit,
// so a signal ends the run exactly like closing the window does. A second
// signal of the same kind ends the process at once, for a shutdown that hangs.
#pragma once

namespace platform
{

// Installs the handlers for SIGINT and SIGTERM. False when the system refused.
bool InstallQuitSignalHandlers();

// True once a quit signal has arrived (and until ClearQuitSignal).
bool QuitSignalReceived();

// Forgets a received signal (tests).
void ClearQuitSignal();

// Raises the flag as a signal would (tests and the null platform's scripts).
void RaiseQuitSignalFlag();

} // namespace platform
