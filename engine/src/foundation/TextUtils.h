// Small text services shared by the whole engine: word-to-boolean, hexadecimal
// and float-list parsing, Roman numerals, case-insensitive search, UTF-8 and
// UTF-16 conversion, the ELF hash and the split of a duration.
#pragma once

#include "foundation/VString.h"

#include <cstdint>

// "true", "t", "yes", "y", "on" give true; "false", "f", "no", "n", "off" give
// false (ignoring case); any other text gives atoi(text) != 0. Null gives false.
bool ParseBool(const char* text);

// The value of one hex digit ('0'-'9', 'a'-'f', 'A'-'F'); -1 for any other byte.
int32_t HexDigitValue(char c);

// Hex digits without prefix; any other byte, '0' included, counts as digit 0.
// No overflow check: eight F digits give -1. Null gives 0.
int32_t ParseHex(const char* text);

// Up to four floats separated by runs of spaces (tabs do not separate) into
// out; the values not read are 0.
void ParseFloatList(const char* text, float out[4]);

// Upper-case Roman numeral of 1..3999; the empty string otherwise.
VString RomanNumeral(int32_t value);

// First position in haystack where needle matches ignoring ASCII case; null
// when none or when the needle is longer. An empty needle matches at the start.
const char* FindTextNoCase(const char* haystack, const char* needle);

// Whole zero-terminated text, terminator included, into a new UTF-16 buffer
// (delete[]) stored in *out; returns its size in bytes. Malformed input becomes
// U+FFFD. A null text gives 0 and a null buffer.
int32_t Utf8ToWide(const char* text, char16_t** out);

// The reverse: a new UTF-8 buffer (delete[]) with its terminator; returns its
// size in bytes. Unpaired surrogates become U+FFFD.
int32_t WideToUtf8(const char16_t* text, char** out);

// ELF (PJW) hash, each byte taken as a signed 8-bit value. Null gives 0.
uint32_t ElfHash(const char* text);

struct SplitTime
{
    float fraction = 0.0f; // 0 <= fraction < 1
    int32_t seconds = 0;   // 0..59
    int32_t minutes = 0;   // 0..59
    int32_t hours = 0;     // 0..23
    int32_t days = 0;
};

// Splits the absolute value of a duration (NaN counts as 0).
SplitTime SplitSeconds(float seconds);
