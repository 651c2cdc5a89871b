// One character of engine text: UTF-8 (or single bytes when the application
// says its texts are not UTF-8).
//
// Decoding never steps past the text's terminator or its byte count: a lead
// byte whose continuation bytes are missing, cut off or not 10xxxxxx is one
// broken character, kReplacementChar, as long as the lead and the good
// continuation bytes before the fault.
#pragma once

#include <cstdint>

constexpr uint16_t kReplacementChar = 0xFFFD;

// The code of the character at text (four-byte characters give the low 16
// bits of their code point) and its byte length. available: the bytes left
// from text on (-1: up to the zero byte). A null text, or none available,
// gives code 0 and length 0.
uint16_t DecodeUtf8Char(const char* text, int32_t& length, int32_t available = -1);
// The same with the encoding given rather than asked of the application.
uint16_t DecodeTextChar(const char* text, int32_t& length, int32_t available, bool utf8);
