// Text encodings of the HTTP client: form-value percent encoding and Base64.
#pragma once

#include "foundation/VString.h"

#include <cstdint>

// Each of the bytes 0x20..0x2F, 0x3A..0x40, 0x5B..0x60, 0x7B..0x7E, CR and LF
// becomes "%" and two upper-case hex digits; every other byte (letters,
// digits, other control bytes, bytes from 0x80) is copied. A null or empty
// input gives the empty text. Reads exactly length bytes; a zero byte
// becomes "%00", so what follows it is kept.
VString PercentEncode(const uint8_t* bytes, int32_t length);

// Standard Base64 (RFC 4648 alphabet, "=" padding): (length + 2) / 3 * 4
// characters.
VString Base64Encode(const uint8_t* bytes, int32_t length);
