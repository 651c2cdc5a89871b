// Checks the content tools make on their command lines before they write.
//
// A tool never writes over its own input: the output is refused, and nothing
// written, when it leads to the same file as an input by any road (the same
// name, a path through "..", a hard link or a symbolic link).
#pragma once

#include <string>
#include <vector>

namespace toolfiles
{

// True when both names lead to one existing file.
bool SameFile(const std::string& a, const std::string& b);

// Empty when the output is none of the inputs; else the refusal
// "<output>: is the input; the output must be another file".
std::string RefuseOverwrite(const std::string& output, const std::vector<std::string>& inputs);

// True when the path names a folder (after links).
bool IsFolder(const std::string& path);

// True when the command line is only "--help" or "-h".
bool AsksForHelp(const std::vector<std::string>& args);

} // namespace toolfiles
