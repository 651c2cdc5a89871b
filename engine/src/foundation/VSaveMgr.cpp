// Save manager: packages of records in memory, save folders, and the
// "packages.vsd" reader (1.0 to 1.7) and writer (1.7).
#include "foundation/VSaveMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

// Keeps save data in memory as packages of numbered records and moves it to and from disk. The
// package of the default id is the working set, which the record calls edit; the constructor and
// Clear make sure it exists. Loading parses a file into a separate map and moves that in only when
// parsing succeeds. Saving serialises the packages to bytes, writes them beside the old file and
// renames, with a backup held until that succeeds. Slot and save ids become folder names, and the
// lists of saves are read afresh from disk.
VSaveMgr* gSaveMgr = nullptr;
VSaveMgr::LoadedRecordHook gLoadedRecordHook = nullptr;

// Ids are kept in the map as signed numbers; WriteToBytes casts the key back to uint32_t, so the
// round trip loses nothing.
int32_t PackageKey(HashedString id)
{
    return static_cast<int32_t>(id.GetId());
}

const char* TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

// The counter's step: 0xFFFFFFFF is never a key, the run starts again.
uint32_t AdvanceKey(uint32_t key)
{
    ++key;
    return key == 0xFFFFFFFFu ? VSaveMgr::kFirstCounterKey : key;
}

void Report(const std::string& text)
{
    VLog::Log(text.c_str());
}

// ---- file format ----

