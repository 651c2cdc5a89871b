// The configuration store: sets, registration, change notification with
// deferral, text conversion, the configuration file and the console listings.
#include "foundation/VConfigVarMgr.h"

#include "foundation/IniFile.h"
#include "foundation/TextUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
// Keeps typed settings in sets of sections, and converts them to and from settings text and
// listing lines. File text goes from ApplyText through the tokenizer to OnFileEntry,
// ParseFileValue and SetFromText, which converts strictly; ParseValue and ParseValueInSet share
// SetFromText but convert loosely. Callbacks go through Notify, which runs them at once or queues
// them until deferral is switched off. Variables must be registered before a file is read, because
// a line that matches no variable stores nothing. Section and variable lookups add what they do
// not find, so pointers from earlier lookups may go stale.
VConfigVarMgr* gInstance = nullptr;

// Replaces a null text with an empty one, since the result goes to %s formats and std::string,
// neither of which accepts null.
const char* TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatting uses up a va_list, so the length is measured with a copy and args stays fresh for
    // the real write.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0)
    {
        const std::size_t at = out.size();
        // One byte more than the text, for the zero that vsnprintf writes; the second resize cuts
        // it off again. Appending "abc" to an empty string goes to size 4, then back to 3.
        out.resize(at + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&out[at], static_cast<std::size_t>(length) + 1, format, args);
        out.resize(at + static_cast<std::size_t>(length));
    }
    va_end(args);
}

