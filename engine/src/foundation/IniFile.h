// IniFile: the engine's INI-style text files, and the one line tokenizer that
// every such text goes through (version file, localisation tables, language
// lists, console history, configuration, HTTP reply headers).
//
// A key line is key, ':' or '=', value; the first separator wins. Section and
// key names are interned ignoring case; keys before any section line belong
// to the "NULL" section.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstdint>
#include <string>

class IniFile
{
public:
    // Called once per key line in file order. The section is null before the
    // first section line. The texts are valid during the call only.
    using EntryCallback = void (*)(const char* section, const char* key, const char* value, void* user);

    // Buffers a caller may keep between calls to spare allocations. Each call
    // owns its scratch, so calls on separate threads with separate scratch
    // are safe.
    struct Scratch
    {
        std::string section;
        std::string key;
        std::string value;
    };

    using KeyMap = VMap<HashedString, VString>;

    // Splits the first length bytes of the text (stopping at a zero byte) into
    // entries. A leading UTF-8 byte-order mark is skipped, ';' lines are
    // comments, "[name" lines open a section (to the first ']' or the line's
    // end, untrimmed), keys and values are trimmed. Never reads at or past length.
    static void Tokenize(Scratch& scratch, const char* text, int32_t length, EntryCallback callback,
                         void* user);
    static void Tokenize(const char* text, int32_t length, EntryCallback callback, void* user);

    // Empties the store, then reads the file. fromDisk clear: the path is
    // found through the stream manager; set: it is a plain file. False when
    // the file was not found or could not be read (the store stays empty).
    bool Read(const char* path, bool fromDisk);

    // Empties the store, then stores every entry of the text.
    void ReadText(const char* text, int32_t length);

    // The tokenizer callback of Read; store is the IniFile. A repeated key keeps the last value.
    static void OnEntry(const char* section, const char* key, const char* value, void* store);

    // True and the text when the entry exists; out is untouched otherwise.
    bool GetValue(HashedString section, HashedString key, VString& out) const;
    bool HasValue(HashedString section, HashedString key) const;
    // The key map of the section, created empty when missing.
    KeyMap& GetSection(HashedString section);

    const VMap<HashedString, KeyMap>& GetSections() const { return mSections; }
    int32_t GetSectionCount() const { return mSections.GetCount(); }

    // The store as text: the "NULL" section's keys first (without a section
    // line), then sections and keys in ascending id order, "[name]" lines
    // separated by empty lines, key lines "key: value", CR LF line ends.
    std::string ToText() const;

    // Writes ToText to the path through a side file ("<path>.tmp") and a
    // rename, so the file is the old or the new one whatever happens. False
    // when it could not be written; the old file is then kept.
    bool Write(const char* path) const;

    void Clear() { mSections.Clear(); }

private:
    static void AppendSection(std::string& out, HashedString id, const KeyMap& keys, int32_t& visited);

    VMap<HashedString, KeyMap> mSections;
};
