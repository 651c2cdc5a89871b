// ExpressionLexer: pieces, then tokens within each piece.
#include "entities/ExpressionLexer.h"

#include <algorithm>

#include <cstring>

namespace
{
// The table is a function static, so it exists from the first call on; a count of 0 means
// InitOperatorTable has not filled it yet.
VArray<VString>& OperatorTable()
{
    static VArray<VString> table;
    return table;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Append(VArray<VString>& tokens, const char* bytes, int32_t length)
{
    tokens.Add(VString::FromOutside(bytes, static_cast<size_t>(length)));
}
} // namespace

void ExpressionLexer::InitOperatorTable()
{
    VArray<VString>& table = OperatorTable();
    if (table.count != 0)
    {
        return;
    }
    static const char* const kTexts[] = {
        ";",  "(",  ")", "{", "}",  "[",  "]",  "?",  ":",  "=",  ",",   ".",   "+",
        "-",  "*",  "/", "%", "**", "+=", "-=", "*=", "/=", "%=", "**=", "++",  "--",
        "&",  "|",  "^", "~", "<<", ">>", "&=", "|=", "^=", "~=", "<<=", ">>=", "&&",
        "||", "^^", "!", "<", ">",  "!=", "<=", ">=", "==", "#"};
    VArray<VString> local;
    for (const char* text : kTexts)
    {
        local.Add(VString(text));
    }
    table = local;
    // Longest first, so the first match is the longest one.
    std::stable_sort(table.begin(), table.end(),
                     [](const VString& a, const VString& b) { return a.GetLength() > b.GetLength(); });
}

const VArray<VString>& ExpressionLexer::GetOperatorTable()
{
    InitOperatorTable();
    return OperatorTable();
}

int32_t ExpressionLexer::Tokenize(const VString& text, VArray<VString>& tokens)
{
    InitOperatorTable();
    const char* bytes = text.GetText();
    // A text without bytes counts as length 0: it still makes one empty piece, so Tokenize returns
    // 1 with no tokens.
    const int32_t length = bytes != nullptr ? text.GetLength() : 0;

    // Piece bounds first, so room for one token per piece is made once.
    struct Bounds
    {
        int32_t start;
        int32_t end;
    };
    VArray<Bounds> pieces;
    // Holds the quote character that is open, or 0. Only the same character closes it, so in "it's
    // on" the apostrophe is plain text and the space cuts nothing.
    char quote = 0;
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char c = bytes[i];
        if (c == '\'' || c == '"')
        {
            if (quote == 0)
            {
                quote = c;
            }
            else if (quote == c)
            {
                quote = 0;
            }
        }
        else if (quote == 0 && IsWhite(c))
        {
            // Each white-space byte outside quotes closes a piece, even an empty one: "a  b" with
            // two spaces gives the bounds 0-1, 2-2 and 3-4, so the result is 3 for two tokens.
            pieces.Add(Bounds{start, i});
            start = i + 1;
        }
    }
    pieces.Add(Bounds{start, length});

    // From here on bytes still points into text, so text must not be an element of tokens.
    tokens.RemoveAll();
    while (tokens.capacity < pieces.count)
    {
        tokens.capacity = tokens.capacity == 0 ? 1 : tokens.capacity * 2;
        tokens.Reallocate(false);
    }
    for (const Bounds& piece : pieces)
    {
        Scan scan{bytes + piece.start, piece.end - piece.start, 0};
        // Ends because ScanPiece moves scan.at on by at least one byte, whichever scanner it
        // picks.
        while (scan.at < scan.length)
        {
            ScanPiece(scan, tokens);
        }
    }
    return static_cast<int32_t>(pieces.count);
}