// The leading decimal integer (0 when none), limited to the 32-bit range.
int32_t LeadingInt(const char* text)
{
    // On overflow strtoll returns the limit of long long, which lies beyond the 32-bit range, so
    // the two tests below also catch very long digit strings.
    const long long parsed = std::strtoll(text, nullptr, 10);
    if (parsed > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (parsed < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(parsed);
}

// Up to four numbers separated by commas, each comma optionally followed by
// blanks; reading stops at the first part that does not match.
void ParseColor(const char* text, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    const char* p = text;
    for (int i = 0; i < 4; ++i)
    {
        char* end = nullptr;
        // strtof skips leading white space itself, so blanks after a comma need no step of their
        // own. "1, 0.5" gives 1, 0.5, 0, 0.
        const float component = std::strtof(p, &end);
        if (end == p)
        {
            return;
        }
        out[i] = component;
        if (*end != ',')
        {
            return;
        }
        p = end + 1;
    }
}

// Compared as a plain C text: a VString would measure it by the engine's rule,
// which steps 13 bytes at a 0x7F byte, past the end of text read from a file.
bool SameNoCase(const char* text, const char* word)
{
    for (;; ++text, ++word)
    {
        // Lowers ASCII capitals in the text only, so the word to compare with must be given in
        // lower case.
        const char a = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text + 32) : *text;
        if (a != *word)
        {
            return false;
        }
        // Both characters are equal here, so a zero means that both texts end together; "def" does
        // not match "default".
        if (a == 0)
        {
            return true;
        }
    }
}

bool IsDefaultWord(const char* text)
{
    return text != nullptr && (SameNoCase(text, "def") || SameNoCase(text, "default"));
}

// The line text of a variable after its key, as the listings show it.
void AppendValue(std::string& out, const VConfigVar& var, const VConfigValue& value, bool spacedColor)
{
    switch (var.type)
    {
        case VConfigVarType::Int:
            AppendFormat(out, "%d", value.i);
            break;
        case VConfigVarType::Float:
            AppendFormat(out, "%f", static_cast<double>(value.f));
            break;
        case VConfigVarType::Bool:
            out += value.b ? "true" : "false";
            break;
        case VConfigVarType::String:
            out += TextOf(value.s.Normalize());
            break;
        case VConfigVarType::Color:
            // FormatSet asks for the spaced form and the listings for the compact one. Both colour
            // parsers accept blanks after a comma, so either form can be read back.
            AppendFormat(out, spacedColor ? "%f, %f, %f, %f" : "%f,%f,%f,%f", static_cast<double>(value.c[0]),
                         static_cast<double>(value.c[1]), static_cast<double>(value.c[2]),
                         static_cast<double>(value.c[3]));
            break;
        case VConfigVarType::Untyped:
            break;
    }
}

// Builds one listing line. A qualified int that was changed from 640 to 800 reads "video.width:
// 800* (default: 640)"; unqualified, four blanks replace "video.".
std::string VarLine(const VConfigVar& var, HashedString section, bool qualified)
{
    std::string line;
    if (qualified)
    {
        AppendFormat(line, "%s.", TextOf(section));
    }
    else
    {
        line = "    ";
    }
    // An untyped record has no value to show, so its line ends after the prefix.
    if (var.type == VConfigVarType::Untyped)
    {
        return line;
    }
    AppendFormat(line, "%s: ", TextOf(var.key));
    AppendValue(line, var, var.value, false);
    if (var.DiffersFromDefault())
    {
        line += "* (default: ";
        AppendValue(line, var, var.defaultValue, false);
        line += ")";
    }
    return line;
}

// Restores the union member that the type uses; a colour fills the whole union, so there the union
// is copied. No callback runs here: callers collect callbacks and notify after their loops.
void CopyDefault(VConfigVar& var)
{
    switch (var.type)
    {
        case VConfigVarType::Int:
            var.value.i = var.defaultValue.i;
            break;
        case VConfigVarType::Float:
            var.value.f = var.defaultValue.f;
            break;
        case VConfigVarType::Bool:
            var.value.b = var.defaultValue.b;
            break;
        case VConfigVarType::String:
            var.value.s = var.defaultValue.s;
            break;
        case VConfigVarType::Color:
            var.value = var.defaultValue;
            break;
        case VConfigVarType::Untyped:
            break;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only blanks after the number.
bool RestIsBlank(const char* p)
{
    while (IsBlank(*p))
    {
        ++p;
    }
    return *p == 0;
}

bool ParseIntStrict(const char* text, int32_t& out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // Refuses text without digits, overflow, anything but blanks after the number, and values
    // beyond 32 bits: "12 " passes, while "12px", "12.5" and "3000000000" fail. On failure out
    // keeps its old value.
    if (end == text || errno == ERANGE || !RestIsBlank(end) || parsed > std::numeric_limits<int32_t>::max() ||
        parsed < std::numeric_limits<int32_t>::min())
    {
        return false;
    }
    out = static_cast<int32_t>(parsed);
    return true;
}

bool ParseFloatStrict(const char* text, const char** rest, float& out)
{
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    // The finite test turns away "inf" and "nan", and also numbers too large for a float such as
    // "1e99", which strtof returns as infinity.
    if (end == text || !std::isfinite(parsed))
    {
        return false;
    }
    // What follows the number is handed back instead of being judged here, because a comma is
    // valid inside a colour but not after a single float.
    out = parsed;
    *rest = end;
    return true;
}

bool ParseBoolStrict(const char* text, bool& out)
{
    static const char* const kWords[] = {"true", "t", "yes", "y", "on", "false", "f", "no", "n", "off"};
    bool word = false;
    for (const char* w : kWords)
    {
        word = word || SameNoCase(text, w);
    }
    int32_t number = 0;
    // Whole numbers are accepted besides the words, so "1" passes and "maybe" is refused.
    if (!word && !ParseIntStrict(text, number))
    {
        return false;
    }
    // This function decides only whether the text is acceptable. ParseBool gives the value, as it
    // does in ConvertLoose, so both ways agree on what a word means.
    out = ParseBool(text);
    return true;
}

// One to four numbers separated by commas, blanks allowed after a comma.
bool ParseColorStrict(const char* text, float out[4])
{
    // Collected apart from out, so that a text that fails at a later part leaves the variable's
    // colour untouched. Parts that are not given stay 0: "0.5, 1" gives 0.5, 1, 0, 0.
    float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const char* p = text;
    for (int i = 0; i < 4; ++i)
    {
        while (IsBlank(*p))
        {
            ++p;
        }
        // p is both the start and the place for the rest: its old value is passed first, then it
        // is moved past the number.
        if (!ParseFloatStrict(p, &p, parts[i]))
        {
            return false;
        }
        if (*p != ',')
        {
            break;
        }
        ++p;
        // A comma after the fourth number would announce a fifth, so "1,2,3,4," is refused.
        if (i == 3)
        {
            return false;
        }
    }
    // Blanks may follow the last number but may not stand before a comma: "1 ,2" leaves the loop
    // at the blank and fails here on the comma.
    if (!RestIsBlank(p))
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        out[i] = parts[i];
    }
    return true;
}

const char* TypeName(VConfigVarType type)
{
    switch (type)
    {
        case VConfigVarType::Int:
            return "a whole number";
        case VConfigVarType::Float:
            return "a number";
        case VConfigVarType::Bool:
            return "true or false";
        case VConfigVarType::Color:
            return "a colour (up to four numbers separated by commas)";
        // Strings and untyped variables end up here; ConvertStrict accepts any text for them, so
        // the message about a refused value does not need a name for them.
        default:
            return "a value";
    }
}

// Written whatever DoLogging says: the file is read while logging is still off.
void ReportFileValue(const std::string& line)
{
    if (VLog* log = VLog::GetInstance())
    {
        // The line may quote the file's own bytes: it goes with its size.
        log->Write(line.c_str(), static_cast<int32_t>(line.size()));
        log->DebugOut(line.c_str(), static_cast<int32_t>(line.size()));
    }
}

std::string VarName(HashedString section, const VConfigVar& var)
{
    std::string name;
    // A variable of the unnamed section is shown by its key alone, without a leading dot.
    if (!section.IsNone())
    {
        name = std::string(TextOf(section)) + ".";
    }
    return name + TextOf(var.key);
}

// Strict conversion of a file value; false (value untouched) when the text is
// no value of the variable's type.
bool ConvertStrict(VConfigVar& var, const char* text)
{
    switch (var.type)
    {
        case VConfigVarType::Int:
            return ParseIntStrict(text, var.value.i);
        case VConfigVarType::Float:
        {
            const char* rest = nullptr;
            float parsed = 0.0f;
            // The result goes through a local, because "5x" parses as a number first and is
            // refused only when the rest is checked.
            if (!ParseFloatStrict(text, &rest, parsed) || !RestIsBlank(rest))
            {
                return false;
            }
            var.value.f = parsed;
            return true;
        }
        case VConfigVarType::Bool:
            return ParseBoolStrict(text, var.value.b);
        case VConfigVarType::String:
            // Any text is a valid string, the empty one included.
            var.value.s = HashedString::FromText(text);
            return true;
        case VConfigVarType::Color:
            return ParseColorStrict(text, var.value.c);
        case VConfigVarType::Untyped:
            return true;
    }
    return true;
}

// Clamps a bounded value; true when it had to.
bool ClampToBounds(VConfigVar& var)
{
    if (!var.bounded)
    {
        return false;
    }
    if (var.type == VConfigVarType::Int)
    {
        // The bounds are floats, so for an int they are rounded inwards to whole numbers: 0.5 to
        // 9.5 allows 1 to 9, and 12 becomes 9. Comparing in double is exact for every 32-bit int,
        // which float would not be.
        const double low = std::ceil(static_cast<double>(var.lowest));
        const double high = std::floor(static_cast<double>(var.highest));
        const double value = static_cast<double>(var.value.i);
        if (value < low || value > high)
        {
            var.value.i = static_cast<int32_t>(value < low ? low : high);
            return true;
        }
    }
    else if (var.type == VConfigVarType::Float)
    {
        if (var.value.f < var.lowest || var.value.f > var.highest)
        {
            var.value.f = var.value.f < var.lowest ? var.lowest : var.highest;
            return true;
        }
    }
    return false;
}

// Carries the manager and the target set through the tokenizer's untyped user pointer. It lives on
// the stack of ApplyText and is used only while Tokenize runs.
struct ApplyContext
{
    VConfigVarMgr* mgr;
    HashedString set;
};

void OnFileEntry(const char* section, const char* key, const char* value, void* user)
{
    ApplyContext* context = static_cast<ApplyContext*>(user);
    const HashedString sectionId =
        section != nullptr ? HashedString::FromText(section) : HashedString::None();
    const HashedString keyId = key != nullptr ? HashedString::FromText(key) : HashedString::None();
    // Only entries for the main set are reported. For another set, false can also mean that the
    // text was "def" or "default", which ParseFileValue ignores there.
    if (!context->mgr->ParseFileValue(context->set, sectionId, keyId, value) && context->set.IsNone())
    {
        // Said at load, since the next write of the file leaves the line out.
        std::string name = section != nullptr ? std::string(section) + "." : std::string();
        name += key != nullptr ? key : "";
        ReportFileValue(name + ": no setting has this name; it will not be kept");
    }
}
} // namespace

// Creates the manager on first use. Once the application is exiting it makes no new one, so after
// DestroyInstance the answer can be null and callers must test for it.
VConfigVarMgr* VConfigVarMgr::GetInstance()
{
    if (gInstance == nullptr && !VCoreApp::IsExiting())
    {
        gInstance = new VConfigVarMgr();
    }
    return gInstance;
}

void VConfigVarMgr::DestroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

// Does not return null: an unknown id gets an empty section at the end of the set. The pointer
// leads into the set's array, so adding another section may make it stale.
VConfigSection* VConfigVarMgr::FindOrAddSection(VConfigSet& set, HashedString section)
{
    for (VConfigSection& candidate : set)
    {
        if (candidate.id == section)
        {
            return &candidate;
        }
    }
    VConfigSection fresh;
    fresh.id = section;
    set.Add(fresh);
    return &set[set.count - 1];
}

VConfigSection* VConfigVarMgr::GetSection(HashedString section)
{
    return FindOrAddSection(GetSet(mCurrentSet), section);
}

VConfigSection* VConfigVarMgr::GetSectionInSet(HashedString set, HashedString section)
{
    return FindOrAddSection(GetSet(set), section);
}

// Works on the current set and does not return null. An unknown key gets an untyped record, which
// FormatSet leaves out of the file. With duplicate keys, the first record is returned.
VConfigVar* VConfigVarMgr::GetVar(HashedString section, HashedString key)
{
    VConfigSection* found = GetSection(section);
    for (VConfigVar& var : found->vars)
    {
        if (var.key == key)
        {
            return &var;
        }
    }
    VConfigVar fresh;
    fresh.key = key;
    found->vars.Add(fresh);
    return &found->vars[found->vars.count - 1];
}

VConfigSet& VConfigVarMgr::GetSet(HashedString set)
{
    return mSets[set];
}

void VConfigVarMgr::EraseSet(HashedString set)
{
    mSets.Erase(set);
}

// Appends without looking for an existing key, so two records can share one; SetFromText,
// ResetInSet and SetBounds treat each match. The reference holds only until the section gets
// another record.
VConfigVar& VConfigVarMgr::Register(HashedString section, HashedString key, VConfigVarType type,
                                    VConfigCallback callback)
{
    VConfigSection* target = GetSection(section);
    VConfigVar fresh;
    fresh.key = key;
    fresh.type = type;
    fresh.callback = callback;
    target->vars.Add(fresh);
    return target->vars[target->vars.count - 1];
}

void VConfigVarMgr::RegisterInt(HashedString section, HashedString key, int32_t def, VConfigCallback callback)
{
    VConfigVar& var = Register(section, key, VConfigVarType::Int, callback);
    var.value.i = var.defaultValue.i = def;
    // Runs last, with value and default already stored, because the callback may read the setting.
    // It may also register more variables and move the array, so var must not be used after this
    // call. The other Register methods keep the same order.
    Notify(callback);
}

void VConfigVarMgr::RegisterFloat(HashedString section, HashedString key, float def, VConfigCallback callback)
{
    VConfigVar& var = Register(section, key, VConfigVarType::Float, callback);
    var.value.f = var.defaultValue.f = def;
    Notify(callback);
}

void VConfigVarMgr::RegisterBool(HashedString section, HashedString key, bool def, VConfigCallback callback)
{
    VConfigVar& var = Register(section, key, VConfigVarType::Bool, callback);
    var.value.b = var.defaultValue.b = def;
    Notify(callback);
}

void VConfigVarMgr::RegisterString(HashedString section, HashedString key, HashedString def,
                                   VConfigCallback callback)
{
    VConfigVar& var = Register(section, key, VConfigVarType::String, callback);
    var.value.s = var.defaultValue.s = def;
    Notify(callback);
}

void VConfigVarMgr::RegisterColor(HashedString section, HashedString key, float r, float g, float b, float a,
                                  VConfigCallback callback)
{
    VConfigVar& var = Register(section, key, VConfigVarType::Color, callback);
    var.value.c[0] = r;
    var.value.c[1] = g;
    var.value.c[2] = b;
    var.value.c[3] = a;
    // Copies the whole union, since a colour uses all four floats.
    var.defaultValue = var.value;
    Notify(callback);
}

void VConfigVarMgr::Notify(VConfigCallback callback)
{
    if (callback == nullptr)
    {
        return;
    }
    if (mDeferCallbacks)
    {
        // Repeats are kept: two changes of one variable while deferral is on make two calls at the
        // flush, in the order of the changes.
        mQueued.Add(callback);
        return;
    }
    callback();
}

void VConfigVarMgr::NotifyChanged(const VConfigVar& var)
{
    Notify(var.callback);
}

void VConfigVarMgr::NotifyAll(const VArray<VConfigCallback>& callbacks)
{
    for (VConfigCallback callback : callbacks)
    {
        Notify(callback);
    }
}

void VConfigVarMgr::SetDeferCallbacks(bool defer)
{
    // Only a switch from on to off flushes the queue, and only when no flush is running.
    if (mDeferCallbacks && !defer && !mFlushing)
    {
        // The flag stays set during the flush, so what these calls change is
        // queued behind them and runs in the same flush. A callback that clears
        // the flag itself does not start a second pass over the queue.
        mFlushing = true;
        // The count is read again on each pass, so callbacks queued by these calls are reached
        // too. An index is used because such an add may move the array and would break an
        // iterator.
        for (uint32_t i = 0; i < mQueued.count; ++i)
        {
            const VConfigCallback callback = mQueued[i];
            callback();
        }
        // Emptied before the flag drops, so that no entry is left over for the next deferral to
        // run a second time.
        mQueued.RemoveAll();
        mFlushing = false;
    }
    mDeferCallbacks = defer;
}

bool VConfigVarMgr::ParseFileValue(HashedString set, HashedString section, HashedString key, const char* text)
{
    if (!set.IsNone())
    {
        // Outside the main set, a default word is skipped and callbacks are not called; strict
        // conversion and clamping still apply.
        return !IsDefaultWord(text) && SetFromText(set, section, key, text, false, true);
    }
    // The main set is read with callbacks and "def"/"default", whatever set is current.
    const HashedString current = mCurrentSet;
    // ResetVar works on the current set, so the none id is made current for the length of the
    // call. Callbacks that run at once see the main set as current too.
    mCurrentSet = HashedString::None();
    const bool found = IsDefaultWord(text) ? ResetVar(section, key)
                                           : SetFromText(mCurrentSet, section, key, text, true, true);
    mCurrentSet = current;
    return found;
}

// Marks variables that are already registered in the current set, so it must come after their
// registration. The present value is not clamped here; the bounds apply when SetFromText next runs
// with checked set.
void VConfigVarMgr::SetBounds(HashedString section, HashedString key, float lowest, float highest)
{
    for (VConfigVar& var : GetSection(section)->vars)
    {
        if (var.key == key && (var.type == VConfigVarType::Int || var.type == VConfigVarType::Float))
        {
            var.bounded = true;
            var.lowest = lowest;
            var.highest = highest;
        }
    }
}

// Converts the text for every variable with this key. With checked set, conversion is strict,
// bounds apply and a replaced value is reported; otherwise ConvertLoose takes what it can. The
// result tells whether the key was found, not whether the text was valid, so a refused value still
// returns true.
bool VConfigVarMgr::SetFromText(HashedString set, HashedString section, HashedString key, const char* text,
                                bool notify, bool checked)
{
    if (text == nullptr)
    {
        // Null is treated as empty text: the strict way then falls back to the default of an int,
        // the loose way stores 0.
        text = "";
    }
    // Callbacks run after the loop: one may add records and move the section.
    VArray<VConfigCallback> changed;
    bool found = false;
    VConfigSection* target = GetSectionInSet(set, section);
    for (VConfigVar& var : target->vars)
    {
        if (var.key != key)
        {
            continue;
        }
        found = true;
        if (checked)
        {
            if (!ConvertStrict(var, text))
            {
                // The default is put in first, so that AppendValue below can print it from
                // var.value. For an int with default 60 the line reads: Setting video.rate: "abc"
                // is not a whole number; the default 60 is used.
                CopyDefault(var);
                std::string line = "Setting " + VarName(section, var) + ": \"" + text + "\" is not " +
                                   TypeName(var.type) + "; the default ";
                AppendValue(line, var, var.value, false);
                ReportFileValue(line + " is used");
            }
            else if (ClampToBounds(var))
            {
                // Quotes the text as given, then the value after clamping: with bounds 30 to 240,
                // "500" yields "500 lies outside 30 to 240; 240 is used".
                std::string line = "Setting " + VarName(section, var) + ": " + text + " lies outside ";
                AppendFormat(line, "%g to %g; ", static_cast<double>(var.lowest),
                             static_cast<double>(var.highest));
                AppendValue(line, var, var.value, false);
                ReportFileValue(line + " is used");
            }
        }
        else
        {
            ConvertLoose(var, text);
        }
        // There is no comparison with the old value, so the callback is due even when the text
        // gives the same value again.
        if (notify && var.callback != nullptr)
        {
            changed.Add(var.callback);
        }
    }
    NotifyAll(changed);
    return found;
}

// Accepts any text: leading numbers count and the rest is ignored, so an int reads "12px" as 12
// and "abc" as 0. Bounds are not applied.
void VConfigVarMgr::ConvertLoose(VConfigVar& var, const char* text)
{
    switch (var.type)
    {
        case VConfigVarType::Int:
            var.value.i = LeadingInt(text);
            break;
        case VConfigVarType::Float:
            var.value.f = std::strtof(text, nullptr);
            break;
        case VConfigVarType::Bool:
            var.value.b = ParseBool(text);
            break;
        case VConfigVarType::String:
            var.value.s = HashedString::FromText(text);
            break;
        case VConfigVarType::Color:
            ParseColor(text, var.value.c);
            break;
        case VConfigVarType::Untyped:
            break;
    }
}

bool VConfigVarMgr::ParseValue(HashedString section, HashedString key, const char* text)
{
    if (IsDefaultWord(text))
    {
        return ResetVar(section, key);
    }
    // Callbacks run on this way in, whatever set is current; ParseValueInSet changes its set
    // without them.
    return SetFromText(mCurrentSet, section, key, text, true, false);
}

bool VConfigVarMgr::ParseValueInSet(HashedString set, HashedString section, HashedString key,
                                    const char* text)
{
    if (IsDefaultWord(text))
    {
        // A default word changes nothing here and answers false, the same as an unknown key.
        return false;
    }
    return SetFromText(set, section, key, text, false, false);
}

// Restores each variable with this key and notifies its callback, whichever set is given. The
// callbacks wait until the loop is over, since one of them may add records and move the array
// being walked.
bool VConfigVarMgr::ResetInSet(HashedString set, HashedString section, HashedString key)
{
    VArray<VConfigCallback> changed;
    bool found = false;
    VConfigSection* target = GetSectionInSet(set, section);
    for (VConfigVar& var : target->vars)
    {
        if (var.key == key)
        {
            found = true;
            CopyDefault(var);
            if (var.callback != nullptr)
            {
                changed.Add(var.callback);
            }
        }
    }
    NotifyAll(changed);
    return found;
}

bool VConfigVarMgr::ResetVar(HashedString section, HashedString key)
{
    return ResetInSet(mCurrentSet, section, key);
}

void VConfigVarMgr::ResetSection(HashedString section)
{
    // The keys are copied first because ResetVar may run callbacks, which can add variables and
    // move the array under the loop.
    VArray<HashedString> keys;
    for (const VConfigVar& var : GetSection(section)->vars)
    {
        keys.Add(var.key);
    }
    for (HashedString key : keys)
    {
        ResetVar(section, key);
    }
}

// Replaces the listed sections of toSet with those of fromSet, adding sections it lacks. With
// reset, the copied variables then take their defaults. An id that fromSet does not hold leaves
// toSet as it was.
void VConfigVarMgr::CopySections(HashedString fromSet, HashedString toSet, VArray<HashedString> sections,
                                 bool reset)
{
    VArray<VConfigCallback> changed;
    for (HashedString id : sections)
    {
        // Copies of the matching source sections first: the two sets may be one.
        VArray<VConfigSection> sources;
        for (const VConfigSection& section : GetSet(fromSet))
        {
            if (section.id == id)
            {
                sources.Add(section);
            }
        }
        for (const VConfigSection& source : sources)
        {
            VConfigSet& destination = GetSet(toSet);
            VConfigSection* target = nullptr;
            for (VConfigSection& candidate : destination)
            {
                if (candidate.id == id)
                {
                    target = &candidate;
                    break;
                }
            }
            if (target != nullptr)
            {
                // The whole list is replaced, with types, defaults, bounds and callbacks;
                // variables that only the destination had are dropped.
                target->vars = source.vars;
            }
            else
            {
                destination.Add(source);
                // Taken after the add, which may have moved the array.
                target = &destination[destination.count - 1];
            }
            for (VConfigVar& var : target->vars)
            {
                if (reset)
                {
                    CopyDefault(var);
                }
                // Only copies into the main set notify. The callbacks wait until all listed
                // sections are done, so none of them sees a half-copied set.
                if (toSet.IsNone() && var.callback != nullptr)
                {
                    changed.Add(var.callback);
                }
            }
        }
    }
    NotifyAll(changed);
}

void VConfigVarMgr::ApplyText(const char* text, int32_t length, HashedString set)
{
    ApplyContext context{this, set};
    IniFile::Tokenize(text, length, &OnFileEntry, &context);
}

SettingsRead VConfigVarMgr::ReadFile(const char* path)
{
    return ReadSetFile(path, HashedString::None());
}

// A missing file is created from the set's present values, which are the defaults if nothing has
// changed since registration; the result still says Missing. An unreadable file is not written
// over, and the settings keep their values.
SettingsRead VConfigVarMgr::ReadSetFile(const char* path, HashedString set)
{
    std::string text;
    const SettingsRead result = ReadSettingsFile(path, text);
    if (result == SettingsRead::Missing)
    {
        WriteSet(path, set);
    }
    else if (result == SettingsRead::Read)
    {
        // The tokenizer takes a 32-bit length, so a larger text is refused before the cast could
        // change its size.
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        {
            return SettingsRead::Unreadable;
        }
        ApplyText(text.c_str(), static_cast<int32_t>(text.size()), set);
    }
    return result;
}

bool VConfigVarMgr::ReadSetFromStream(const char* path, HashedString set)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = -1;
    if (streams == nullptr || !streams->ReadFile(path, &buffer, &size))
    {
        return false;
    }
    if (size <= static_cast<int64_t>(std::numeric_limits<int32_t>::max()))
    {
        ApplyText(buffer, static_cast<int32_t>(size), set);
    }
    // ReadFile hands over a buffer that this function owns, so it is freed on both ways out: after
    // applying, and when the size was too large to apply.
    delete[] buffer;
    return size <= static_cast<int64_t>(std::numeric_limits<int32_t>::max());
}

