// Dialog text references and their expansions.
#include "behaviours/DialogText.h"

#include "behaviours/VDialogProviderComponent.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptConditions.h"
#include "entities/VDatum.h"
#include "entities/VLocProxyComponent.h"
#include "foundation/TextUtils.h"
#include "input/VInputActionMgr.h"
#include "shell/LocalisedFormat.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsIntConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X';
}

bool IsFloatConversion(char c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G';
}

// The format filled with one argument; only called for checked formats.
VString Fill(const VString& format, const LocFormatArg& arg)
{
    // Width and precision are capped by the filler, so the number fits.
    std::string out(static_cast<size_t>(format.GetLength()) + 400, '\0');
    const size_t n = FillPlaceholders(out.data(), out.size(), format.GetText(), &arg, 1);
    return VString(out.data(), static_cast<int32_t>(n));
}

// Converting a double outside the int64 range is undefined in C++, so such values are caught
// first. The bound of 9.2e18 lies just under 2^63, about 9.223e18; infinities end at the limits
// and NaN becomes 0. Anything between is cut towards zero.
int64_t ClampToInt64(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 9.2e18)
    {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9.2e18)
    {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// The whole part of a number of seconds, held within the int range.
int32_t WholeSeconds(double value)
{
    const int64_t whole = ClampToInt64(value);
    if (whole > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (whole < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

// Returns the letter of the first real conversion, or 0 when there is none. Doubled percent signs
// are stepped over as pairs; in "%% %.2f" the first pair is skipped, then the precision, and the
// result is 'f'. FormatDialogFloat calls it only after the format has passed
// IsSingleNumericFormat.
char FindConversion(const VString& format)
{
    const char* p = format.GetText();
    while (*p != 0 && *p != '%')
    {
        ++p;
    }
    while (*p != 0)
    {
        if (*p == '%' && p[1] == '%')
        {
            p += 2;
            continue;
        }
        if (*p == '%')
        {
            ++p;
            while (IsFlag(*p) || (*p >= '0' && *p <= '9') || *p == '.')
            {
                ++p;
            }
            return *p;
        }
        ++p;
    }
    return 0;
}

// Splits seconds into three parts, each put through its own localised format. 3725 gives 1 hour,
// 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds. Hours are not wrapped, so 90000 seconds show 25.
// Negative times give parts that are zero or negative.
VString TimeText(double seconds)
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    const HashedString file = Id("General");
    const HashedString section = Id("DialogHints");
    const int32_t whole = WholeSeconds(seconds);
    const int32_t hours = WholeSeconds(seconds / 3600.0);
    const int32_t minutes = WholeSeconds(seconds / 60.0) % 60;
    const int32_t secs = whole % 60;
    auto part = [&](const char* key, int32_t value)
    {
        // Without localisation the format is empty, which FormatDialogInt answers with the plain
        // number.
        const VString format = loc != nullptr ? loc->GetString(file, section, Id(key)) : VString();
        return FormatDialogInt(format, value);
    };
    return part("Hours", hours) + part("Minutes", minutes) + part("Seconds", secs);
}

VString NotFound(const VString& expression)
{
    return VString("['") + expression + VString("' not found]");
}

// The replacement of one bracketed expression.
VString BracketValue(VDialogProviderComponent* provider, Handle consumer, const VString& expression,
                     const VString& format)
{
    VString replacement = NotFound(expression);
    // With "loc" the expression is not evaluated: its text is the key of a campaign string, and
    // the provider, as a localisation proxy, supplies the section. Without a proxy or a game the
    // not-found text is returned.
    if (format.EqualsNoCase("loc"))
    {
        const VLocProxyComponent* proxy = ObjectCast<VLocProxyComponent>(provider);
        VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
        if (proxy == nullptr || game == nullptr)
        {
            return replacement;
        }
        const HashedString key = expression.ToHashedId();
        return game->ResolveCampaignString(VString("Strings"), proxy->GetSection(key), key);
    }
    VDatum value;
    EvaluateCondition(provider->GetHandle(), consumer, expression, value);
    switch (value.GetType())
    {
    case VDatum::kInt:
        // Each named format belongs to one type. An int with "time", or a float with "roman",
        // falls through to the number formatter, which finds no conversion in the word and prints
        // the plain number.
        if (format.EqualsNoCase("roman"))
        {
            return RomanNumeral(value.value.Int);
        }
        return FormatDialogInt(format, value.value.Int);
    case VDatum::kFloat:
        if (format.EqualsNoCase("time"))
        {
            return TimeText(value.value.Float);
        }
        return FormatDialogFloat(format, value.value.Float);
    case VDatum::kBool:
        return VString(value.value.Bool ? "true" : "false");
    case VDatum::kString:
        return value.value.String;
    case VDatum::kHashedString:
        return VString(value.value.Name.GetText());
    // A value of another type, including one the evaluation did not set, ends as the not-found
    // text, so the expression stays readable in the result.
    default:
        return replacement;
    }
}
} // namespace

// Walks the text by its length rather than to the first zero byte, and accepts it only when
// exactly one numeric conversion was counted. "%5.1f m" and "%d%%" pass; "%s", "%*d" and "%ld"
// fail at the letter or star, and a text without a conversion fails on the count.
bool IsSingleNumericFormat(const VString& format)
{
    int32_t conversions = 0;
    const char* p = format.GetText();
    const char* end = p + format.GetLength();
    while (p < end)
    {
        if (*p != '%')
        {
            // An image code or a zero byte inside the text would end the
            // filler's scan early; such a text is no format.
            if (*p == 0)
            {
                return false;
            }
            ++p;
            continue;
        }
        ++p;
        if (p < end && *p == '%')
        {
            ++p;
            continue;
        }
        while (p < end && IsFlag(*p))
        {
            ++p;
        }
        while (p < end && *p >= '0' && *p <= '9')
        {
            ++p;
        }
        if (p < end && *p == '.')
        {
            ++p;
            while (p < end && *p >= '0' && *p <= '9')
            {
                ++p;
            }
        }
        if (p >= end || (!IsIntConversion(*p) && !IsFloatConversion(*p)))
        {
            return false;
        }
        ++p;
        ++conversions;
    }
    return conversions == 1;
}

VString FormatDialogInt(const VString& format, int32_t value)
{
    if (!IsSingleNumericFormat(format))
    {
        // The longest int, -2147483648, takes 11 characters and the closing zero, so 16 are
        // enough.
        char plain[16];
        std::snprintf(plain, sizeof(plain), "%d", value);
        return VString(plain);
    }
    return Fill(format, LocFormatArg::Int(value));
}

VString FormatDialogFloat(const VString& format, double value)
{
    if (!IsSingleNumericFormat(format))
    {
        // The largest double printed with "%f" has 309 digits before the point and 6 after it,
        // which with sign and point is 317 characters and fits in 400.
        std::string plain(400, '\0');
        const int n = std::snprintf(plain.data(), plain.size(), "%f", value);
        return VString(plain.data(), n > 0 ? n : 0);
    }
    // The argument must match the kind of conversion, so an integer format gets the clamped whole
    // part: 3.9 under "%d" prints 3.
    if (IsIntConversion(FindConversion(format)))
    {
        return Fill(format, LocFormatArg::Int(ClampToInt64(value)));
    }
    return Fill(format, LocFormatArg::Float(value));
}

VString QuoteScriptToken(const VString& value)
{
    const bool hasDouble = value.Find(VString("\"")) >= 0;
    const bool hasSingle = value.Find(VString("'")) >= 0;
    if (!hasDouble)
    {
        return VString("\"") + value + VString("\"");
    }
    if (!hasSingle)
    {
        return VString("'") + value + VString("'");
    }
    // Both quote marks: the one that would end the token is dropped.
    return VString("\"") + value.Replace(VString("\""), VString()) + VString("\"");
}

// The cases are tried in order: noLoc returns the text itself, an empty section and text give a
// single space even if a file is named, a named file is looked up directly, and the rest goes
// through the game's campaign strings. A missing manager or game gives an empty string.
VString ResolveDialogText(const VString& text, const VString& section, const VString& file, bool noLoc)
{
    if (noLoc)
    {
        return text;
    }
    if (section.IsEmpty() && text.IsEmpty())
    {
        return VString(" ");
    }
    if (!file.IsEmpty())
    {
        const VLocMgr* loc = VLocMgr::GetInstance();
        return loc != nullptr ? loc->GetString(file.ToHashedId(), section.ToHashedId(), text.ToHashedId())
                              : VString();
    }
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    return game != nullptr ? game->ResolveCampaignString(VString("Strings"), section.ToHashedId(), text.ToHashedId())
                           : VString();
}

VString ResolveDialogText(const EZNode& reference)
{
    return ResolveDialogText(reference.GetValue(Id("Text")), reference.GetValue(Id("Section")),
                             reference.GetValue(Id("File")), reference.GetValue(Id("NoLoc")).ToBool());
}

// Replaces brackets from left to right in place. In "HP [hp:%03d]!" with hp at 7, open is 3 and
// close is 11, the expression is "hp" and the format "%03d"; the text becomes "HP 007!" and scan
// moves to 6.
void ExpandDialogBrackets(VDialogProviderComponent* provider, VString& text, DialogValueMode mode)
{
    if (provider == nullptr)
    {
        return;
    }
    int32_t scan = 0;
    while (true)
    {
        const int32_t open = text.Find(VString("["), scan);
        if (open < 0)
        {
            return;
        }
        const int32_t close = text.Find(VString("]"), open);
        if (close < 0)
        {
            return;
        }
        const VString inside = text.Mid(open + 1, close - open - 1);
        // Only the first colon splits, so a format may contain further colons, but an expression
        // cannot contain one.
        const int32_t colon = inside.Find(VString(":"));
        const VString expression = colon >= 0 ? inside.Left(colon) : inside;
        const VString format = colon >= 0 ? inside.Mid(colon + 1, inside.GetLength() - colon - 1) : VString();
        const Handle consumer = provider->Consumer;
        // Without a living consumer the bracket stays in the text, and the scan has to move past
        // it or the loop would find it again.
        if (consumer.Resolve() == nullptr)
        {
            scan = close + 1;
            continue;
        }
        VString replacement = BracketValue(provider, consumer, expression, format);
        if (mode == DialogValueMode::kScriptToken)
        {
            replacement = QuoteScriptToken(replacement);
        }
        text = text.Left(open) + replacement + text.Mid(close + 1, text.GetLength() - close - 1);
        // Continuing behind the inserted value keeps brackets inside it from being expanded in
        // turn, which could otherwise loop without end.
        scan = open + replacement.GetLength();
    }
}

// Works like the bracket step, with two kinds of tag. An "img" tag is rewritten into image markers
// around sheet and glyph; any other is looked up as group and action and replaced by the localised
// name of its binding.
void ExpandInputTags(VString& text)
{
    int32_t scan = 0;
    bool image = false;
    while (true)
    {
        const int32_t open = text.Find(VString("{"), scan);
        if (open < 0)
        {
            // Leaves the loop instead of returning, so that images collected before an unbalanced
            // brace are still expanded below.
            break;
        }
        const int32_t close = text.Find(VString("}"), open);
        if (close < 0)
        {
            break;
        }
        const VString inside = text.Mid(open + 1, close - open - 1);
        const int32_t colon = inside.Find(VString(":"));
        const VString first = colon >= 0 ? inside.Left(colon) : VString();
        const VString second = colon >= 0 ? inside.Mid(colon + 1, inside.GetLength() - colon - 1) : VString();
        VString replacement;
        if (colon >= 0 && first.EqualsNoCase("img"))
        {
            const int32_t split = second.Find(VString(":"));
            const VString sheet = split >= 0 ? second.Left(split) : second;
            const VString glyph = split >= 0 ? second.Mid(split + 1, second.GetLength() - split - 1) : VString();
            replacement = VString("<img>") + sheet + VString(":") + glyph + VString("<img>");
            image = true;
        }
        else
        {
            // A tag without a colon is looked up with the none id for both group and action.
            const HashedString group = colon >= 0 ? first.ToHashedId() : HashedString::None();
            const HashedString action = colon >= 0 ? second.ToHashedId() : HashedString::None();
            bool isImage = false;
            const VInputActionMgr* mgr = VInputActionMgr::GetInstance();
            const VLocMgr* loc = VLocMgr::GetInstance();
            // If either manager is absent, the replacement stays empty and the tag disappears from
            // the text.
            if (mgr != nullptr && loc != nullptr)
            {
                const BindingName name = mgr->GetActionGlyphName(group, action, isImage);
                replacement = loc->GetString(Id("Input"), name.section, name.key);
            }
            image = image || isImage;
        }
        text = text.Left(open) + replacement + text.Mid(close + 1, text.GetLength() - close - 1);
        scan = open + replacement.GetLength();
    }
    if (image)
    {
        // Done once for the whole text after the last tag, so the offsets used in the loop refer
        // to the unexpanded markers.
        text = text.ExpandImageTokens();
    }
}

// Brackets go first, so a value may supply a tag, or part of one, that the second step then
// expands. Script tokens skip that step and keep their braces. A null provider skips only the
// brackets.
void FormatDialogText(VDialogProviderComponent* provider, VString& text, DialogValueMode mode)
{
    ExpandDialogBrackets(provider, text, mode);
    if (mode == DialogValueMode::kDisplay)
    {
        ExpandInputTags(text);
    }
}
