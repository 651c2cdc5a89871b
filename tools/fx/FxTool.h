// The effect tool: effect sources (docs/effects.md) to ".fxo" files.
//
// A source is effect text with three directives of its own, each a whole
// line: `#include "file"` inlines a file (looked up beside the including
// file, then in the source's include/ folder; at most 16 deep, no cycles);
// `#output "name.fxo" NAME=VALUE ...` asks for one output built with those
// defines (a source without it builds "<source name>.fxo" with none); and
// `#defines`, inside a GLSL block, becomes one `#define NAME VALUE` line per
// define of the output being built. Every output is read with the engine's
// effect reader and, when a device is given, compiled with it.
#pragma once

#include <string>
#include <vector>

namespace platform
{
class GraphicsDevice;
}

namespace fxtool
{

struct FxOutput
{
    std::string fileName;
    std::vector<std::pair<std::string, std::string>> defines;
};

struct FxLine
{
    std::string text;
    std::string file;
    int line = 0;
};

struct FxSource
{
    std::vector<FxLine> lines; // with the includes inlined and #output lines blanked
    std::vector<FxOutput> outputs;
};

// Reads a source and its includes. False with "file:line: reason" in error.
bool ReadSource(const std::string& path, FxSource& out, std::string& error);

// The text of one output: `#defines` lines replaced. lineOrigins[i] names
// the source line of text line i + 1.
std::string ExpandOutput(const FxSource& source, const FxOutput& output, std::vector<const FxLine*>* lineOrigins);

// Reads the text with the engine's reader and compiles it on the device
// (when not null). False with "file:line: reason" (or the compiler's text
// after the output's name) in error.
bool CheckEffect(const std::string& text, const std::vector<const FxLine*>& lineOrigins,
                 const std::string& outputName, platform::GraphicsDevice* device, std::string& error);

// The command line's usage text.
const char* Usage();

// fx [--no-gl] <source> <output folder> (made when missing). Returns the exit code.
int RunFx(const std::vector<std::string>& args, std::string& err);

} // namespace fxtool
