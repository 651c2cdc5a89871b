// SavedValues: strict parsing of saved numbers and truth values.
#include "game/world/SavedValues.h"

#include "foundation/VLog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Fetches a saved value's text from a node's "EZNode" child and accepts it only when the whole
// text parses as the wanted type. The Read functions look the text up, hand it to the matching
// Parse function and log a refusal. The output is written only on success, so a caller sets its
// default first. A false result means either a missing key or a refused value; only the log tells
// them apart.
const VString* Value(const EZNode& node, const char* key)
{
    static const HashedString child = HashedString::FromText("EZNode");
    const EZNode& values = node.FindChild(0, child);
    const HashedString id = HashedString::FromText(key);
    if (values.IsNull() || !values.HasValue(id))
    {
        return nullptr;
    }
    return &values.GetValue(id);
}

// Lets the parsers read the first character without a null test of their own.
const char* TextOf(const VString& text)
{
    const char* raw = text.GetText();
    return raw != nullptr ? raw : "";
}

// Returns false in every case so that it can follow a parser after "||": it runs, and logs, only
// when the parse failed.
bool Refuse(const char* key, const VString& text)
{
    VLog::Log(std::string("Saved value refused: ") + key + " = \"" + TextOf(text) + "\"");
    return false;
}
} // namespace

bool SavedValues::ParseInt(const VString& text, int32_t& out)
{
    const char* raw = TextOf(text);
    if (*raw == '\0')
    {
        return false;
    }
    // strtoll sets errno on failure but does not clear it on success, so an old error would refuse
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(raw, &end, 10);
    // Refuses text without digits, trailing characters as in "12abc", and values too wide for 32
    // bits: "3000000000" fits a long long but is above 2147483647.
    if (errno != 0 || end == raw || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
    {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool SavedValues::ParseFloat(const VString& text, float& out)
{
    const char* raw = TextOf(text);
    if (*raw == '\0')
    {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(raw, &end);
    // strtod also accepts "inf" and "nan", hence the finite test. The bound lies just under the
    // largest float, so "1e39", a valid double, is refused before the cast.
    if (end == raw || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 3.0e38)
    {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool SavedValues::ParseBool(const VString& text, bool& out)
{
    const char* raw = TextOf(text);
    // Blanks are not trimmed, and other words such as "yes" fall through to false with the output
    // untouched.
    if (strcasecmp(raw, "true") == 0 || std::strcmp(raw, "1") == 0)
    {
        out = true;
        return true;
    }
    if (strcasecmp(raw, "false") == 0 || std::strcmp(raw, "0") == 0)
    {
        out = false;
        return true;
    }
    return false;
}

bool SavedValues::ReadInt(const EZNode& node, const char* key, int32_t& out)
{
    const VString* text = Value(node, key);
    if (text == nullptr)
    {
        return false;
    }
    return ParseInt(*text, out) || Refuse(key, *text);
}

bool SavedValues::ReadFloat(const EZNode& node, const char* key, float& out)
{
    const VString* text = Value(node, key);
    if (text == nullptr)
    {
        return false;
    }
    return ParseFloat(*text, out) || Refuse(key, *text);
}

bool SavedValues::ReadBool(const EZNode& node, const char* key, bool& out)
{
    const VString* text = Value(node, key);
    if (text == nullptr)
    {
        return false;
    }
    return ParseBool(*text, out) || Refuse(key, *text);
}
