// IniFile: the line tokenizer and the section -> key -> text store.
#include "foundation/IniFile.h"
#include "foundation/FileUtils.h"

#include "foundation/VStreamMgr.h"

#include "platform/Files.h"

#include <cstring>
#include <vector>

namespace
{

// Turns INI text into a two-level map, section id to key id to value, and writes that map back as
// text. Both branches of Read load the whole file and hand it to ReadText, which clears the store
// and runs Tokenize. Tokenize cuts each line into scratch buffers and calls OnEntry, which interns
// the names and stores the value. ToText walks the same map in the other direction, and Write puts
// its result on disk. Lookups go by interned id, so they compare no text.
bool IsTrimmed(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// Narrows the range from both ends before copying. The from < to tests come before each read, so
// an all-blank or empty range ends as an empty string without reading outside it.
void AssignTrimmed(std::string& out, const char* from, const char* to)
{
    while (from < to && IsTrimmed(*from))
    {
        ++from;
    }
    while (to > from && IsTrimmed(to[-1]))
    {
        --to;
    }
    out.assign(from, to);
}

// An id without stored text gives "" here, because appending a null pointer to a std::string is
// undefined.
const char* SectionText(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

} // namespace

void IniFile::Tokenize(Scratch& scratch, const char* text, int32_t length, EntryCallback callback, void* user)
{
    if (text == nullptr || length <= 0 || callback == nullptr)
    {
        return;
    }
    const char* end = text + length;
    const char* p = text;
    // The length test comes first, so a text of one or two bytes is not read past its end.
    if (length >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
    {
        p += 3;
    }
    // Kept apart from the section text, so that "[]" reports an empty section name while keys
    // before any section line report null.
    bool inSection = false;
    while (p < end && *p != 0)
    {
        const char* line = p;
        while (p < end && *p != '\n' && *p != '\r' && *p != 0)
        {
            ++p;
        }
        const char* lineEnd = p;

        const char* first = line;
        while (first < lineEnd && (*first == ' ' || *first == '\t'))
        {
            ++first;
        }
        if (first < lineEnd && *first != ';')
        {
            if (*first == '[')
            {
                const char* name = first + 1;
                const char* close = name;
                while (close < lineEnd && *close != ']')
                {
                    ++close;
                }
                // Stays in scratch across the following lines, so each later entry gets this name
                // until another section line replaces it.
                scratch.section.assign(name, close);
                inSection = true;
            }
            // Stops at whichever of ':' and '=' comes first, and later ones stay in the value: " a
            // = b:c " gives key "a" and value "b:c". A line with neither reports no entry.
            const char* separator = line;
            while (separator < lineEnd && *separator != ':' && *separator != '=')
            {
                ++separator;
            }
            if (separator < lineEnd)
            {
                AssignTrimmed(scratch.key, line, separator);
                AssignTrimmed(scratch.value, separator + 1, lineEnd);
                // The pointers lead into scratch, which the next key line overwrites, so a
                // callback must copy what it wants to keep.
                callback(inSection ? scratch.section.c_str() : nullptr, scratch.key.c_str(),
                         scratch.value.c_str(), user);
            }
        }

        // Takes a whole run of line ends at once, so CR LF counts as one break and empty lines
        // vanish. At a zero byte nothing is skipped and the outer loop ends.
        while (p < end && (*p == '\r' || *p == '\n'))
        {
            ++p;
        }
    }
}

void IniFile::Tokenize(const char* text, int32_t length, EntryCallback callback, void* user)
{
    Scratch scratch;
    Tokenize(scratch, text, length, callback, user);
}

bool IniFile::Read(const char* path, bool fromDisk)
{
    // Cleared before any check, so every failing return leaves an empty store and not the previous
    // file's entries.
    Clear();
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    if (fromDisk)
    {
        std::string real = platform::MapPath(path);
        std::vector<std::uint8_t> bytes;
        if (!platform::FileExists(real) || !platform::ReadWholeFile(real, bytes))
        {
            return false;
        }
        // Tokenize takes a signed 32-bit length; a larger size would change value in the cast
        // below.
        if (bytes.size() > 0x7FFFFFFF)
        {
            return false;
        }
        // An empty file passes length 0, which Tokenize ignores, so Read still answers true with
        // an empty store.
        ReadText(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        return true;
    }
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = -1;
    if (streams == nullptr || !streams->ReadFile(path, &buffer, &size, false))
    {
        return false;
    }
    bool fits = size <= 0x7FFFFFFF;
    if (fits)
    {
        ReadText(buffer, static_cast<int32_t>(size));
    }
    // The buffer is owned here after a successful ReadFile, so it is freed even when the size did
    // not fit. The callback was given scratch copies, not pointers into it.
    delete[] buffer;
    return fits;
}

void IniFile::ReadText(const char* text, int32_t length)
{
    Clear();
    // The store travels as the user pointer, which OnEntry casts back; any other caller passing
    // OnEntry must supply an IniFile too.
    Tokenize(text, length, &IniFile::OnEntry, this);
}

void IniFile::OnEntry(const char* section, const char* key, const char* value, void* store)
{
    IniFile* ini = static_cast<IniFile*>(store);
    HashedString sectionId = section != nullptr ? HashedString::FromText(section) : HashedString::None();
    // Measured exactly: an image-code byte near the end must not step past the terminator.
    ini->mSections[sectionId].Set(HashedString::FromText(key),
                                  VString(value, static_cast<int32_t>(std::strlen(value))));
}

bool IniFile::GetValue(HashedString section, HashedString key, VString& out) const
{
    // Find is used instead of indexing, so asking for a missing section does not create it.
    const auto* keys = mSections.Find(section);
    if (keys == nullptr)
    {
        return false;
    }
    const auto* entry = keys->value.Find(key);
    if (entry == nullptr)
    {
        return false;
    }
    out = entry->value;
    return true;
}

bool IniFile::HasValue(HashedString section, HashedString key) const
{
    const auto* keys = mSections.Find(section);
    return keys != nullptr && keys->value.Contains(key);
}

IniFile::KeyMap& IniFile::GetSection(HashedString section)
{
    return mSections[section];
}

// Visited counts the sections already written, so an empty line goes before every named section
// but the first thing in the output: a loose key followed by section b gives "a: 1", an empty
// line, then "[b]".
void IniFile::AppendSection(std::string& out, HashedString id, const KeyMap& keys, int32_t& visited)
{
    if (!id.IsNone())
    {
        if (visited > 0)
        {
            out += "\r\n";
        }
        out += '[';
        out += SectionText(id);
        out += "]\r\n";
    }
    ++visited;
    for (auto it = keys.Begin(); it.IsValid(); it.Next())
    {
        out += SectionText(it.node->key);
        out += ": ";
        out.append(it.node->value.GetText(), static_cast<size_t>(it.node->value.GetLength()));
        out += "\r\n";
    }
}

std::string IniFile::ToText() const
{
    std::string out;
    int32_t visited = 0;
    // The "NULL" section has no section line, so it must come first: written
    // later, its keys would read back as part of the section before it.
    if (const auto* loose = mSections.Find(HashedString::None()))
    {
        AppendSection(out, loose->key, loose->value, visited);
    }
    for (auto it = mSections.Begin(); it.IsValid(); it.Next())
    {
        // The loose keys were already written above, so their section is passed over here to keep
        // them from appearing twice.
        if (!it.node->key.IsNone())
        {
            AppendSection(out, it.node->key, it.node->value, visited);
        }
    }
    return out;
}

bool IniFile::Write(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    // Through a side file and a rename, so a kill mid-write leaves the old file.
    return WriteFileReplacing(path, ToText(), ".tmp");
}