void PutU16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// Overwrites four bytes already in out, low byte first, so a size or count can be written as 0 and
// filled in once known. 0x0102 becomes 02 01 00 00.
void PatchU32(std::string& out, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutText(std::string& out, const char* text, std::size_t length)
{
    AppendU32LE(out, static_cast<uint32_t>(length));
    out.append(text, length);
}

// Fields an older file lacks keep these zeros: time came with 1.5, the engine and game numbers
// with 1.3.
struct SaveHeader
{
    uint16_t major = 0;
    uint16_t minor = 0;
    uint32_t time = 0;
    int32_t engine = 0;
    int32_t game = 0;

    bool AtLeast(uint16_t wantMajor, uint16_t wantMinor) const
    {
        return major > wantMajor || (major == wantMajor && minor >= wantMinor);
    }
};

// One record wanted by a single-record read.
struct WantedRecord
{
    int32_t package = 0;
    uint32_t key = 0;
    bool found = false;
    SaveRecord record;
};

// Walks the bytes once from front to back; ReadHeader must run before ReadPackages, since both
// move the same offset. The data is borrowed and must outlive the reader. A false result leaves
// the offset wherever reading stopped, so the reader is of no further use.
class SaveReader
{
public:
    SaveReader(const uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    // The header up to (not including) the package count.
    bool ReadHeader(SaveHeader& header)
    {
        uint32_t magic = 0;
        if (!U32(magic) || !U16(header.major) || !U16(header.minor))
        {
            return false;
        }
        // Only versions this reader knows: a newer layout read as 1.7 would be garbage.
        if (header.major != VSaveMgr::kMajorVersion || header.minor > VSaveMgr::kMinorVersion)
        {
            return false;
        }
        if (header.AtLeast(1, 5) && !U32(header.time))
        {
            return false;
        }
        if (header.AtLeast(1, 3))
        {
            uint32_t engine = 0;
            uint32_t game = 0;
            if (!U32(engine) || !U32(game))
            {
                return false;
            }
            header.engine = static_cast<int32_t>(engine);
            header.game = static_cast<int32_t>(game);
        }
        return true;
    }

    // The packages after the header. Everything goes to packages when it is
    // given; the wanted record, when given, is copied out. Counts larger than
    // the bytes left could hold are damage.
    bool ReadPackages(const SaveHeader& header, VMap<int32_t, SavePackage>* packages, WantedRecord* wanted)
    {
        // Files before 1.6 have no count and no id: they hold one package, stored under the
        // default id, which is the working set.
        uint32_t packageCount = 1;
        // Twelve bytes are the least a package can take: id length, key counter and record count,
        // four each. With 30 bytes left a count of 3 is refused, as 30 / 12 gives 2.
        if (header.AtLeast(1, 6) && (!U32(packageCount) || packageCount > Left() / 12))
        {
            return false;
        }
        // Smallest record in each layout: 1.7 has key, size, node flag and text count (16 bytes),
        // 1.4 lacks the size (12), and older ones hold just the key (4).
        const std::size_t recordMinimum = header.AtLeast(1, 7) ? 16 : header.AtLeast(1, 4) ? 12 : 4;
        for (uint32_t p = 0; p < packageCount; ++p)
        {
            HashedString id;
            if (header.AtLeast(1, 6) && !ReadHashedText(mData, mSize, mOffset, id))
            {
                return false;
            }
            uint32_t counter = VSaveMgr::kFirstCounterKey;
            uint32_t recordCount = 0;
            if ((header.AtLeast(1, 2) && !U32(counter)) || !U32(recordCount) ||
                recordCount > Left() / recordMinimum)
            {
                return false;
            }
            SavePackage* package = nullptr;
            if (packages != nullptr)
            {
                package = &(*packages)[PackageKey(id)];
                package->keyCounter = counter;
            }
            // Records of other packages get a null wanted, so an equal key there is not taken for
            // the wanted record.
            const bool wantedPackage = wanted != nullptr && wanted->package == PackageKey(id);
            for (uint32_t r = 0; r < recordCount; ++r)
            {
                if (!ReadRecordEntry(header, package, wantedPackage ? wanted : nullptr))
                {
                    return false;
                }
            }
        }
        return true;
    }

private:
    std::size_t Left() const { return mSize - mOffset; }

    bool U16(uint16_t& out)
    {
        if (Left() < 2)
        {
            return false;
        }
        out = static_cast<uint16_t>(mData[mOffset] | (mData[mOffset + 1] << 8));
        mOffset += 2;
        return true;
    }

    // Reads low byte first. limit is an end offset, not a length, so a record body can be held to
    // its own end; comparing it with mOffset first keeps the subtraction from wrapping.
    bool U32(uint32_t& out, std::size_t limit)
    {
        if (limit < mOffset || limit - mOffset < 4)
        {
            return false;
        }
        out = static_cast<uint32_t>(mData[mOffset]) | (static_cast<uint32_t>(mData[mOffset + 1]) << 8) |
              (static_cast<uint32_t>(mData[mOffset + 2]) << 16) |
              (static_cast<uint32_t>(mData[mOffset + 3]) << 24);
        mOffset += 4;
        return true;
    }
    bool U32(uint32_t& out) { return U32(out, mSize); }

    bool ReadRecordEntry(const SaveHeader& header, SavePackage* package, WantedRecord* wanted)
    {
        uint32_t key = 0;
        if (!U32(key))
        {
            return false;
        }
        std::size_t limit = mSize;
        if (header.AtLeast(1, 7))
        {
            uint32_t size = 0;
            if (!U32(size) || size > Left())
            {
                return false;
            }
            // The size counts the bytes after its own field, so limit is where the next record
            // begins.
            limit = mOffset + size;
        }
        if (!header.AtLeast(1, 4))
        {
            // Bodies came later: 1.1 to 1.3 keep the key with an empty record, 1.0 keeps nothing.
            if (package != nullptr && header.AtLeast(1, 1))
            {
                package->records.Set(key, SaveRecord());
            }
            return true;
        }
        const bool matches = wanted != nullptr && wanted->key == key;
        // A single-record read jumps over bodies it does not need, without checking them. From 1.4
        // to 1.6 there is no size to jump by, so the body must be parsed just to find the next
        // record.
        if (package == nullptr && !matches && header.AtLeast(1, 7))
        {
            mOffset = limit;
            return true;
        }
        SaveRecord record;
        uint32_t hasNode = 0;
        if (!U32(hasNode, limit) || hasNode > 1)
        {
            return false;
        }
        if (hasNode == 1 && !EZNode::ReadNode(mData, limit, mOffset, record.node))
        {
            return false;
        }
        uint32_t textCount = 0;
        // Each text takes at least its four length bytes, so a larger count cannot fit and is
        // refused before the loop.
        if (!U32(textCount, limit) || textCount > (limit - mOffset) / 4)
        {
            return false;
        }
        for (uint32_t i = 0; i < textCount; ++i)
        {
            VString text;
            const std::size_t left = limit - mOffset;
            // longest is 32 bits wide, so a larger remainder is capped instead of being cut to its
            // low bits.
            const uint32_t longest = left > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
            if (!ReadLengthPrefixedText(mData, limit, mOffset, text, longest))
            {
                return false;
            }
            record.texts.Add(text);
        }
        // The body must end exactly where its size said; leftover bytes count as damage.
        if (header.AtLeast(1, 7) && mOffset != limit)
        {
            return false;
        }
        if (matches)
        {
            // Reading goes on after a match, so damage further on can still fail the read, and a
            // repeated key gives the last record.
            wanted->found = true;
            wanted->record = record;
        }
        if (package != nullptr)
        {
            package->records.Set(key, record);
        }
        return true;
    }

    const uint8_t* mData;
    std::size_t mSize;
    std::size_t mOffset = 0;
};

// Parses a whole file; false when it is damaged.
bool ParseSave(const uint8_t* data, std::size_t size, SaveHeader& header,
               VMap<int32_t, SavePackage>* packages, WantedRecord* wanted)
{
    SaveReader reader(data, size);
    return reader.ReadHeader(header) && reader.ReadPackages(header, packages, wanted);
}

void FillInfo(SaveVersionInfo* info, const SaveHeader& header, int32_t engine, int32_t game)
{
    if (info == nullptr)
    {
        return;
    }
    info->savedEngine = header.engine;
    info->savedGame = header.game;
    info->currentEngine = engine;
    info->currentGame = game;
}

// The same file, or two files of equal bytes.
bool SameContent(const std::string& a, const std::string& b)
{
    // After LinkFile both names are one file, so nothing has to be read.
    if (platform::IsSameFile(a, b))
    {
        return true;
    }
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    // A file that cannot be read counts as different, which makes Save keep the backup.
    return platform::ReadWholeFile(a, first) && platform::ReadWholeFile(b, second) && first == second;
}

VString FolderName(HashedString id)
{
    // Lower case, since one id can be spelled in different cases and must lead to one folder.
    return VString(TextOf(id)).ToLower();
}

} // namespace

// ---- instance ----

VSaveMgr* VSaveMgr::GetInstance()
{
    // The result is null once the application is exiting, unless the manager still exists.
    if (gSaveMgr == nullptr && !VCoreApp::IsExiting())
    {
        gSaveMgr = new VSaveMgr();
    }
    return gSaveMgr;
}

void VSaveMgr::DestroyInstance()
{
    delete gSaveMgr;
    gSaveMgr = nullptr;
}

void VSaveMgr::SetLoadedRecordHook(LoadedRecordHook hook)
{
    gLoadedRecordHook = hook;
}

VSaveMgr::LoadedRecordHook VSaveMgr::GetLoadedRecordHook()
{
    return gLoadedRecordHook;
}

VSaveMgr::VSaveMgr()
{
    WorkingSet();
}

VSaveMgr::~VSaveMgr() = default;

void VSaveMgr::SetVersionNumbers(int32_t engine, int32_t game)
{
    // Both numbers go into each save and are reported by FillInfo; loading does not reject a file
    // whose numbers differ.
    mEngineNumber = engine;
    mGameNumber = game;
}

// ---- saves on disk ----

bool VSaveMgr::Load(HashedString slot, HashedString save, SaveVersionInfo* info)
{
    // Runs before the path checks, so a failed load also drops what was in memory.
    Clear();
    VString path;
    if (!GetFilePath(path, slot, save, false) || !FileExists(path.GetText()))
    {
        return false;
    }
    if (LoadFile(path.GetText(), info))
    {
        return true;
    }
    // Reached only when the main file exists but did not load; with no main file the backup is not
    // tried.
    VString backup;
    if (GetFilePath(backup, slot, save, true) && FileExists(backup.GetText()))
    {
        Report(std::string("Loading the backup save file '") + backup.GetText() + "'");
        return LoadFile(backup.GetText(), info);
    }
    return false;
}

bool VSaveMgr::Save(HashedString slot, HashedString save)
{
    VString path;
    VString backup;
    if (!GetFilePath(path, slot, save, false) || !GetFilePath(backup, slot, save, true))
    {
        Report(std::string("Save refused: no save folder for slot '") + TextOf(slot) + "', save '" +
               TextOf(save) + "'");
        return false;
    }
    const std::string file = platform::MapPath(path.GetText());
    const std::string backupFile = platform::MapPath(backup.GetText());
    // A backup already there is kept: it may be the one sound copy, left when
    // a save of a damaged file did not finish. Otherwise the current file gets
    // its second name; the fallback copy is for file systems without links.
    bool madeBackup = false;
    if (platform::FileExists(file) && !platform::FileExists(backupFile))
    {
        // A link is enough because WriteFile replaces the file by a rename and does not write into
        // it, so the second name keeps the old bytes.
        madeBackup = platform::LinkFile(file, backupFile) || platform::CopyFile(file, backupFile);
        if (!madeBackup)
        {
            platform::DeleteFile(backupFile);
            Report(std::string("Could not copy the save file to '") + backup.GetText() + "'");
        }
    }
    if (!WriteFile(path.GetText()))
    {
        // The old file was not touched; once it is known to be what the
        // backup holds, the backup is only a second copy.
        if (madeBackup && SameContent(file, backupFile))
        {
            platform::DeleteFile(backupFile);
        }
        return false;
    }
    // Also removes a backup found from an earlier save, so that the next save backs up this new
    // file.
    if (platform::FileExists(backupFile))
    {
        platform::DeleteFile(backupFile);
    }
    return true;
}

bool VSaveMgr::Delete(HashedString slot, HashedString save)
{
    VString path;
    if (!GetFilePath(path, slot, save, false) || !FileExists(path.GetText()))
    {
        return false;
    }
    // Only the main file goes; the folder and a backup stay. Load asks for the main file first, so
    // a backup left here is not loaded by itself.
    return platform::DeleteFile(platform::MapPath(path.GetText()));
}

bool VSaveMgr::ReadFileBytes(const char* path, std::string& out) const
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(platform::MapPath(path), bytes))
    {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool VSaveMgr::LoadFile(const char* path, SaveVersionInfo* info)
{
    Clear();
    FillInfo(info, SaveHeader(), mEngineNumber, mGameNumber);
    if (path == nullptr || !FileExists(path))
    {
        return false;
    }
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
    {
        Report(std::string("Could not read the save file '") + path + "'");
        return false;
    }
    if (!LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info))
    {
        Report(std::string("The save file '") + path + "' is damaged and was not loaded");
        return false;
    }
    return true;
}

