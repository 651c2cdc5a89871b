// Lines of the base game that go to the log file only, not to the debug
// output; nothing is written while the application has logging off.
#pragma once

class VCoreApp;

void LogFileOnly(const VCoreApp& app, const char* text);
