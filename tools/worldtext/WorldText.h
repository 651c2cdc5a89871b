// The statement lines of the map and swatch sources, and their outputs.
//
// A source is one statement a line; blank lines and lines whose first
// non-blank character is "#" are skipped. Words are split at blanks; a word
// may hold a double-quoted part ("big door", name="big door"), which keeps
// its blanks; inside it a backslash escapes a quote or a backslash. A "data"
// line is not split: its rest is XML as written. Errors read
// "file:line: reason".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldtext
{

struct Line
{
    int32_t number = 0;
    // The words with their quotes removed.
    std::vector<std::string> words;
    // The text after the first word, blanks at both ends trimmed, as written.
    std::string rest;
};

// False with "file:line: reason" for an unclosed quote or a bad escape.
bool SplitLines(const std::string& text, const std::string& file, std::vector<Line>& out, std::string& error);

// "file:line: "
std::string At(const std::string& file, const Line& line);

// A decimal integer in lo..hi, the whole word.
bool ParseInt(const std::string& word, int64_t lo, int64_t hi, int32_t& out);
// A finite decimal number, the whole word.
bool ParseFloat(const std::string& word, float& out);
// The shortest text that reads back as the same float.
std::string FormatFloat(float value);
// The word in double quotes, with " and \ escaped.
std::string Quote(const std::string& text);

// Splits "key=value" at its first "="; false for a word without one.
bool SplitKey(const std::string& word, std::string& key, std::string& value);

// Writes the bytes beside the path and moves them over it in one step, so a
// failed write leaves no cut file (and the old one, if any, whole).
bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error);

} // namespace worldtext