bool VSaveMgr::LoadFromData(const char* contentPath, SaveVersionInfo* info)
{
    Clear();
    FillInfo(info, SaveHeader(), mEngineNumber, mGameNumber);
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (contentPath == nullptr || streams == nullptr || streams->FindSource(contentPath, false) < 0)
    {
        return false;
    }
    char* buffer = nullptr;
    int64_t size = -1;
    if (!streams->ReadFile(contentPath, &buffer, &size) || buffer == nullptr || size < 0)
    {
        delete[] buffer;
        Report(std::string("Could not read the save file '") + contentPath + "'");
        return false;
    }
    const bool loaded =
        LoadFromBytes(reinterpret_cast<const uint8_t*>(buffer), static_cast<std::size_t>(size), info);
    delete[] buffer;
    if (!loaded)
    {
        Report(std::string("The save file '") + contentPath + "' is damaged and was not loaded");
    }
    return loaded;
}

bool VSaveMgr::LoadFromBytes(const uint8_t* data, std::size_t size, SaveVersionInfo* info)
{
    Clear();
    FillInfo(info, SaveHeader(), mEngineNumber, mGameNumber);
    if (data == nullptr)
    {
        return false;
    }
    // Read into a separate map so that a damaged file leaves nothing behind.
    VMap<int32_t, SavePackage> loaded;
    SaveHeader header;
    if (!ParseSave(data, size, header, &loaded, nullptr))
    {
        return false;
    }
    FillInfo(info, header, mEngineNumber, mGameNumber);
    // Until this line mPackages holds just the empty working set from Clear, and that is what a
    // damaged file leaves.
    mPackages = std::move(loaded);
    // A file need not contain the default package, so it is added when absent.
    SavePackage& working = WorkingSet();
    if (gLoadedRecordHook != nullptr)
    {
        // The hook may edit the working set, so walk a list of the keys.
        VArray<uint32_t> keys;
        for (auto it = working.records.Begin(); it.IsValid(); it.Next())
        {
            keys.Add(it.node->key);
        }
        for (uint32_t key : keys)
        {
            // Looked up again for each key: an earlier hook call may have erased the record or
            // replaced the packages.
            if (const auto* node = WorkingSet().records.Find(key))
            {
                gLoadedRecordHook(key, node->value);
            }
        }
    }
    return true;
}

