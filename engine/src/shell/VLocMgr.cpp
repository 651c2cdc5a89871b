// VLocMgr: table loading, the lookup fall-back chain and the language list.
#include "shell/VLocMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/Files.h"

#include <cstdio>
#include <string>

namespace
{
VLocMgr* gLocMgr = nullptr;

const char* IdText(HashedString id)
{
    // GetText can answer null, and adding a null char pointer to a std::string is undefined; the
    // empty text keeps the markers in GetString valid.
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

bool IsMaskExempt(uint8_t byte)
{
    // The range starts at 0x01, so a zero byte inside the text's length is masked like a letter.
    return (byte >= 0x01 && byte <= 0x20) || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
           byte == 0x9D;
}
} // namespace

VLocMgr* VLocMgr::GetInstance()
{
    // After DestroyInstance a later call builds a new, empty manager unless the program is
    // exiting; languages and files would have to be added again.
    if (gLocMgr == nullptr && !VCoreApp::IsExiting())
    {
        gLocMgr = new VLocMgr();
    }
    return gLocMgr;
}

void VLocMgr::DestroyInstance()
{
    delete gLocMgr;
    gLocMgr = nullptr;
}

VLocMgr::~VLocMgr()
{
    // The maps hold plain pointers, so the tables must be deleted here before the maps go.
    FreeTables(mDefaultTables);
    FreeTables(mLocalizedTables);
}

void VLocMgr::FreeTables(VMap<HashedString, IniFile*>& tables)
{
    for (auto it = tables.Begin(); it.IsValid(); it.Next())
    {
        // A default table still waiting to be read is null here, which delete accepts.
        delete it.node->value;
    }
    tables.Clear();
}

void VLocMgr::AddLanguage(const VString& name, const VString& prefix)
{
    // The hashed name is the key; the name itself is stored too because GetLanguageList shows it.
    mLanguages.Set(HashedString::FromText(name.GetText()), Language{name, prefix});
}

int32_t VLocMgr::AddLanguagesFromFile(const char* path)
{
    IniFile list;
    if (!list.Read(path, false))
    {
        return 0;
    }
    const IniFile::KeyMap* prefixes = nullptr;
    if (auto* node = list.GetSections().Find(HashedString::FromText("Prefixes")))
    {
        prefixes = &node->value;
    }
    if (prefixes == nullptr)
    {
        return 0;
    }
    int32_t added = 0;
    for (auto it = prefixes->Begin(); it.IsValid(); it.Next())
    {
        AddLanguage(VString::FromOutside(IdText(it.node->key)), it.node->value);
        // Counts the entries read, so a name that was already listed and is now overwritten counts
        // as well.
        ++added;
    }
    return added;
}

VLocMgr::FileRecord VLocMgr::MakeRecord(const VString& fileName)
{
    FileRecord record;
    record.fileName = fileName;
    // Cuts four bytes whatever they are: "Startup.txt" has 11, keeps 7 and becomes "Startup". A
    // name of four bytes or fewer keeps nothing and gets the id of the empty text.
    const int32_t keep = fileName.GetLength() > 4 ? fileName.GetLength() - 4 : 0;
    const VString shortName = fileName.Left(keep);
    record.id = HashedString::FromText(shortName.GetText());
    record.isStartup = shortName == "Startup";
    return record;
}

void VLocMgr::AddFile(const VString& fileName)
{
    mFiles.Add(MakeRecord(fileName));
}

void VLocMgr::SetDefaultPath(bool startupOnly)
{
    VLog::Log("VLocMgr::SetDefaultPath");
    for (const FileRecord& record : mFiles)
    {
        // The flag picks one group or the other, so covering every file takes two calls, one with
        // each value.
        if (record.isStartup != startupOnly)
        {
            continue;
        }
        // Read when a look-up first needs the file: most tables are not
        // needed by the first frames, and the start should not wait on them.
        VLog::Log("    Default INI Load");
        VLog::Log("    Default string insert");
        // A null slot means "registered but not read yet", while a missing entry means the file
        // has no default table; ReadPendingDefault relies on the difference. Deleting the old
        // table makes a repeated call read the file afresh and ends the life of pointers
        // GetDefaultTable gave out before.
        IniFile*& slot = mDefaultTables[record.id];
        delete slot;
        slot = nullptr;
        mPendingDefaults.Set(record.id, record.fileName);
    }
}

IniFile* VLocMgr::ReadPendingDefault(HashedString file) const
{
    auto* table = mDefaultTables.Find(file);
    if (table == nullptr)
    {
        // SetDefaultPath has not covered this file, and nothing is added for it; GetString then
        // answers with its "[File" marker instead of the "[String" one.
        return nullptr;
    }
    if (table->value == nullptr)
    {
        // The new table is stored before the read and stays whatever the read yields, so a missing
        // file leaves an empty table and is not tried again on every look-up.
        table->value = new IniFile();
        if (const auto* name = mPendingDefaults.Find(file))
        {
            table->value->Read(name->value.GetText(), false);
            ++mTablesRead;
        }
        mPendingDefaults.Erase(file);
    }
    return table->value;
}

void VLocMgr::ReadAllPendingDefaults() const
{
    for (auto table = mDefaultTables.Begin(); table.IsValid(); table.Next())
    {
        if (table.node->value == nullptr)
        {
            // Fills in the value of the entry being visited and adds no key to this map, so the
            // walk can go on.
            ReadPendingDefault(table.node->key);
        }
    }
}

bool VLocMgr::IsPlainFolderName(const VString& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
    {
        return false;
    }
    for (int32_t i = 0; i < name.GetLength(); ++i)
    {
        // Tested as unsigned: where char is signed, bytes from 0x80 up would be negative, fall
        // below 0x20 and make names with accented letters fail.
        const uint8_t byte = static_cast<uint8_t>(name.GetText()[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '/' || byte == ':')
        {
            return false;
        }
    }
    return IsContainedRelativePath(name);
}

bool VLocMgr::IsLanguageListed(const VString& name) const
{
    return !name.IsEmpty() && mLanguages.Contains(HashedString::FromText(name.GetText()));
}

bool VLocMgr::GetUserLocalizationFolder(VString& out) const
{
    VCoreApp* app = VCoreApp::GetInstance();
    if (app == nullptr)
    {
        out = VString();
        return false;
    }
    return GetUserDataPath(app->GetLocalizationFolder(), out, app->GetGameFolderName(), true);
}

IniFile* VLocMgr::LoadLocalizedTable(const FileRecord& record, const VString& language)
{
    IniFile* table = new IniFile();
    const HashedString languageId = HashedString::FromText(language.GetText());
    // The list is asked first, so a listed name wins over a user folder of the same name. The
    // caller owns the table that comes back, even when nothing was read into it.
    if (const auto* listed = mLanguages.Find(languageId))
    {
        // Joined without a separator, so the prefix must bring its own trailing one.
        const VString path = listed->value.prefix + record.fileName;
        table->Read(path.GetText(), false);
        ++mTablesRead;
    }
    else if (IsPlainFolderName(language))
    {
        VString folder;
        VString path;
        // If either step fails the table stays empty, and look-ups fall through to the default
        // text.
        if (GetUserLocalizationFolder(folder) &&
            JoinContainedPath(folder, language + "\\" + record.fileName, kPathKindFile, path))
        {
            table->Read(path.GetText(), true);
            ++mTablesRead;
        }
    }
    return table;
}

void VLocMgr::RecordCoverage(const FileRecord& record, const IniFile& table)
{
    // Asking for the default table reads it if it is still waiting, so choosing a language also
    // loads the defaults of the files it covers. A file without a default table gets no coverage
    // entry.
    if (const IniFile* defaults = GetDefaultTable(record.id))
    {
        Coverage coverage;
        for (auto section = defaults->GetSections().Begin(); section.IsValid(); section.Next())
        {
            for (auto key = section.node->value.Begin(); key.IsValid(); key.Next())
            {
                ++coverage.total;
                // The walk follows the default's keys, so keys found in the translation alone do
                // not count: defaults A, B, C against a translation with A, B, D give total 3,
                // translated 2.
                if (table.HasValue(section.node->key, key.node->key))
                {
                    ++coverage.translated;
                }
            }
        }
        mCoverage.Set(record.id, coverage);
    }
}

void VLocMgr::SetLocalizedPath(const VString& language, bool startupOnly)
{
    VLog::Log("VLocMgr::SetLocalizedPath");
    // Dropped before the new name is looked at, so the empty language ends with no chosen tables
    // at all. Pointers from GetLocalizedTable do not survive this call.
    FreeTables(mLocalizedTables);
    mCoverage.Clear();

    VString chosen = language;
    // A listed name skips the folder test because it is used just to find its prefix and does not
    // enter the path itself.
    if (!chosen.IsEmpty() && !IsLanguageListed(chosen) && !IsPlainFolderName(chosen))
    {
        // The name would become a path component: only a plain folder name may.
        const std::string line = "Language \"" + std::string(chosen.GetText()) +
                                 "\" is not a plain folder name; using the default language";
        VLog::Log(line);
        chosen = VString();
    }
    mLanguage = chosen;
    if (mLanguage.IsEmpty())
    {
        return;
    }
    for (const FileRecord& record : mFiles)
    {
        // Unlike in SetDefaultPath, false means every file, the startup one included: the tables
        // of both groups were freed above and must all come back.
        if (startupOnly && !record.isStartup)
        {
            continue;
        }
        IniFile* table = LoadLocalizedTable(record, mLanguage);
        RecordCoverage(record, *table);
        IniFile*& slot = mLocalizedTables[record.id];
        // Two records with the same id share a slot; the earlier table is freed and the later one
        // stays.
        delete slot;
        slot = table;
    }
}

void VLocMgr::ApplyLanguageSetting(const VString& setting, bool startupOnly)
{
    if (setting.EqualsNoCase("xxx"))
    {
        // The empty language removes the chosen tables, so the mask falls on default text.
        // GetLanguage is then empty as for the default language; GetXOut tells the two apart.
        SetLocalizedPath(VString(), startupOnly);
        mXOut = true;
    }
    else
    {
        SetLocalizedPath(setting, startupOnly);
        mXOut = false;
    }
}

const IniFile* VLocMgr::GetDefaultTable(HashedString file) const
{
    // May read a file although it is const; the table map and the waiting names are mutable for
    // this.
    return ReadPendingDefault(file);
}

const IniFile* VLocMgr::GetLocalizedTable(HashedString file) const
{
    const auto* node = mLocalizedTables.Find(file);
    return node != nullptr ? node->value : nullptr;
}

VString VLocMgr::MaskText(const VString& text)
{
    std::string masked(text.GetText(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i < masked.size();)
    {
        const uint8_t byte = static_cast<uint8_t>(masked[i]);
        // The length counts the code byte itself, so one step passes the whole code. If the text
        // ends inside a code, i lands beyond the size and the loop ends.
        if (byte == VString::kImageCodeByte)
        {
            // The payload is ids, not text: masking it would name another image.
            i += VString::kImageCodeLength;
            continue;
        }
        if (!IsMaskExempt(byte))
        {
            // Works byte by byte and keeps the length: "Hi you" becomes "XX XXX", and a character
            // stored in two bytes becomes two X.
            masked[i] = 'X';
        }
        ++i;
    }
    return VString(masked.data(), static_cast<int32_t>(masked.size()));
}

VString VLocMgr::GetString(HashedString file, HashedString section, HashedString key) const
{
    VString text;
    bool found = false;
    if (const IniFile* localized = GetLocalizedTable(file))
    {
        found = localized->GetValue(section, key, text);
    }
    if (!found)
    {
        if (const IniFile* defaults = GetDefaultTable(file))
        {
            // Reached when no language is chosen, its table is not loaded, or it lacks the key.
            found = defaults->GetValue(section, key, text);
            if (!found)
            {
                const std::string marker = std::string("[String ") + IdText(file) + "." + IdText(section) +
                                           "." + IdText(key) + " not found]";
                text = VString(marker.c_str(), static_cast<int32_t>(marker.size()));
            }
        }
        else
        {
            const std::string marker = std::string("[File ") + IdText(file) + " for string " +
                                       IdText(section) + "." + IdText(key) + " not found]";
            text = VString(marker.c_str(), static_cast<int32_t>(marker.size()));
        }
    }
    // The markers leave found false, so they stay readable while masking is on.
    if (found && mXOut)
    {
        text = MaskText(text);
    }
    // Comes last so that it scans the text that is returned, after any masking or marker.
    text.ScanTextKind();
    return text;
}

VString VLocMgr::GetStringByPath(const VString& path) const
{
    VArray<VString> pieces;
    path.Split(VString("."), pieces);
    if (pieces.count == 0)
    {
        return GetString(HashedString::FromText(""), HashedString(), HashedString::FromText(""));
    }
    const HashedString file = HashedString::FromText(pieces[0].GetText());
    const HashedString key = HashedString::FromText(pieces[pieces.count - 1].GetText());
    // "Menu.Options.Title" gives file Menu, section Options, key Title. "Menu.Title" has two
    // pieces and uses the default HashedString as its section. "A.B.C.D" gives section B and key
    // D.
    const HashedString section =
        pieces.count >= 3 ? HashedString::FromText(pieces[1].GetText()) : HashedString();
    return GetString(file, section, key);
}

bool VLocMgr::HasString(HashedString file, HashedString section, HashedString key, bool& inLocalized) const
{
    inLocalized = false;
    if (const IniFile* localized = GetLocalizedTable(file))
    {
        if (localized->HasValue(section, key))
        {
            inLocalized = true;
            return true;
        }
    }
    // Can trigger the first read of the default file, so even this query may touch the disk.
    const IniFile* defaults = GetDefaultTable(file);
    return defaults != nullptr && defaults->HasValue(section, key);
}

void VLocMgr::GetLanguageList(VArray<VString>& out) const
{
    out.RemoveAll();
    for (auto it = mLanguages.Begin(); it.IsValid(); it.Next())
    {
        out.Add(it.node->value.name);
    }
    VString folder;
    if (!GetUserLocalizationFolder(folder))
    {
        return;
    }
    VArray<VString> folders;
    ListFolders(folder, "*", folders, false);
    for (const VString& name : folders)
    {
        // A folder with a listed name is left out because LoadLocalizedTable would use the listed
        // prefix instead. "English" is left out because DumpStringTable writes its copies there,
        // and an export would otherwise show up as a language.
        if (!IsLanguageListed(name) && !name.EqualsNoCase("English"))
        {
            out.Add(name);
        }
    }
}

void VLocMgr::GetStringsInLanguage(VArray<VString>& out, const VString& language,
                                   const VArray<Request>& requests)
{
    out.RemoveAll();
    VMap<HashedString, IniFile*> temporary;
    for (const Request& request : requests)
    {
        // One table per distinct file: setting the same key again would lose the pointer to the
        // first table.
        if (temporary.Contains(request.file))
        {
            continue;
        }
        // A request carries just an id, so the file name is its text plus ".txt"; MakeRecord cuts
        // those four bytes off again and arrives at the same id.
        const FileRecord record = MakeRecord(VString(IdText(request.file)) + ".txt");
        temporary.Set(request.file, LoadLocalizedTable(record, language));
    }
    for (const Request& request : requests)
    {
        VString text;
        const IniFile* table = temporary.GetOrEmpty(request.file);
        if (table == nullptr || !table->GetValue(request.section, request.key, text))
        {
            const IniFile* defaults = GetDefaultTable(request.file);
            if (defaults == nullptr || !defaults->GetValue(request.section, request.key, text))
            {
                text = VString();
            }
        }
        // One text is added per request, found or not, so out[i] answers requests[i]. Neither
        // marker nor mask is applied here.
        out.Add(text);
    }
    FreeTables(temporary);
}

VLocMgr::DumpResult VLocMgr::DumpStringTable() const
{
    DumpResult result;
    VStreamMgr* streams = VStreamMgr::GetInstance();
    VCoreApp* app = VCoreApp::GetInstance();
    if (streams == nullptr || app == nullptr)
    {
        return result;
    }
    const VString sub = VString(app->GetLocalizationFolder()) + "English\\";
    // Without a folder the loop still runs, so that each file a source holds is counted as failed.
    const bool haveFolder = GetUserDataPath(sub.GetText(), result.folder, app->GetGameFolderName(), true);
    for (const FileRecord& record : mFiles)
    {
        const char* name = record.fileName.GetText();
        // A negative answer means no source has the file; it counts neither as written nor as
        // failed.
        if (streams->FindSource(name, false) < 0)
        {
            continue;
        }
        char* bytes = nullptr;
        int64_t size = 0;
        if (!streams->ReadFile(name, &bytes, &size, false))
        {
            ++result.failed;
            continue;
        }
        bool written = false;
        const VString path = result.folder + record.fileName;
        if (haveFolder)
        {
            if (std::FILE* file = OpenEngineFile(path.GetText(), "wb"))
            {
                // An empty file counts as written without calling fwrite.
                written = size == 0 ||
                          std::fwrite(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
                // fclose stands first so that it runs even after a short write. Its result matters
                // because buffered bytes may not reach the disk until then.
                written = std::fclose(file) == 0 && written;
            }
        }
        delete[] bytes;
        if (!written)
        {
            ++result.failed;
            continue;
        }
        ++result.written;
        // The same four-byte cut as in MakeRecord, so the line names the table by its id text.
        const int32_t keep = record.fileName.GetLength() > 4 ? record.fileName.GetLength() - 4 : 0;
        result.lines.Add(VString("String table \"") + std::string(name, static_cast<size_t>(keep)).c_str() +
                         "\" dumped to " + platform::MapPath(path.GetText()).c_str());
    }
    return result;
}

int32_t VLocMgr::GetFileNames(VArray<VString>& out) const
{
    out.RemoveAll();
    for (const FileRecord& record : mFiles)
    {
        out.Add(record.fileName);
    }
    return static_cast<int32_t>(out.count);
}

float VLocMgr::GetLocalizationPercent(int32_t& total, int32_t& translated) const
{
    total = 0;
    translated = 0;
    for (auto it = mCoverage.Begin(); it.IsValid(); it.Next())
    {
        total += it.node->value.total;
        translated += it.node->value.translated;
    }
    // A share from 0 to 1: 150 of 200 gives 0.75. The casts avoid integer division, and the test
    // avoids dividing by zero.
    return total > 0 ? static_cast<float>(translated) / static_cast<float>(total) : 0.0f;
}

void VLocMgr::CountStrings(int32_t& strings, int32_t& words) const
{
    strings = 0;
    words = 0;
    // Must come first: the loop below dereferences every table, and those still waiting are null.
    ReadAllPendingDefaults();
    for (auto table = mDefaultTables.Begin(); table.IsValid(); table.Next())
    {
        for (auto section = table.node->value->GetSections().Begin(); section.IsValid(); section.Next())
        {
            for (auto key = section.node->value.Begin(); key.IsValid(); key.Next())
            {
                ++strings;
                const char* text = key.node->value.GetText();
                const int32_t length = key.node->value.GetLength();
                int32_t run = 0;
                // Runs one step past the last byte so that the end closes the final word; i ==
                // length is tested first, so text[length] is not looked at.
                for (int32_t i = 0; i <= length; ++i)
                {
                    if (i == length || text[i] == '\n' || text[i] == ' ')
                    {
                        // An empty run between two separators adds nothing: "New  game\nnow"
                        // counts 3 words despite the double space.
                        words += run > 0 ? 1 : 0;
                        run = 0;
                    }
                    else
                    {
                        ++run;
                    }
                }
            }
        }
    }
}
