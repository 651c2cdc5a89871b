// ConsoleScreen: a console of fixed rows that text is placed on by row and
// column, with the console attribute word for colours (blue 1, green 2, red
// 4, intensity 8 in the foreground bits, the same four bits above them for
// the background).
//
// The screen keeps its cells in memory and, by its mode, also shows them: a
// terminal gets cursor moves and colours as escape sequences; plain output (a
// file, a pipe) gets the printed text as it comes, each line indented to the
// column it starts at, without moves or colours. Not locked: callers
// serialise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ConsoleScreen
{
public:
    enum class Mode
    {
        Memory,
        Plain,
        Terminal,
    };

    static constexpr uint16_t kForegroundBlue = 0x1;
    static constexpr uint16_t kForegroundGreen = 0x2;
    static constexpr uint16_t kForegroundRed = 0x4;
    static constexpr uint16_t kForegroundIntensity = 0x8;
    // Light grey on black, as a console starts.
    static constexpr uint16_t kDefaultAttribute = 0x7;

    // Output goes to the stream (standard output when null) unless the mode is
    // Memory. width is the number of columns (at least 1).
    ConsoleScreen(Mode mode, int32_t width, std::FILE* stream = nullptr);

    // The mode standard output calls for, with the terminal's width.
    static ConsoleScreen ForStandardOutput();

    Mode GetMode() const { return mMode; }
    // True when rows are redrawn in place (a terminal, or memory for tests).
    bool RedrawsInPlace() const { return mMode != Mode::Plain; }
    int32_t GetWidth() const { return mWidth; }

    // Blanks every cell (character 0, attribute 0); the cursor goes to 0, 0.
    void Clear();
    // Blanks one row across the width.
    void BlankRow(int32_t row);
    void SetCursor(int32_t column, int32_t row);
    // Writes the text at the cursor in the current attribute: "\n" goes to
    // column 0 of the next row, the last column wraps to the next row.
    void Print(const char* text);
    void Print(const std::string& text) { Print(text.c_str()); }

    uint16_t GetAttribute() const { return mAttribute; }
    void SetAttribute(uint16_t attribute);

    int32_t GetCursorColumn() const { return mColumn; }
    int32_t GetCursorRow() const { return mRow; }

    // The row's text, a blank cell read as a space, trailing blanks cut.
    std::string GetRowText(int32_t row) const;
    // The attribute of a cell; 0 for a blank or absent one.
    uint16_t GetAttributeAt(int32_t column, int32_t row) const;
    int32_t GetRowCount() const { return static_cast<int32_t>(mCells.size()); }

private:
    struct Cell
    {
        char character = 0;
        uint16_t attribute = 0;
    };

    std::vector<Cell>& Row(int32_t row);
    void Emit(const std::string& text);
    std::string AttributeSequence(uint16_t attribute) const;

    Mode mMode;
    int32_t mWidth;
    std::FILE* mStream;
    std::vector<std::vector<Cell>> mCells;
    int32_t mColumn = 0;
    int32_t mRow = 0;
    uint16_t mAttribute = kDefaultAttribute;
    // Plain output: nothing was written on the current line yet.
    bool mPlainLineStart = true;
};