bool VSaveMgr::WriteToBytes(std::string& out) const
{
    // Built apart from out, so a failure halfway leaves out unchanged.
    std::string bytes;
    bytes.append(".vsd", 4);
    PutU16(bytes, kMajorVersion);
    PutU16(bytes, kMinorVersion);
    AppendU32LE(bytes, static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) & 0xFFFFFFFFu));
    AppendU32LE(bytes, static_cast<uint32_t>(mEngineNumber));
    AppendU32LE(bytes, static_cast<uint32_t>(mGameNumber));
    AppendU32LE(bytes, static_cast<uint32_t>(mPackages.GetCount()));
    for (auto p = mPackages.Begin(); p.IsValid(); p.Next())
    {
        // The name is stored, not its id, because ids hold for one run only.
        const char* id = TextOf(HashedString(static_cast<uint32_t>(p.node->key)));
        PutText(bytes, id, std::strlen(id));
        const SavePackage& package = p.node->value;
        AppendU32LE(bytes, package.keyCounter);
        // Empty records are left out, so the count is known only after the loop; its place is
        // filled with 0 and patched.
        const std::size_t countAt = bytes.size();
        AppendU32LE(bytes, 0);
        uint32_t written = 0;
        for (auto r = package.records.Begin(); r.IsValid(); r.Next())
        {
            const SaveRecord& record = r.node->value;
            if (record.IsEmpty())
            {
                continue;
            }
            AppendU32LE(bytes, r.node->key);
            const std::size_t sizeAt = bytes.size();
            AppendU32LE(bytes, 0);
            // A node with neither values nor children is written as flag 0 and reads back as an
            // empty node.
            const bool hasNode = record.node.GetValues().GetCount() > 0 || record.node.GetChildCount() > 0;
            AppendU32LE(bytes, hasNode ? 1 : 0);
            if (hasNode && !EZNode::WriteNode(bytes, record.node))
            {
                return false;
            }
            AppendU32LE(bytes, record.texts.count);
            for (const VString& text : record.texts)
            {
                PutText(bytes, text.GetText(), static_cast<std::size_t>(text.GetLength()));
            }
            // The 4 is the size field itself. A record with no node and the single text abc has
            // flag 4, text count 4, length 4 and 3 letters: 15.
            const std::size_t size = bytes.size() - sizeAt - 4;
            if (size > 0xFFFFFFFFu)
            {
                return false;
            }
            PatchU32(bytes, sizeAt, static_cast<uint32_t>(size));
            ++written;
        }
        PatchU32(bytes, countAt, written);
    }
    out += bytes;
    return true;
}