// Writes the set as settings text, one "key: value" line per variable, such as "[video]", then
// "width: 800". The order is that of creation and registration, so saving an unchanged set gives
// the same text again.
std::string VConfigVarMgr::FormatSet(HashedString set)
{
    std::string text;
    const VConfigSet& sections = GetSet(set);
    for (uint32_t i = 0; i < sections.count; ++i)
    {
        const VConfigSection& section = sections[i];
        if (!section.id.IsNone())
        {
            // A blank line separates a named section from what stands before it; the first section
            // of the set gets none.
            AppendFormat(text, "%s[%s]\r\n", i == 0 ? "" : "\r\n", TextOf(section.id));
        }
        for (const VConfigVar& var : section.vars)
        {
            // Records that a mere lookup made have no type, and are kept out of the file.
            if (var.type == VConfigVarType::Untyped)
            {
                continue;
            }
            AppendFormat(text, "%s: ", TextOf(var.key));
            AppendValue(text, var, var.value, true);
            text += "\r\n";
        }
    }
    return text;
}

bool VConfigVarMgr::WriteSet(const char* path, HashedString set)
{
    return WriteSettingsFile(path, FormatSet(set));
}

bool VConfigVarMgr::WriteFile(const char* path)
{
    return WriteSet(path, HashedString::None());
}

