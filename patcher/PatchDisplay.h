// The patcher's screen: the banner, the per-file rows, the size texts and
// the colours of the result texts.
//
// Rows: 1 to 6 banner, 8 the early-stop line, 2k + 8 and 2k + 9 the progress
// and status of file k, 2D + 9 the pass summary for D files, 2D + 11 on the
// moves, the retry or give-up line and the launch line.
#pragma once

#include "patcher/ConsoleScreen.h"

#include <cstdint>
#include <string>

namespace patchdisplay
{

constexpr int32_t kFirstFileRow = 8;

inline int32_t ProgressRow(int32_t index)
{
    return 2 * index + kFirstFileRow;
}
inline int32_t StatusRow(int32_t index)
{
    return 2 * index + kFirstFileRow + 1;
}
inline int32_t SummaryRow(int32_t fileCount)
{
    return 2 * fileCount + kFirstFileRow + 1;
}

// The six banner lines after an empty one (rows 0 to 7 once printed).
void PrintBanner(ConsoleScreen& screen);

// "Downloading <name> (<percent>% of <size> done)\n" with the size in bytes,
// KB, MB or GB by the total.
std::string FormatProgressLine(const char* name, float fraction, int32_t total);

// The attribute words of the result texts: only the foreground bits of the
// saved word change.
uint16_t NoChecksumAttribute(uint16_t saved);
uint16_t FailedAttribute(uint16_t saved);
uint16_t IncompleteAttribute(uint16_t saved);
uint16_t MatchedAttribute(uint16_t saved);
uint16_t UnchangedAttribute(uint16_t saved);

// "s" unless the count is 1.
const char* Plural(int32_t count);

} // namespace patchdisplay