bool VSaveMgr::WriteBytes(const char* path, const std::string& bytes)
{
    return platform::WriteWholeFile(platform::MapPath(path), bytes.data(), bytes.size());
}

bool VSaveMgr::WriteFile(const char* path)
{
    if (path == nullptr || path[0] == 0)
    {
        return false;
    }
    // Serialised in full before the disk is touched, so a record that cannot be stored leaves no
    // .new file.
    std::string bytes;
    if (!WriteToBytes(bytes))
    {
        Report(std::string("Could not save '") + path +
               "': a record holds a text or tree too large to store");
        return false;
    }
    // The old file keeps its place until the new one is complete.
    const VString fresh = VString(path) + ".new";
    // The test stops at the first failure, so an incomplete .new file is not renamed over path.
    if (!WriteBytes(fresh.GetText(), bytes) || !RenameFile(path, fresh.GetText()))
    {
        platform::DeleteFile(platform::MapPath(fresh.GetText()));
        Report(std::string("Could not write the save file '") + path + "'");
        return false;
    }
    return true;
}

uint32_t VSaveMgr::ReadSaveTime(HashedString slot, HashedString save)
{
    VString path;
    std::string bytes;
    if (!GetFilePath(path, slot, save, false) || !FileExists(path.GetText()) ||
        !ReadFileBytes(path.GetText(), bytes))
    {
        return 0;
    }
    // Only the header is parsed, so a file damaged further on still gives its time. The result is
    // 0 for files before 1.5 as well as for missing or unreadable ones.
    SaveReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    SaveHeader header;
    return reader.ReadHeader(header) ? header.time : 0;
}