void VConfigVarMgr::PrintVar(HashedString section, HashedString key, VString& out, bool qualified)
{
    // Looking up an unknown key adds an untyped record to the current set; the line then holds
    // just the prefix.
    const VConfigVar& var = *GetVar(section, key);
    const std::string line = VarLine(var, section, qualified);
    // The size is passed so that VString need not measure the text by its own rule.
    out = VString(line.c_str(), static_cast<int32_t>(line.size()));
}

void VConfigVarMgr::ListSection(HashedString section, VArray<VString>& out)
{
    for (const VConfigVar& var : GetSection(section)->vars)
    {
        const std::string line = VarLine(var, section, false);
        out.Add(VString(line.c_str(), static_cast<int32_t>(line.size())));
    }
}

void VConfigVarMgr::ListSections(VArray<VString>& out)
{
    for (const VConfigSection& section : GetSet(mCurrentSet))
    {
        std::string line = "    ";
        line += TextOf(section.id);
        out.Add(VString(line.c_str(), static_cast<int32_t>(line.size())));
    }
}

// Lists changed variables of the current set. The lines are qualified because they come from
// different sections. Untyped records do not count as differing, so they are left out.
void VConfigVarMgr::ListDeltas(VArray<VString>& out)
{
    for (const VConfigSection& section : GetSet(mCurrentSet))
    {
        for (const VConfigVar& var : section.vars)
        {
            if (var.DiffersFromDefault())
            {
                const std::string line = VarLine(var, section.id, true);
                out.Add(VString(line.c_str(), static_cast<int32_t>(line.size())));
            }
        }
    }
}
