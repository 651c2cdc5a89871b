// Readers of typed saved values that refuse a damaged one: the value is left
// as it was and a log line names the key. Missing keys are quietly left alone.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"

#include <cstdint>

namespace SavedValues
{
// The text parses as a whole decimal integer within 32 bits.
bool ParseInt(const VString& text, int32_t& out);
// The text parses as a whole finite number.
bool ParseFloat(const VString& text, float& out);
// "true"/"false" in any case, or "1"/"0".
bool ParseBool(const VString& text, bool& out);

// From the node's "EZNode" child, as the typed writers store them.
bool ReadInt(const EZNode& node, const char* key, int32_t& out);
bool ReadFloat(const EZNode& node, const char* key, float& out);
bool ReadBool(const EZNode& node, const char* key, bool& out);
} // namespace SavedValues