bool VSaveMgr::HasSummary(HashedString slot, HashedString save, HashedString package, SaveVersionInfo* info)
{
    if (!HasSave(slot, save))
    {
        return false;
    }
    SaveRecord scratch;
    return ReadRecord(scratch, kSummaryKey, slot, save, package, info);
}

// Reads one record straight from disk and leaves the packages in memory alone. out changes only
// when the record is found.
bool VSaveMgr::ReadRecord(SaveRecord& out, uint32_t key, HashedString slot, HashedString save,
                          HashedString package, SaveVersionInfo* info)
{
    FillInfo(info, SaveHeader(), mEngineNumber, mGameNumber);
    VString path;
    if (!GetFilePath(path, slot, save, false) || !FileExists(path.GetText()))
    {
        return false;
    }
    // The first pass tries the main file, the second the backup, and only damage or a read failure
    // leads to the second.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (attempt == 1 && (!GetFilePath(path, slot, save, true) || !FileExists(path.GetText())))
        {
            return false;
        }
        std::string bytes;
        WantedRecord wanted;
        wanted.package = PackageKey(package);
        wanted.key = key;
        SaveHeader header;
        if (ReadFileBytes(path.GetText(), bytes) &&
            ParseSave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header, nullptr, &wanted))
        {
            FillInfo(info, header, mEngineNumber, mGameNumber);
            if (wanted.found)
            {
                out.node = wanted.record.node;
                out.texts = wanted.record.texts;
            }
            // A file that parses settles the answer even when it lacks the record; the backup is
            // not asked.
            return wanted.found;
        }
        Report(std::string("The save file '") + path.GetText() + "' is damaged and was not read");
    }
    return false;
}

// ---- slots and folders ----

void VSaveMgr::InitSlotIds()
{
    if (!mSlots.IsEmpty())
    {
        return;
    }
    const char* const names[] = {"slot1", "slot2", "slot3", "etc"};
    for (const char* name : names)
    {
        const HashedString slot = HashedString::FromText(name);
        mSlots[slot.GetId()];
        GetSlotFolder(slot);
    }
}

void VSaveMgr::ListSlots(VArray<uint32_t>& out)
{
    InitSlotIds();
    std::vector<uint32_t> ids;
    for (auto it = mSlots.Begin(); it.IsValid(); it.Next())
    {
        ids.push_back(it.node->key);
    }
    // Sorted by text because ids can differ from run to run; strcmp takes case into account.
    std::sort(ids.begin(), ids.end(),
              [](uint32_t a, uint32_t b)
              { return std::strcmp(TextOf(HashedString(a)), TextOf(HashedString(b))) < 0; });
    for (uint32_t id : ids)
    {
        out.Add(id);
    }
}

void VSaveMgr::EnumerateSaves(HashedString slot)
{
    VArray<uint32_t>& list = mSlots[slot.GetId()];
    // The list is rebuilt from disk on each call, so an id whose file is gone drops out.
    list.RemoveAll();
    const VString folder = GetSlotFolder(slot);
    if (folder.IsEmpty())
    {
        return;
    }
    VArray<VString> found;
    ListFolders(folder, "*", found, false);
    for (const VString& name : found)
    {
        VArray<VString> parts;
        SplitPath(NormalizeSlashes(name), parts);
        if (parts.count == 0)
        {
            continue;
        }
        const HashedString save = HashedString::FromText(parts[parts.count - 1].GetText());
        VString path;
        if (GetFilePath(path, slot, save, false) && FileExists(path.GetText()))
        {
            mSlots[slot.GetId()].AddUnique(save.GetId());
        }
    }
}

void VSaveMgr::GetSaveIds(HashedString slot, VArray<uint32_t>& out)
{
    EnumerateSaves(slot);
    out = mSlots[slot.GetId()];
}

HashedString VSaveMgr::AddSave(HashedString slot, HashedString save)
{
    EnumerateSaves(slot);
    VArray<uint32_t>& list = mSlots[slot.GetId()];
    if (list.Contains(save.GetId()))
    {
        return save;
    }
    // An empty folder path means that the name cannot be used, which the caller sees as a default
    // id.
    if (GetSaveFolder(slot, save, false).IsEmpty())
    {
        return HashedString();
    }
    // The entry lasts until the next EnumerateSaves, which keeps it only if Save has written a
    // file by then.
    mSlots[slot.GetId()].Add(save.GetId());
    return save;
}

