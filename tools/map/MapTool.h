// The map tool: a map's text form (see MapText.h) to a map file, and any map
// file (4.4 and the older versions) printed back in that form.
#pragma once

#include <string>
#include <vector>

namespace maptool
{

// The command line's usage text.
const char* Usage();

// map <source> <output.map> | map --dump <file.map>. What a dump prints goes
// to out, messages to err. Returns the exit code.
int RunMap(const std::vector<std::string>& args, std::string& out, std::string& err);

} // namespace maptool
