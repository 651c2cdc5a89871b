// hex: a file's bytes as text. "hex <in.hex> <out>" writes the bytes the text
// spells: two hexadecimal digits a byte, white space anywhere between bytes,
// "#" to the end of a line a comment. "hex --dump <in> <out.hex>" writes a
// file's bytes as that text, 32 a line, so a file the game wrote (an input
// recording, a save) can live in data/ as text and be rebuilt byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hextool
{
// The bytes of the text; false with "<name>:<line>: <reason>" in error for a
// character that is not a digit, a byte cut in half or no byte at all.
bool ParseHex(const std::string& text, const std::string& name, std::vector<uint8_t>& out, std::string& error);
std::string FormatHex(const std::vector<uint8_t>& bytes);

// The command line; 0 done, 1 a bad source or an unwritable output, 2 a wrong
// command line.
int RunHex(const std::vector<std::string>& args, std::string& out, std::string& err);
} // namespace hextool