bool VSaveMgr::HasSave(HashedString slot, HashedString save)
{
    EnumerateSaves(slot);
    return mSlots[slot.GetId()].Contains(save.GetId());
}

void VSaveMgr::DeleteAll(HashedString slot)
{
    EnumerateSaves(slot);
    const VArray<uint32_t> saves = mSlots[slot.GetId()];
    for (uint32_t save : saves)
    {
        Delete(slot, HashedString(save));
    }
}

VString VSaveMgr::GetSlotFolder(HashedString slot)
{
    const VString saves = GetUserDataFilePath(VString("Saves\\"), kPathKindFolder);
    const VString name = slot.IsNone() ? VString("temp") : FolderName(slot);
    VString out;
    if (saves.IsEmpty() || name.IsEmpty() || !JoinContainedPath(saves, name, kPathKindFolder, out))
    {
        return VString();
    }
    return out;
}

VString VSaveMgr::GetSaveFolder(HashedString slot, HashedString save, bool backup)
{
    VString folder = GetSlotFolder(slot);
    if (folder.IsEmpty())
    {
        return folder;
    }
    if (!save.IsNone())
    {
        const VString name = FolderName(save);
        VString joined;
        if (name.IsEmpty() || !JoinContainedPath(folder, name, kPathKindFolder, joined))
        {
            return VString();
        }
        folder = joined;
    }
    // The backup lies one folder below the save, under the same file name.
    if (backup)
    {
        VString joined;
        if (!JoinContainedPath(folder, VString("backup"), kPathKindFolder, joined))
        {
            return VString();
        }
        folder = joined;
    }
    return folder;
}

bool VSaveMgr::GetFilePath(VString& out, HashedString slot, HashedString save, bool backup)
{
    out = VString();
    const VString folder = GetSaveFolder(slot, save, backup);
    if (folder.IsEmpty())
    {
        return false;
    }
    // The folder must end in a separator, as nothing is put between it and the name.
    const VString path = folder + "packages.vsd";
    if (path.GetLength() > kMaxPathLength)
    {
        return false;
    }
    out = path;
    return true;
}

// ---- packages and records ----

SavePackage& VSaveMgr::GetOrAddPackage(HashedString package)
{
    return mPackages[PackageKey(package)];
}

SavePackage& VSaveMgr::WorkingSet()
{
    return GetOrAddPackage(HashedString());
}

const SavePackage* VSaveMgr::FindPackage(HashedString package) const
{
    const auto* node = mPackages.Find(PackageKey(package));
    return node != nullptr ? &node->value : nullptr;
}

SavePackage* VSaveMgr::FindPackage(HashedString package)
{
    auto* node = mPackages.Find(PackageKey(package));
    return node != nullptr ? &node->value : nullptr;
}

bool VSaveMgr::HasPackage(HashedString package) const
{
    return FindPackage(package) != nullptr;
}

void VSaveMgr::Clear()
{
    mPackages.Clear();
    // Puts an empty working set back; its key counter is that of a new package.
    WorkingSet();
}

void VSaveMgr::RetainRecords(const VArray<uint32_t>& keys, HashedString package)
{
    SavePackage* found = FindPackage(package);
    if (found == nullptr)
    {
        return;
    }
    // Keys are gathered first, because erasing during the walk could invalidate the iterator.
    VArray<uint32_t> drop;
    for (auto it = found->records.Begin(); it.IsValid(); it.Next())
    {
        if (!keys.Contains(it.node->key))
        {
            drop.Add(it.node->key);
        }
    }
    for (uint32_t key : drop)
    {
        found->records.Erase(key);
    }
}

void VSaveMgr::RetainRecordChildren(uint32_t key, const VArray<uint32_t>& names, HashedString package)
{
    SavePackage* found = FindPackage(package);
    auto* node = found != nullptr ? found->records.Find(key) : nullptr;
    if (node == nullptr)
    {
        return;
    }
    EZNode& tree = node->value.node;
    VArray<uint32_t> drop;
    for (const EZNode& child : tree.GetChildren())
    {
        if (!names.Contains(child.GetName().GetId()))
        {
            // Several children can share a name, so AddUnique keeps it to one removal call per
            // name.
            drop.AddUnique(child.GetName().GetId());
        }
    }
    for (uint32_t name : drop)
    {
        tree.RemoveChildren(HashedString(name));
    }
}

