// VLocMgr: the localisation tables and their lookups.
//
// Two layers of INI tables keyed by file id: the default tables (the language
// the game ships in) and the tables of the chosen language. A lookup tries the
// chosen language, then the default, and otherwise answers a visible bracketed
// marker, so a lookup never fails. Listed languages are read through the
// stream manager below their prefix; any other language is a folder below the
// user's "Localization\" folder, and its name must be a plain folder name.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/IniFile.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstdint>

class VLocMgr
{
public:
    struct FileRecord
    {
        VString fileName; // as registered, with its extension
        HashedString id;  // the name without its last four bytes
        bool isStartup = false;
    };

    struct Coverage
    {
        int32_t total = 0;
        int32_t translated = 0;
    };

    struct Language
    {
        VString name;
        VString prefix;
    };

    struct Request
    {
        HashedString file;
        HashedString section;
        HashedString key;
    };

    // What an export of the default tables did.
    struct DumpResult
    {
        int32_t written = 0;
        int32_t failed = 0;       // found in a source but not written whole
        VString folder;           // the user's "Localization\English\" folder
        VArray<VString> lines;    // "String table \"name\" dumped to path", one per file written
    };

    // The manager, created empty on first use; null while the program exits
    // (VCoreApp::IsExiting) and none exists.
    static VLocMgr* GetInstance();
    // Teardown: frees every table, the language list and the file records.
    static void DestroyInstance();

    VLocMgr() = default;
    ~VLocMgr();
    VLocMgr(const VLocMgr&) = delete;
    VLocMgr& operator=(const VLocMgr&) = delete;

    // A second call for the same name (any case) overwrites.
    void AddLanguage(const VString& name, const VString& prefix);
    // Reads the section "Prefixes" of a language list file (through the
    // stream manager): each key a language name, its value the path prefix.
    // Returns the number of languages added; 0 when the file is missing.
    int32_t AddLanguagesFromFile(const char* path);
    // Appends a file record; files must be added before the paths are set.
    void AddFile(const VString& fileName);

    // Loads the default tables of the startup file (true) or of the others.
    void SetDefaultPath(bool startupOnly);
    // Chooses a language and reloads its tables (only the startup file's when
    // startupOnly). The empty language leaves the default tables alone in use.
    // A name that is neither listed nor a plain folder name is not used: the
    // default language is chosen instead, with a log line.
    void SetLocalizedPath(const VString& language, bool startupOnly);
    // The language setting as start-up, its change callback and the console
    // apply it: "xxx" (any case) is the pseudo-language (default tables,
    // masked), the empty text the default language, anything else that language.
    void ApplyLanguageSetting(const VString& setting, bool startupOnly);

    // Never fails: the text, or "[String f.s.k not found]" when the file has a
    // default table without it, or "[File f for string s.k not found]".
    VString GetString(HashedString file, HashedString section, HashedString key) const;
    // "file.section.key" or "file.key"; pieces between the second and the last
    // are ignored; one piece names file and key alike.
    VString GetStringByPath(const VString& path) const;
    // Whether the chosen language's table has it (inLocalized then true), or
    // else the default table has it.
    bool HasString(HashedString file, HashedString section, HashedString key, bool& inLocalized) const;

    // Listed languages in id order, then the user's language folders that
    // are neither listed nor "English" (any case). Replaces out.
    void GetLanguageList(VArray<VString>& out) const;
    // One text per request as the language would show it (falling back to
    // the default table, then to the empty text), without choosing it.
    void GetStringsInLanguage(VArray<VString>& out, const VString& language, const VArray<Request>& requests);
    // Copies every registered table file a stream source holds, byte for
    // byte, into the user's "Localization\English\" folder (created when
    // missing), overwriting earlier copies. Files no source holds are skipped.
    DumpResult DumpStringTable() const;
    // The registered file names in order, replacing out; returns their number.
    int32_t GetFileNames(VArray<VString>& out) const;
    // Sums of coverage over all files; translated / total, or 0 without any.
    float GetLocalizationPercent(int32_t& total, int32_t& translated) const;
    // Strings of the default tables, and their words (split at line feeds and
    // spaces, empty pieces not counted).
    void CountStrings(int32_t& strings, int32_t& words) const;

    // True for a non-empty name that can only name one folder below another:
    // no separators, no drive, not "." or "..", no control bytes.
    static bool IsPlainFolderName(const VString& name);
    // Every byte of a found text becomes "X" except control bytes, the space,
    // the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, and inline image codes,
    // which stay whole.
    static VString MaskText(const VString& text);

    bool GetXOut() const { return mXOut; }
    void SetXOut(bool on) { mXOut = on; }
    const VString& GetLanguage() const { return mLanguage; }
    bool IsLanguageListed(const VString& name) const;
    const IniFile* GetDefaultTable(HashedString file) const;
    const IniFile* GetLocalizedTable(HashedString file) const;
    Coverage GetCoverage(HashedString file) const { return mCoverage.GetOrEmpty(file); }
    // Table files read since the manager was made (default and chosen language).
    int32_t GetTablesRead() const { return mTablesRead; }

private:
    static FileRecord MakeRecord(const VString& fileName);
    // A new table of the file in the language (empty when its file is
    // missing); refreshes the file's coverage.
    IniFile* LoadLocalizedTable(const FileRecord& record, const VString& language);
    // The chosen language's figures only: a preview of another language
    // (GetStringsInLanguage) loads tables without counting them.
    void RecordCoverage(const FileRecord& record, const IniFile& table);
    bool GetUserLocalizationFolder(VString& out) const;
    static void FreeTables(VMap<HashedString, IniFile*>& tables);

    // The default table of the file, read first when it is still waiting.
    IniFile* ReadPendingDefault(HashedString file) const;
    void ReadAllPendingDefaults() const;

    bool mXOut = false;
    VString mLanguage;
    VArray<FileRecord> mFiles;
    // A default table is null until a look-up needs it; its file name waits here.
    mutable VMap<HashedString, IniFile*> mDefaultTables;
    mutable VMap<HashedString, VString> mPendingDefaults;
    mutable int32_t mTablesRead = 0;
    VMap<HashedString, IniFile*> mLocalizedTables;
    VMap<HashedString, Coverage> mCoverage;
    VMap<HashedString, Language> mLanguages;
};
