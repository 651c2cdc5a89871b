// Readers of the texts Linux keeps under /proc/<id>/ for the process list.
// Pure functions of the file contents, so any bytes a process shows (its name
// is chosen by whoever started it) can be tried on them.
#pragma once

#include <string>

namespace platform
{

// The state letter of a "stat" text ("<id> (<name>) <state> ..."; the name
// may hold ")" and spaces itself); 0 when the text holds none.
char StateFromStat(const std::string& stat);

// The parent's id in a "stat" text (the field after the state); 0 when the
// text holds none.
int ParentFromStat(const std::string& stat);

// The program name of a process: the last part of the "exe" link (without a
// trailing " (deleted)") when the link could be read, else of the first
// "cmdline" argument, else the "comm" text without its line ends.
std::string ProgramNameFrom(bool haveLink, const std::string& exeLink, const std::string& cmdline,
                            const std::string& comm);

} // namespace platform