void VSaveMgr::ClearRecords()
{
    for (auto it = mPackages.Begin(); it.IsValid(); it.Next())
    {
        // Packages and their key counters stay, unlike with Clear, so keys handed out before are
        // not soon given again.
        it.node->value.records.Clear();
    }
}

bool VSaveMgr::HasRecord(uint32_t key) const
{
    const SavePackage* working = FindPackage(HashedString());
    return working != nullptr && working->records.Contains(key);
}

const SaveRecord& VSaveMgr::GetRecord(uint32_t key, bool* found) const
{
    const SavePackage* working = FindPackage(HashedString());
    const auto* node = working != nullptr ? working->records.Find(key) : nullptr;
    if (found != nullptr)
    {
        *found = node != nullptr;
    }
    // A missing record gives a shared empty one, so use found to tell it from a stored empty
    // record. A reference into the map ends when the record is erased or the packages are
    // replaced.
    return node != nullptr ? node->value : SaveRecord::GetEmpty();
}

void VSaveMgr::SetRecord(uint32_t key, const SaveRecord& record)
{
    // The stored record may be the given one (GetRecord's result): merge from a copy.
    const EZNode given = record.node;
    // Merges by child name: a stored child of the same name is replaced and others stay, so giving
    // fewer children removes none. RetainRecordChildren does that.
    EZNode& stored = WorkingSet().records.FindOrAdd(key)->value.node;
    for (const EZNode& child : given.GetChildren())
    {
        EZNode& same = stored.FindChild(0, child.GetName());
        if (same.IsNull())
        {
            stored.AddChild(child);
        }
        else
        {
            same = child;
        }
    }
}

void VSaveMgr::EraseRecord(uint32_t key)
{
    WorkingSet().records.Erase(key);
}

uint32_t VSaveMgr::NextFreeKey()
{
    SavePackage& working = WorkingSet();
    uint32_t& counter = working.keyCounter;
    // SetCurrentKey or a loaded file can put the counter on the value that is never a key.
    if (counter == 0xFFFFFFFFu)
    {
        counter = kFirstCounterKey;
    }
    // With the counter at 5 and records 5 and 6 present, this stops at 7; the call returns 7 and
    // leaves 8.
    while (working.records.Contains(counter))
    {
        counter = AdvanceKey(counter);
    }
    const uint32_t key = counter;
    // Moved on at once, so a second call gives another key even if no record was stored under the
    // first.
    counter = AdvanceKey(counter);
    return key;
}

void VSaveMgr::SetCurrentKey(uint32_t key)
{
    SavePackage& working = WorkingSet();
    // Frees the key, so the next NextFreeKey returns this one unless a record is stored under it
    // first; 0xFFFFFFFF instead restarts the run.
    working.records.Erase(key);
    working.keyCounter = key;
}

uint32_t VSaveMgr::GetKeyCounter() const
{
    const SavePackage* working = FindPackage(HashedString());
    return working != nullptr ? working->keyCounter : kFirstCounterKey;
}

void VSaveMgr::CopyPackage(HashedString source, HashedString target)
{
    // Both are added before references are taken, so no insertion happens while from and to are
    // held. A missing source becomes an empty package, and the target ends up empty too.
    GetOrAddPackage(source);
    GetOrAddPackage(target);
    if (PackageKey(source) == PackageKey(target))
    {
        return;
    }
    const SavePackage& from = *FindPackage(source);
    SavePackage& to = *FindPackage(target);
    to.keyCounter = from.keyCounter;
    to.records = from.records;
}

void VSaveMgr::ClearPackage(HashedString package)
{
    if (SavePackage* found = FindPackage(package))
    {
        // The key counter is kept, and an unknown package is not created.
        found->records.Clear();
    }
}

SavePackage VSaveMgr::GetPackageCopy(HashedString package) const
{
    const SavePackage* found = FindPackage(package);
    // A missing package looks the same as an empty one here; HasPackage tells them apart.
    return found != nullptr ? *found : SavePackage();
}
