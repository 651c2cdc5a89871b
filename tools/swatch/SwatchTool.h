// The swatch tool: a swatch's text form (see SwatchText.h) to the tile sheet
// "<stem>.bmp" (when the source names one) and the companion files
// "<stem>.col", "<stem>.cus" and "<stem>.ani" that the game's readers take.
#pragma once

#include <string>
#include <vector>

namespace swatchtool
{

// The command line's usage text.
const char* Usage();

// swatch <source> <output stem>. Returns the exit code; messages go to err.
int RunSwatch(const std::vector<std::string>& args, std::string& err);

} // namespace swatchtool
