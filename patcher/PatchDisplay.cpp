// Banner, size texts and result colours of the patcher's screen.
#include "patcher/PatchDisplay.h"

#include <cstdio>
#include <vector>

namespace patchdisplay
{

namespace
{
using Screen = ConsoleScreen;

constexpr uint16_t kBlue = Screen::kForegroundBlue;
constexpr uint16_t kGreen = Screen::kForegroundGreen;
constexpr uint16_t kRed = Screen::kForegroundRed;
constexpr uint16_t kBright = Screen::kForegroundIntensity;

// The credit line inside the frame: 24 characters, centred.
constexpr const char* kCredit = "Keeps Tolvent up to date";

// Text too long for the width is cut at the end. An odd space goes to the right: "abc" in a width
// of 6 gets one space before and two after.
std::string Centred(const std::string& text, std::size_t width)
{
    if (text.size() >= width)
    {
        return text.substr(0, width);
    }
    const std::size_t left = (width - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

// Runs snprintf twice: once without a buffer to learn the length, then into one with room for the
// closing null. The format must take a string and two floating-point values, in that order.
std::string Format(const char* format, const char* name, float percent, double size)
{
    const int needed = std::snprintf(nullptr, 0, format, name, percent, size);
    if (needed < 0)
    {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, name, percent, size);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

// Kept apart from Format because the total is printed as an integer with %d, and passing a double
// there would be undefined behaviour.
std::string FormatBytes(const char* name, float percent, int32_t total)
{
    const int needed = std::snprintf(nullptr, 0, "Downloading %s (%05.2f%% of %d bytes done)\n", name,
                                     static_cast<double>(percent), total);
    if (needed < 0)
    {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), "Downloading %s (%05.2f%% of %d bytes done)\n", name,
                  static_cast<double>(percent), total);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}
} // namespace

void PrintBanner(ConsoleScreen& screen)
{
    std::string top = "  ";
    std::string bottom = "  ";
    // Thirteen pairs make 26 characters, the width of the lines between: one slash, 24 inside, one
    // slash.
    for (int i = 0; i < 13; ++i)
    {
        top += "/\\";
        bottom += "\\/";
    }
    screen.Print("\n");
    screen.Print(top + "\n");
    screen.Print("  \\" + std::string(24, ' ') + "/\n");
    screen.Print("  /  Quillon Patcher v1.2  \\\n");
    screen.Print("  \\" + Centred(kCredit, 24) + "/\n");
    screen.Print("  /" + std::string(24, ' ') + "\\\n");
    screen.Print(bottom + "\n");
    screen.Print("\n");
}

// Each unit starts at exactly 1024 of the one before: 1023 stays in bytes, 1024 becomes 1.00 KB. A
// fraction of 0.5 with total 1536 reads "50.00% of 1.50 KB". Percentages are zero-padded to five
// characters, so 5 shows as 05.00.
std::string FormatProgressLine(const char* name, float fraction, int32_t total)
{
    const char* shown = name != nullptr ? name : "";
    const float percent = fraction * 100.0f;
    if (total < 1024)
    {
        return FormatBytes(shown, percent, total);
    }
    const float kilo = static_cast<float>(total) / 1024.0f;
    if (kilo < 1024.0f)
    {
        return Format("Downloading %s (%05.2f%% of %4.2f KB done)\n", shown, percent, kilo);
    }
    const float mega = kilo / 1024.0f;
    if (mega < 1024.0f)
    {
        return Format("Downloading %s (%05.2f%% of %4.2f MB done)\n", shown, percent, mega);
    }
    return Format("Downloading %s (%05.2f%% of %4.2f GB done)\n", shown, percent, mega / 1024.0f);
}

// Yellow: 0x17 becomes 0x1E. The colour bits all lie in the low four, so the background 1
// survives, as it does in the functions below.
uint16_t NoChecksumAttribute(uint16_t saved)
{
    return static_cast<uint16_t>((saved & ~kBlue) | kRed | kGreen | kBright);
}

// Bright red: 0x17 becomes 0x1C.
uint16_t FailedAttribute(uint16_t saved)
{
    return static_cast<uint16_t>((saved & ~(kBlue | kGreen)) | kRed | kBright);
}

// The one result colour that drops intensity, so 0x1F becomes 0x17, light grey.
uint16_t IncompleteAttribute(uint16_t saved)
{
    return static_cast<uint16_t>((saved & ~kBright) | kRed | kGreen | kBlue);
}

// Bright green: 0x17 becomes 0x1A.
uint16_t MatchedAttribute(uint16_t saved)
{
    return static_cast<uint16_t>((saved & ~(kBlue | kRed)) | kGreen | kBright);
}

// Bright white sets all four bits, so nothing needs clearing first.
uint16_t UnchangedAttribute(uint16_t saved)
{
    return static_cast<uint16_t>(saved | kRed | kGreen | kBlue | kBright);
}

// Zero takes the "s" too, as in "0 files".
const char* Plural(int32_t count)
{
    return count == 1 ? "" : "s";
}

} // namespace patchdisplay
