// Console screen in memory, on a terminal or as plain text.
#include "patcher/ConsoleScreen.h"

#include "platform/Terminal.h"

#include <algorithm>

namespace
{
// Limits how far the cell store can grow. Row, SetCursor and Print all stop at the last row, 4095,
// so text printed beyond it overwrites that row.
constexpr int32_t kMaxRows = 4096;
}

// A width below 1 becomes 1, which gives each row at least one cell and keeps the column clamp in
// SetCursor valid.
ConsoleScreen::ConsoleScreen(Mode mode, int32_t width, std::FILE* stream)
    : mMode(mode), mWidth(std::max<int32_t>(1, width)), mStream(stream != nullptr ? stream : stdout)
{
}

ConsoleScreen ConsoleScreen::ForStandardOutput()
{
    if (!platform::IsStandardOutputTerminal())
    {
        return ConsoleScreen(Mode::Plain, 80);
    }
    int columns = 80;
    int rows = 25;
    platform::GetTerminalSize(columns, rows);
    return ConsoleScreen(Mode::Terminal, columns);
}

// Adds blank rows up to the one asked for. Growing can move the rows in memory, so a returned
// reference must not be kept across a call for a higher row.
std::vector<ConsoleScreen::Cell>& ConsoleScreen::Row(int32_t row)
{
    row = std::clamp<int32_t>(row, 0, kMaxRows - 1);
    if (static_cast<int32_t>(mCells.size()) <= row)
    {
        mCells.resize(static_cast<std::size_t>(row) + 1, std::vector<Cell>(static_cast<std::size_t>(mWidth)));
    }
    return mCells[static_cast<std::size_t>(row)];
}

void ConsoleScreen::Emit(const std::string& text)
{
    if (mMode == Mode::Memory || text.empty())
    {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), mStream);
    // Flushed on every write, so progress shows at once and does not wait in the stream's buffer.
    std::fflush(mStream);
}

// Example: 0x0C, red with intensity on black, gives 90 + 1 and 40 + 0, so "\x1b[0;91;40m". The
// default attribute sends only the reset, which brings back the terminal's own colours.
std::string ConsoleScreen::AttributeSequence(uint16_t attribute) const
{
    if (attribute == kDefaultAttribute)
    {
        return "\x1b[0m";
    }
    // Escape colours count red as 1 and blue as 4, the reverse of the attribute word, so the bits
    // are remapped and not copied.
    auto index = [](uint16_t bits)
    {
        return ((bits & kForegroundRed) ? 1 : 0) | ((bits & kForegroundGreen) ? 2 : 0) |
               ((bits & kForegroundBlue) ? 4 : 0);
    };
    const uint16_t background = (attribute >> 4) & 0xf;
    const int foreground = ((attribute & kForegroundIntensity) ? 90 : 30) + index(attribute);
    const int back = ((background & kForegroundIntensity) ? 100 : 40) + index(background);
    return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(back) + "m";
}

void ConsoleScreen::Clear()
{
    mCells.clear();
    mColumn = 0;
    mRow = 0;
    if (mMode == Mode::Terminal)
    {
        Emit("\x1b[2J\x1b[H");
    }
}

void ConsoleScreen::BlankRow(int32_t row)
{
    std::fill(Row(row).begin(), Row(row).end(), Cell());
    if (mMode == Mode::Terminal)
    {
        // Escape positions count from 1, hence the + 1. The second move puts the terminal's cursor
        // back where mRow and mColumn say it is.
        Emit("\x1b[" + std::to_string(row + 1) + ";1H\x1b[2K\x1b[" + std::to_string(mRow + 1) + ";" +
             std::to_string(mColumn + 1) + "H");
    }
}

void ConsoleScreen::SetCursor(int32_t column, int32_t row)
{
    mColumn = std::clamp<int32_t>(column, 0, mWidth - 1);
    mRow = std::clamp<int32_t>(row, 0, kMaxRows - 1);
    if (mMode == Mode::Terminal)
    {
        Emit("\x1b[" + std::to_string(mRow + 1) + ";" + std::to_string(mColumn + 1) + "H");
    }
}

void ConsoleScreen::SetAttribute(uint16_t attribute)
{
    mAttribute = attribute;
    if (mMode == Mode::Terminal)
    {
        Emit(AttributeSequence(attribute));
    }
}

void ConsoleScreen::Print(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    std::string plain;
    for (const char* p = text; *p != 0; ++p)
    {
        if (*p == '\n')
        {
            mColumn = 0;
            mRow = std::min(mRow + 1, kMaxRows - 1);
            plain += '\n';
            mPlainLineStart = true;
            continue;
        }
        if (mPlainLineStart)
        {
            plain.append(static_cast<std::size_t>(mColumn), ' ');
            mPlainLineStart = false;
        }
        Cell& cell = Row(mRow)[static_cast<std::size_t>(mColumn)];
        cell.character = *p;
        cell.attribute = mAttribute;
        plain += *p;
        // Wrapping moves only the tracked cursor and adds no line break to the emitted text. At
        // width 80 a character in column 79 leaves the cursor at column 0 of the next row.
        if (++mColumn >= mWidth)
        {
            mColumn = 0;
            mRow = std::min(mRow + 1, kMaxRows - 1);
        }
    }
    Emit(plain);
}

std::string ConsoleScreen::GetRowText(int32_t row) const
{
    if (row < 0 || row >= static_cast<int32_t>(mCells.size()))
    {
        return std::string();
    }
    std::string text;
    for (const Cell& cell : mCells[static_cast<std::size_t>(row)])
    {
        text += cell.character == 0 ? ' ' : cell.character;
    }
    // For a row of blanks the search returns npos, which wraps to 0 when 1 is added, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

uint16_t ConsoleScreen::GetAttributeAt(int32_t column, int32_t row) const
{
    if (row < 0 || row >= static_cast<int32_t>(mCells.size()) || column < 0 || column >= mWidth)
    {
        return 0;
    }
    return mCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].attribute;
}