void ExpressionLexer::ScanPiece(Scan& scan, VArray<VString>& tokens)
{
    const char c = scan.piece[scan.at];
    // Past the end of the piece the look-ahead is 0, which is no digit, so a lone "-" or "." at
    // the end goes to ScanOperator.
    const char next = scan.at + 1 < scan.length ? scan.piece[scan.at + 1] : 0;
    const char after = scan.at + 2 < scan.length ? scan.piece[scan.at + 2] : 0;
    if (c == '\'' || c == '"')
    {
        ScanString(scan, tokens);
    }
    else if (c == '&')
    {
        // Tested ahead of the operators, so "a&b;" gives "a" and "&b;".
        ScanEntity(scan, tokens);
    }
    else if (c == '-')
    {
        // A minus directly before a digit joins the number whatever came before it: "a-3" gives
        // "a" and "-3", while "a - 3" gives three tokens.
        if (IsDigit(next) || (next == '.' && IsDigit(after)))
        {
            ScanNumber(scan, tokens);
        }
        else
        {
            ScanOperator(scan, tokens);
        }
    }
    else if (c == '.')
    {
        if (IsDigit(next))
        {
            ScanNumber(scan, tokens);
        }
        else
        {
            ScanOperator(scan, tokens);
        }
    }
    else if (IsDigit(c))
    {
        ScanNumber(scan, tokens);
    }
    else if (IsLetter(c) || c == '_')
    {
        ScanIdentifier(scan, tokens);
    }
    else
    {
        ScanOperator(scan, tokens);
    }
}

void ExpressionLexer::ScanIdentifier(Scan& scan, VArray<VString>& tokens)
{
    const int32_t from = scan.at++;
    while (scan.at < scan.length)
    {
        const char c = scan.piece[scan.at];
        if (!IsLetter(c) && !IsDigit(c) && c != '_')
        {
            break;
        }
        ++scan.at;
    }
    Append(tokens, scan.piece + from, scan.at - from);
}

// Takes bytes for as long as they fit the flags. In "0x1f" the x at position 1 after a 0 sets hex,
// so the f counts as a digit; in "1.5f2" the f sets suffix and the 2 starts the next token.
void ExpressionLexer::ScanNumber(Scan& scan, VArray<VString>& tokens)
{
    const int32_t from = scan.at;
    bool hex = false;
    bool suffix = false;
    while (scan.at < scan.length)
    {
        const char c = scan.piece[scan.at];
        const int32_t position = scan.at - from;
        if (!suffix && (IsDigit(c) || c == '.'))
        {
        }
        else if (!suffix && c == 'f')
        {
            if (!hex)
            {
                suffix = true;
            }
        }
        else if (c == 'x' && !hex)
        {
            if (position == 1 && scan.piece[from] == '0' && !suffix)
            {
                hex = true;
            }
        }
        else if (c == '-' && position == 0)
        {
        }
        else
        {
            break;
        }
        ++scan.at;
    }
    Append(tokens, scan.piece + from, scan.at - from);
}

void ExpressionLexer::ScanString(Scan& scan, VArray<VString>& tokens)
{
    const char quote = scan.piece[scan.at];
    // Steps past the opening quote, so the token starts behind it. Two quotes with nothing between
    // them give a token of length 0, which keeps an empty argument's place.
    const int32_t from = ++scan.at;
    while (scan.at < scan.length && scan.piece[scan.at] != quote)
    {
        ++scan.at;
    }
    Append(tokens, scan.piece + from, scan.at - from);
    if (scan.at < scan.length)
    {
        ++scan.at; // the closing quote
    }
}

void ExpressionLexer::ScanEntity(Scan& scan, VArray<VString>& tokens)
{
    const int32_t from = scan.at;
    while (scan.at < scan.length && scan.piece[scan.at] != ';')
    {
        ++scan.at;
    }
    if (scan.at < scan.length)
    {
        ++scan.at; // the ";" belongs to the token
    }
    Append(tokens, scan.piece + from, scan.at - from);
}

void ExpressionLexer::ScanOperator(Scan& scan, VArray<VString>& tokens)
{
    const int32_t rest = scan.length - scan.at;
    // Relies on the longest-first order: at "<<=" the three-character symbols are compared before
    // "<<" and "<". The n <= rest test keeps memcmp inside the piece.
    for (const VString& symbol : OperatorTable())
    {
        const int32_t n = symbol.GetLength();
        if (n <= rest && std::memcmp(scan.piece + scan.at, symbol.GetText(), static_cast<size_t>(n)) == 0)
        {
            tokens.Add(symbol);
            scan.at += n;
            return;
        }
    }
    // No symbol fits, as for "@": the byte is dropped without a token, and the step is needed for
    // the loop in Tokenize to end.
    ++scan.at;
}
