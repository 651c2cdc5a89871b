// Lexical rules shared by the two XML readers (XmlElement and XmlNode).
//
// Every scan works on a range [cursor, end) that holds no zero byte; the
// readers find the end first, so nothing here reads at or past it.
#pragma once

#include "foundation/VString.h"

#include <cstdint>

namespace xmllex
{

// Deeper elements end the reading: hostile nesting must not exhaust the stack.
constexpr int32_t kMaxDepth = 256;

inline bool IsSpace(char c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

// End of the text: the first zero byte, or text + length (length < 0: the terminator only).
const char* FindEnd(const char* text, int32_t length);

void SkipSpace(const char*& p, const char* end);

// Moves past the next '>' (to the end when there is none).
void SkipPastClose(const char*& p, const char* end);

// Up to whitespace, '/', '>' or the end; '=' belongs to an element name.
VString ReadElementName(const char*& p, const char* end);

// Up to whitespace, '/', '=', '>' or the end.
VString ReadAttributeName(const char*& p, const char* end);

// Quoted by '"' or '\'' (the closing quote is consumed; an unterminated one
// runs to the end), or unquoted like an element name.
VString ReadValue(const char*& p, const char* end);

} // namespace xmllex
