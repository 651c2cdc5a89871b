// Key characters shared by the input backends. Internal to the platform layer.
#pragma once

#include "platform/Input.h"

namespace platform
{

// The unshifted character of each key code on a US layout; 0 for none.
const uint8_t (&UsKeyCharacters())[kKeyCount];

// Fills the four characters of every key from its unshifted one: Shift gives
// the shifted symbol (US pairs) or the capital, Caps Lock capitals letters
// only, both together give the shifted symbol and small letters.
void FillKeyCharacters(const uint8_t (&unshifted)[kKeyCount], uint8_t (&out)[kKeyCount][4]);

} // namespace platform
