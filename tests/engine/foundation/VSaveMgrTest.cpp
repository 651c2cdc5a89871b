// Save manager: records and keys, slots and folders, the file format of every
// version, and saves that survive failures.
#include "foundation/VSaveMgr.h"

#include "DataTreeBytes.h"
#include "InternedNames.h"
#include "UserFolder.h"
#include "foundation/FileUtils.h"
#include "foundation/VStreamMgr.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using datatreetest::AppendU32;
using datatreetest::Record;
using datatreetest::Text;

// Stands in for the key, slot, save and package names in these tests. Names that differ only in
// letter case give the same id: a save made as "Slot1" is found again as "slot1".
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Low byte first, so version 7 becomes the bytes 07 00. The bytes are taken by shifts, which keeps
// the result the same whatever the byte order of the machine.
void AppendU16(std::string& bytes, uint16_t value)
{
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8));
}

// A record body (1.4 on): has-node flag, node record, texts.
std::string Body(const std::string& node, const std::vector<std::string>& texts)
{
    std::string bytes;
    // The flag takes four bytes, as does the text count, so a body with neither node nor texts is
    // 8 bytes long. The damaged-file cases below count back from the end of the file on that
    // basis.
    AppendU32(bytes, node.empty() ? 0 : 1);
    bytes += node;
    AppendU32(bytes, uint32_t(texts.size()));
    for (const std::string& text : texts)
    {
        bytes += Text(text);
    }
    return bytes;
}

// One record as a test wants it in a file. The body is kept as ready-made bytes, so that SaveFile
// can store its length or leave the body out as the version demands.
struct FileRecord
{
    uint32_t key;
    std::string body; // as from Body()
};

// One package of a file. Below 1.6 neither the package count nor the id is written, so for those
// versions a test passes a single package.
struct FilePackage
{
    std::string id;
    uint32_t counter;
    std::vector<FileRecord> records;
};

// A save file of the given version, field by field as that version stores it.
std::string SaveFile(uint16_t major, uint16_t minor, const std::vector<FilePackage>& packages,
                     uint32_t time = 0, uint32_t engine = 0, uint32_t game = 0)
{
    // Looks at the minor number alone; the major number goes into the header but does not change
    // the layout. Versions above 1.7 therefore come out in the 1.7 layout.
    auto atLeast = [&](int m) { return minor >= m; };
    std::string bytes = ".vsd";
    AppendU16(bytes, major);
    AppendU16(bytes, minor);
    // Fields stand in file order, not in the order the versions brought them in: the time came
    // with 1.5 but sits before the two numbers of 1.3. In 1.7 the header is 24 bytes long: magic
    // 4, version 4, time 4, numbers 8, package count 4.
    if (atLeast(5))
    {
        AppendU32(bytes, time);
    }
    if (atLeast(3))
    {
        AppendU32(bytes, engine);
        AppendU32(bytes, game);
    }
    if (atLeast(6))
    {
        AppendU32(bytes, uint32_t(packages.size()));
    }
    for (const FilePackage& package : packages)
    {
        if (atLeast(6))
        {
            bytes += Text(package.id);
        }
        if (atLeast(2))
        {
            AppendU32(bytes, package.counter);
        }
        AppendU32(bytes, uint32_t(package.records.size()));
        for (const FileRecord& record : package.records)
        {
            AppendU32(bytes, record.key);
            // The size counts the body alone, neither the key nor the size field itself.
            if (atLeast(7))
            {
                AppendU32(bytes, uint32_t(record.body.size()));
            }
            // Up to 1.3 a record is nothing but its key, so the body a test supplies is dropped
            // here.
            if (atLeast(4))
            {
                bytes += record.body;
            }
        }
    }
    return bytes;
}

// Points into the string's own storage, so the string must outlive the call that reads the bytes
// and must not change meanwhile.
const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// A record whose node holds one value.
SaveRecord ValueRecord(const char* key, const char* value)
{
    SaveRecord record;
    record.node.SetText(Id(key), value);
    return record;
}

// A record whose node holds one child named `name` with the value "v".
SaveRecord Child(const char* name, const char* value)
{
    SaveRecord record;
    EZNode child;
    child.SetName(Id(name));
    child.SetText(Id("v"), value);
    record.node.AddChild(child);
    return record;
}

// Hands back a reference, which holds only as long as the record it was looked up in. Reads the
// value "v", the key under which Child() stores it.
const VString& ChildValue(const SaveRecord& record, const char* name)
{
    return record.node.FindChild(0, Id(name)).GetValue(Id("v"));
}

// Adds to a record that already exists, so one record can get several children, and lets the
// caller choose the value's key where Child() fixes it to "v".
void AddChild(SaveRecord& record, const char* name, const char* key, const char* value)
{
    EZNode child;
    child.SetName(Id(name));
    child.SetText(Id(key), value);
    record.node.AddChild(child);
}

// Fails every write after the first `limit` bytes, as a full disk does.
class FullDiskSaveMgr : public VSaveMgr
{
public:
    // Counts anew for each call of WriteBytes and is not a total over several writes. A write of
    // exactly `limit` bytes still succeeds; with the default of 0 no write that has content does.
    std::size_t limit = 0;
    int writes = 0;

protected:
    bool WriteBytes(const char* path, const std::string& bytes) override
    {
        ++writes;
        if (bytes.size() <= limit)
        {
            return VSaveMgr::WriteBytes(path, bytes);
        }
        // The first part really lands on the disk before failure is reported, so the save code is
        // left with a cut file to deal with, not just with an error value.
        VSaveMgr::WriteBytes(path, bytes.substr(0, limit));
        return false;
    }
};

// Members are built in the order they are declared, so the user folder is set up before the
// manager and goes away after it. Tests that need a manager with no memory of earlier calls make
// their own beside `mgr`.
class SaveMgrTest : public ::testing::Test
{
protected:
    // The system path of a save file (or its backup).
    std::string FileOf(VSaveMgr& mgr, const char* slot, const char* save, bool backup = false)
    {
        VString path;
        // An EXPECT does not stop the helper: if the names are refused, the test is marked failed
        // and the path is still mapped and returned.
        EXPECT_TRUE(mgr.GetFilePath(path, Id(slot), Id(save), backup));
        return platform::MapPath(path.GetText());
    }
    static std::string Content(const std::string& path)
    {
        // Binary mode keeps line-end bytes as they are. A file that cannot be opened reads as an
        // empty string, so comparing with known content also shows that the file is there.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& bytes)
    {
        // An output stream creates a file but not its folders. The stream itself is a temporary
        // that closes at the end of its statement, so the bytes are written out before the test
        // goes on.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Everything below the user folder, relative.
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(user.Path()))
        {
            all.push_back(fs::relative(entry.path(), user.Path()).string());
        }
        return all;
    }

    foundationtest::UserFolder user;
    VSaveMgr mgr;
};

// Loads a file built by hand, writes it out again and compares the bytes. Record 7 is present
// after the load but has neither node nor texts, and writing leaves it out, so the expected file
// holds two records instead of three.
TEST_F(SaveMgrTest, CurrentFormatIsWrittenFieldByField)
{
    // One package with records 5 (a value), 7 (empty) and 0xC0000000 (texts only).
    const std::string five = Body(Record("KVPs", {{"Health", "12"}}), {});
    const std::string texts = Body("", {"alpha", "be"});
    const std::string source = SaveFile(
        1, 7, {{"NULL", 0xC0000003u, {{5, five}, {7, Body("", {})}, {0xC0000000u, texts}}}}, 1234, 31, 7);
    ASSERT_TRUE(mgr.LoadFromBytes(Bytes(source), source.size()));
    ASSERT_TRUE(mgr.HasRecord(7));
    EXPECT_EQ(mgr.GetRecord(0xC0000000u).texts.count, 2u);
    EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000003u);

    // The same numbers as in the source and the expected file, so the eight bytes after the time
    // field can be compared too.
    mgr.SetVersionNumbers(31, 7);
    std::string written;
    ASSERT_TRUE(mgr.WriteToBytes(written));
    const std::string expected =
        SaveFile(1, 7, {{"NULL", 0xC0000003u, {{5, five}, {0xC0000000u, texts}}}}, 0, 31, 7);
    // Has to stop the test on failure: substr throws when its start lies past the end, and equal
    // sizes guarantee that both strings reach byte 12.
    ASSERT_EQ(written.size(), expected.size());
    // All but the time field (bytes 8 to 11).
    EXPECT_EQ(written.substr(0, 8), expected.substr(0, 8));
    // The time is left out because the expected file has 0 there while the manager writes a time
    // of its own. Bytes 0 to 7 hold the magic and version; from 12 on come the numbers, packages
    // and records.
    EXPECT_EQ(written.substr(12), expected.substr(12));

    VSaveMgr other;
    ASSERT_TRUE(other.LoadFromBytes(Bytes(written), written.size()));
    EXPECT_EQ(other.GetRecord(5).node.GetValue(Id("Health")), "12");
    EXPECT_EQ(other.GetRecord(0xC0000000u).texts[1], "be");
    EXPECT_FALSE(other.HasRecord(7));
}

// Builds the same content in each layout from 1.0 to 1.7 and checks what survives. What a version
// does not store comes back as a default: saved numbers as 0, the key counter as 0xC0000000.
TEST_F(SaveMgrTest, EveryOlderVersionLoads)
{
    const std::string body = Body(Record("KVPs", {{"Name", "crate"}}), {"t"});
    struct Case
    {
        uint16_t minor;
        bool namedPackage;  // package count and ids stored
        bool counterStored; // else 0xC0000000
        bool numbersStored;
        // For 1.0 the keys are in the file, yet the load gives no records. From 1.1 to 1.3 the
        // keys give records without content, and from 1.4 on the bodies are read as well.
        int records; // 0: dropped, 1: empty records, 2: full records
    };
    const Case cases[] = {
        {0, false, false, false, 0}, {1, false, false, false, 1}, {2, false, true, false, 1},
        {3, false, true, true, 1},   {4, false, true, true, 2},   {5, false, true, true, 2},
        {6, true, true, true, 2},    {7, true, true, true, 2},
    };
    for (const Case& c : cases)
    {
        // Puts the minor version into each failure message, as the checks in the loop are the same
        // for all cases.
        SCOPED_TRACE(c.minor);
        std::vector<FilePackage> packages = {{"NULL", 0xC0000010u, {{9, body}, {0xC0000001u, body}}}};
        // Only 1.6 and later can mark where a second package begins, so the older cases stay with
        // one.
        if (c.namedPackage)
        {
            packages.push_back({"Checkpoint", 0xC0000020u, {{3, body}}});
        }
        const std::string file = SaveFile(1, c.minor, packages, 99, 40, 41);
        // Differ from the 40 and 41 in the file, so a mix-up of saved and current numbers, or of
        // engine and game, would show.
        mgr.SetVersionNumbers(50, 51);
        SaveVersionInfo info;
        ASSERT_TRUE(mgr.LoadFromBytes(Bytes(file), file.size(), &info));
        EXPECT_EQ(info.savedEngine, c.numbersStored ? 40 : 0);
        EXPECT_EQ(info.savedGame, c.numbersStored ? 41 : 0);
        EXPECT_EQ(info.currentEngine, 50);
        EXPECT_EQ(info.currentGame, 51);
        EXPECT_EQ(mgr.GetKeyCounter(), c.counterStored ? 0xC0000010u : 0xC0000000u);
        EXPECT_EQ(mgr.HasRecord(9), c.records > 0);
        EXPECT_EQ(mgr.HasRecord(0xC0000001u), c.records > 0);
        if (c.records == 1)
        {
            EXPECT_TRUE(mgr.GetRecord(9).IsEmpty());
        }
        if (c.records == 2)
        {
            EXPECT_EQ(mgr.GetRecord(9).node.GetValue(Id("Name")), "crate");
            ASSERT_EQ(mgr.GetRecord(9).texts.count, 1u);
            EXPECT_EQ(mgr.GetRecord(9).texts[0], "t");
        }
        EXPECT_EQ(mgr.HasPackage(Id("Checkpoint")), c.namedPackage);
        if (c.namedPackage)
        {
            const SavePackage checkpoint = mgr.GetPackageCopy(Id("Checkpoint"));
            EXPECT_EQ(checkpoint.keyCounter, 0xC0000020u);
            EXPECT_TRUE(checkpoint.records.Contains(3));
        }
    }
}

// Saves a working set and a copy of it as "Checkpoint", then reads both back through a second
// manager, so that nothing can come from the first one's memory.
TEST_F(SaveMgrTest, SaveFileRoundTripsThroughDisk)
{
    SaveRecord record = ValueRecord("Alive", "true");
    AddChild(record, "Inventory", "Keys", "3");
    mgr.SetRecord(42, record);
    mgr.SetRecord(VSaveMgr::kSummaryKey, Child("Level", "Harbour"));
    mgr.SetCurrentKey(0xC0000100u);
    // Comes after the records and the counter are set, because the copy takes the working set as
    // it is at this moment. An empty HashedString stands for the working set, the package stored
    // under "NULL".
    mgr.CopyPackage(HashedString(), Id("Checkpoint"));
    ASSERT_TRUE(mgr.Save(Id("Slot1"), Id("Quick")));

    // Lower-case folder names below Saves.
    const std::string file = FileOf(mgr, "slot1", "quick");
    EXPECT_NE(file.find("Saves/slot1/quick/packages.vsd"), std::string::npos);
    EXPECT_TRUE(fs::exists(file));

    VSaveMgr other;
    ASSERT_TRUE(other.Load(Id("slot1"), Id("quick")));
    EXPECT_EQ(other.GetRecord(42).node, mgr.GetRecord(42).node);
    EXPECT_EQ(other.GetKeyCounter(), 0xC0000100u);
    EXPECT_TRUE(other.GetPackageCopy(Id("Checkpoint")).records.Contains(42));
    EXPECT_NE(other.ReadSaveTime(Id("slot1"), Id("quick")), 0u);
    EXPECT_TRUE(other.HasSummary(Id("slot1"), Id("quick"), HashedString()));
    EXPECT_TRUE(other.HasSummary(Id("slot1"), Id("quick"), Id("Checkpoint")));
    EXPECT_FALSE(other.HasSummary(Id("slot1"), Id("quick"), Id("Nowhere")));

    SaveRecord one;
    // Empties the manager, so that a record found by ReadRecord can only come from the file, and a
    // record left in the manager afterwards would be noticed.
    other.Clear();
    ASSERT_TRUE(other.ReadRecord(one, 42, Id("slot1"), Id("quick"), Id("Checkpoint")));
    EXPECT_EQ(one.node.FindChild(0, Id("Inventory")).GetValue(Id("Keys")), "3");
    EXPECT_FALSE(other.HasRecord(42)); // the manager is not touched
    // Slot, save and package all exist; the missing key alone makes this return false.
    EXPECT_FALSE(other.ReadRecord(one, 43, Id("slot1"), Id("quick"), HashedString()));
}

TEST_F(SaveMgrTest, DamagedFilesAreRefusedWhole)
{
    const std::string body = Body(Record("KVPs", {{"k", "v"}}, {Record("C", {})}), {"text"});
    const std::string good =
        SaveFile(1, 7, {{"NULL", 0xC0000005u, {{1, body}, {2, body}}}, {"P", 1, {{3, body}}}});
    // Proves that the uncut file loads, so the refusals below are due to the damage and not to a
    // mistake in building the file.
    ASSERT_TRUE(mgr.LoadFromBytes(Bytes(good), good.size()));

    // Every cut of the file is refused and leaves nothing loaded.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
    {
        // Fills the manager anew before each cut. A refused load must also drop what was there
        // before, leaving one empty package and the counter at its start value. A cut of 0 covers
        // input with no bytes at all.
        mgr.SetRecord(77, ValueRecord("a", "b"));
        EXPECT_FALSE(mgr.LoadFromBytes(Bytes(good), cut)) << cut;
        EXPECT_FALSE(mgr.HasRecord(1));
        EXPECT_FALSE(mgr.HasRecord(77));
        EXPECT_EQ(mgr.GetPackageCount(), 1u);
        EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000000u);
    }

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // A package without records ends with its record count, so the last four bytes of the file are
    // that count. They become 0xFFFFFFFF, some four billion records with no data behind them.
    std::string hugeRecords = SaveFile(1, 7, {{"NULL", 1, {}}});
    hugeRecords.replace(hugeRecords.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    // With no packages the file ends right after the package count, which becomes 0x7FFFFFFF.
    std::string hugePackages = SaveFile(1, 7, {});
    hugePackages.replace(hugePackages.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    // The file ends with the four size bytes and then the body, so this index hits the lowest byte
    // of the size. One more than the true length reaches a byte past the end of the file.
    std::string wrongSize = SaveFile(1, 7, {{"NULL", 1, {{1, body}}}});
    wrongSize[wrongSize.size() - body.size() - 4] += 1;
    // One less than the true length: the body now needs a byte more than its record claims to
    // have.
    std::string shortSize = SaveFile(1, 7, {{"NULL", 1, {{1, body}}}});
    shortSize[shortSize.size() - body.size() - 4] -= 1;
    // Version 1.4 stores no record size, so a size check cannot catch the fault first. The empty
    // body is 8 bytes, flag then text count, and the eighth byte from the end is the lowest of the
    // flag, which turns from 0 to 2.
    std::string badFlag = SaveFile(1, 4, {{"NULL", 1, {{1, Body("", {})}}}});
    badFlag[badFlag.size() - 8] = 2;
    std::string hugeTexts = SaveFile(1, 4, {{"NULL", 1, {{1, Body("", {})}}}});
    // The explicit length of 4 is needed because the literal starts with zero bytes, at which a
    // plain C string would end. Read low byte first it gives 0x40000000 texts.
    hugeTexts.replace(hugeTexts.size() - 4, 4, std::string("\x00\x00\x00\x40", 4));
    const Case cases[] = {
        {"record count past the end", hugeRecords},
        {"package count past the end", hugePackages},
        {"record size too large", wrongSize},
        {"record size too small", shortSize},
        {"node flag neither 0 nor 1", badFlag},
        {"text count past the end", hugeTexts},
        {"newer minor version", SaveFile(1, 8, {})},
        {"newer major version", std::string(".vsd\x02\x00\x00\x00", 8) + std::string(24, '\0')},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(mgr.LoadFromBytes(Bytes(c.bytes), c.bytes.size())) << c.what;
        // One package, not none: the working set exists even after a refused load.
        EXPECT_EQ(mgr.GetPackageCount(), 1u) << c.what;
    }
    // The magic is not checked; trailing bytes are ignored.
    std::string otherMagic = good + "tail";
    otherMagic.replace(0, 4, "XXXX");
    EXPECT_TRUE(mgr.LoadFromBytes(Bytes(otherMagic), otherMagic.size()));
}

// Covers both ends of the backup's life: a completed save leaves neither backup nor ".new" file,
// and a backup that is still there is used when the main file does not load.
TEST_F(SaveMgrTest, GoodSaveLeavesNoBackupAndDamagedSaveFallsBackToIt)
{
    mgr.SetRecord(1, Child("Gold", "10"));
    ASSERT_TRUE(mgr.Save(Id("slot2"), Id("auto")));
    mgr.SetRecord(1, Child("Gold", "20"));
    ASSERT_TRUE(mgr.Save(Id("slot2"), Id("auto")));
    EXPECT_FALSE(fs::exists(FileOf(mgr, "slot2", "auto", true)));
    EXPECT_FALSE(fs::exists(FileOf(mgr, "slot2", "auto") + ".new"));

    // A backup left by an interrupted save, and a main file cut short.
    const std::string main = FileOf(mgr, "slot2", "auto");
    // Read before the main file is overwritten below. It holds the second save, so a load through
    // the backup must give 20, not 10.
    const std::string sound = Content(main);
    Put(FileOf(mgr, "slot2", "auto", true), sound);
    Put(main, sound.substr(0, sound.size() - 3));

    VSaveMgr other;
    ASSERT_TRUE(other.Load(Id("slot2"), Id("auto")));
    EXPECT_EQ(ChildValue(other.GetRecord(1), "Gold"), "20");
    SaveRecord one;
    EXPECT_TRUE(other.ReadRecord(one, 1, Id("slot2"), Id("auto"), HashedString()));

    // Saving over the damaged file keeps the sound backup until the new file is in place.
    FullDiskSaveMgr failing;
    // Far less than the 24 bytes of the header alone, so the new file cannot be completed.
    failing.limit = 10;
    failing.SetRecord(1, Child("Gold", "30"));
    EXPECT_FALSE(failing.Save(Id("slot2"), Id("auto")));
    // If a save copied the main file over the backup without checking it, the cut file would
    // replace the only sound copy, and the failed write would then leave nothing to load.
    EXPECT_EQ(Content(FileOf(mgr, "slot2", "auto", true)), sound);

    // Without a backup a damaged file stays refused.
    fs::remove(FileOf(mgr, "slot2", "auto", true));
    EXPECT_FALSE(other.Load(Id("slot2"), Id("auto")));
    // The manager still held record 1 from the earlier load through the backup; the refused load
    // has cleared it.
    EXPECT_FALSE(other.HasRecord(1));
}

TEST_F(SaveMgrTest, DiskFullMidwayLeavesTheOldSaveLoadable)
{
    mgr.SetRecord(1, Child("Gold", "10"));
    ASSERT_TRUE(mgr.Save(Id("slot1"), Id("a")));
    const std::string old = Content(FileOf(mgr, "slot1", "a"));

    FullDiskSaveMgr failing;
    for (uint32_t key = 0; key < 50; ++key)
    {
        // Record 1 gets the value 99 here and 10 in the old file, and key 2 exists only here, so
        // the reader below can tell which of the two files it got.
        failing.SetRecord(key, Child("Gold", "99"));
    }
    // Nothing written, a cut inside the header, a cut at the old file's length and one just beyond
    // it. The last is still too small: the 49 extra records take at least 8 bytes each for key and
    // size, 392 in all.
    for (std::size_t limit : {std::size_t(0), std::size_t(5), old.size(), old.size() + 40})
    {
        failing.limit = limit;
        EXPECT_FALSE(failing.Save(Id("slot1"), Id("a"))) << limit;
        EXPECT_EQ(Content(FileOf(mgr, "slot1", "a")), old);
        EXPECT_FALSE(fs::exists(FileOf(mgr, "slot1", "a") + ".new"));
        // The old file is still whole in its place, so the backup made for
        // this save is not left behind as a second copy.
        EXPECT_FALSE(fs::exists(FileOf(mgr, "slot1", "a", true))) << limit;
        VSaveMgr reader;
        ASSERT_TRUE(reader.Load(Id("slot1"), Id("a")));
        EXPECT_EQ(ChildValue(reader.GetRecord(1), "Gold"), "10");
        EXPECT_FALSE(reader.HasRecord(2));
    }
    // Room again: the save goes through and the backup goes.
    failing.limit = 1 << 20;
    // The same manager, after four failed saves, still holds its records and can write them once
    // there is room.
    EXPECT_TRUE(failing.Save(Id("slot1"), Id("a")));
    EXPECT_FALSE(fs::exists(FileOf(mgr, "slot1", "a", true)));
    VSaveMgr reader;
    ASSERT_TRUE(reader.Load(Id("slot1"), Id("a")));
    EXPECT_TRUE(reader.HasRecord(49));
}

TEST_F(SaveMgrTest, RecordThatCannotBeStoredFailsTheSaveAndKeepsTheOldFile)
{
    mgr.SetRecord(1, Child("Gold", "10"));
    ASSERT_TRUE(mgr.Save(Id("slot1"), Id("b")));
    const std::string old = Content(FileOf(mgr, "slot1", "b"));
    // SetRecord takes the 2000-character text; the refusal comes only from Save. The temporary
    // string lives until the end of this statement, long enough for the call.
    mgr.SetRecord(2, Child("Long", std::string(2000, 'x').c_str()));
    EXPECT_FALSE(mgr.Save(Id("slot1"), Id("b")));
    EXPECT_EQ(Content(FileOf(mgr, "slot1", "b")), old);
}

TEST_F(SaveMgrTest, OutsideNamesStayBelowTheSavesFolder)
{
    // Parent steps with either kind of slash, a path from the root, a drive prefix, the home sign
    // and a name without characters. Each is tried both as save and as slot, since both become
    // folder names.
    const char* const hostile[] = {"..", "..\\..\\evil", "../evil", "\\tmp\\evil", "C:evil", "~", ""};
    for (const char* name : hostile)
    {
        SCOPED_TRACE(name);
        VString path;
        EXPECT_FALSE(mgr.GetFilePath(path, Id("slot1"), Id(name), false));
        EXPECT_FALSE(mgr.GetFilePath(path, Id(name), Id("save"), false));
        EXPECT_FALSE(mgr.Save(Id("slot1"), Id(name)));
        EXPECT_FALSE(mgr.Load(Id(name), Id("save")));
        // AddSave answers with an id instead of a bool, so a refusal shows as the none id.
        EXPECT_TRUE(mgr.AddSave(Id("slot1"), Id(name)).IsNone());
    }
    // Looks at the folders as well as the files, so a refused call may not leave even an empty
    // folder of such a name behind.
    for (const std::string& entry : Tree())
    {
        EXPECT_EQ(entry.find("evil"), std::string::npos) << entry;
    }
}

TEST_F(SaveMgrTest, SlotsAndSavesComeFromTheFolders)
{
    VArray<uint32_t> slots;
    mgr.ListSlots(slots);
    // Must stop the test on failure, because the loop below reads four entries by index.
    ASSERT_EQ(slots.count, 4u);
    // In the byte order of the names' texts, whose case is their first interning's.
    std::vector<std::string> order = testnames::InternedList({"etc", "slot1", "slot2", "slot3"});
    std::sort(order.begin(), order.end());
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(std::string(HashedString(slots[i]).GetText()), order[i]);
        // The path ends in <slot>/x/packages.vsd: the first parent_path gives the folder of save
        // "x", the second that of the slot.
        EXPECT_TRUE(
            fs::is_directory(fs::path(FileOf(mgr, order[i].c_str(), "x")).parent_path().parent_path()));
    }

    mgr.SetRecord(1, Child("a", "b"));
    ASSERT_TRUE(mgr.Save(Id("slot3"), Id("One")));
    ASSERT_TRUE(mgr.Save(Id("slot3"), Id("two")));
    // The call succeeds and returns the id, but without a packages file the folder does not count
    // as a save: GetSaveIds lists two and HasSave says no.
    EXPECT_EQ(mgr.AddSave(Id("slot3"), Id("empty")), Id("empty")); // folder only
    VArray<uint32_t> saves;
    mgr.GetSaveIds(Id("slot3"), saves);
    ASSERT_EQ(saves.count, 2u);
    EXPECT_TRUE(saves.Contains(Id("one").GetId()));
    EXPECT_TRUE(saves.Contains(Id("two").GetId()));
    EXPECT_TRUE(mgr.HasSave(Id("slot3"), Id("TWO")));
    EXPECT_FALSE(mgr.HasSave(Id("slot3"), Id("empty")));

    EXPECT_TRUE(mgr.Delete(Id("slot3"), Id("one")));
    // The second call finds nothing left to delete and says so.
    EXPECT_FALSE(mgr.Delete(Id("slot3"), Id("one")));
    EXPECT_FALSE(mgr.HasSave(Id("slot3"), Id("one")));
    EXPECT_EQ(mgr.ReadSaveTime(Id("slot3"), Id("one")), 0u);
    mgr.DeleteAll(Id("slot3"));
    // Uses the array that still holds two ids; a count of 0 shows that GetSaveIds replaces the
    // content and does not add to it.
    mgr.GetSaveIds(Id("slot3"), saves);
    EXPECT_EQ(saves.count, 0u);

    // The "NULL" slot is the temp folder; the "NULL" save is the slot folder itself.
    ASSERT_TRUE(mgr.Save(HashedString(), HashedString()));
    EXPECT_NE(FileOf(mgr, "NULL", "NULL").find("Saves/temp/packages.vsd"), std::string::npos);
    EXPECT_TRUE(fs::exists(FileOf(mgr, "NULL", "NULL")));
}

TEST_F(SaveMgrTest, OlderFileTimesAndVersionInfo)
{
    const std::string body = Body(Record("KVPs", {{"k", "v"}}), {});
    // Version 1.4 has the two numbers but no time, so the time reads as 0 while the numbers still
    // arrive. The package id given here does not reach the file, as ids are stored from 1.6 on.
    Put(FileOf(mgr, "slot1", "old"), SaveFile(1, 4, {{"", 1, {{VSaveMgr::kSummaryKey, body}}}}, 0, 3, 4));
    Put(FileOf(mgr, "slot1", "new"),
        SaveFile(1, 7, {{"NULL", 1, {{VSaveMgr::kSummaryKey, body}}}}, 777, 3, 4));
    EXPECT_EQ(mgr.ReadSaveTime(Id("slot1"), Id("old")), 0u);
    EXPECT_EQ(mgr.ReadSaveTime(Id("slot1"), Id("new")), 777u);
    // The current half of the version info comes from the manager and the saved half from the
    // file, so it must be set before HasSummary fills `info`.
    mgr.SetVersionNumbers(5, 6);
    SaveVersionInfo info;
    EXPECT_TRUE(mgr.HasSummary(Id("slot1"), Id("old"), HashedString(), &info));
    EXPECT_EQ(info.savedEngine, 3);
    EXPECT_EQ(info.currentGame, 6);
    EXPECT_FALSE(mgr.HasSummary(Id("slot1"), Id("missing"), HashedString()));
}

TEST_F(SaveMgrTest, LoadsThroughTheStreamManager)
{
    platformtest::TempFolder content;
    const std::string body = Body(Record("KVPs", {{"k", "v"}}), {});
    Put(content.Path("Saves/start.vsd"), SaveFile(1, 7, {{"NULL", 1, {{8, body}}}}));
    // The header takes 24 bytes, so 30 leaves a complete header and cuts the first package short.
    Put(content.Path("Saves/cut.vsd"), SaveFile(1, 7, {{"NULL", 1, {{8, body}}}}).substr(0, 30));
    VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(content.Path()).c_str());
    EXPECT_TRUE(mgr.LoadFromData("Saves\\start.vsd"));
    EXPECT_TRUE(mgr.HasRecord(8));
    EXPECT_FALSE(mgr.LoadFromData("Saves\\cut.vsd"));
    // Record 8 came from the load before; the cut file has to clear it, just as with a load from
    // memory.
    EXPECT_FALSE(mgr.HasRecord(8));
    EXPECT_FALSE(mgr.LoadFromData("Saves\\missing.vsd"));
    // The stream manager is shared by the whole process, so the folder source would otherwise stay
    // for later tests. The checks above are EXPECTs, which do not return early, so this line is
    // reached even when one fails.
    VStreamMgr::DestroyInstance();
}

// ---- records and keys ----

TEST(SaveMgrRecords, NextFreeKeySkipsUsedKeysAndWraps)
{
    VSaveMgr mgr;
    mgr.SetRecord(0xC0000000u, ValueRecord("a", "1"));
    mgr.SetRecord(0xC0000001u, ValueRecord("a", "1"));
    EXPECT_EQ(mgr.NextFreeKey(), 0xC0000002u);
    // The counter moves to one past the key handed out, not one past the last record: 0xC0000000
    // and 0xC0000001 are taken, 0xC0000002 is returned, 0xC0000003 comes next.
    EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000003u);

    mgr.SetCurrentKey(0xFFFFFFFEu);
    EXPECT_EQ(mgr.NextFreeKey(), 0xFFFFFFFEu);
    EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000000u);
    // Used keys at the start of the run are skipped after the wrap too.
    EXPECT_EQ(mgr.NextFreeKey(), 0xC0000002u);

    // SetCurrentKey frees the key it points at; 0xFFFFFFFF is never handed out.
    mgr.SetCurrentKey(0xC0000000u);
    EXPECT_FALSE(mgr.HasRecord(0xC0000000u));
    EXPECT_EQ(mgr.NextFreeKey(), 0xC0000000u);
    mgr.SetCurrentKey(0xFFFFFFFFu);
    EXPECT_EQ(mgr.NextFreeKey(), 0xC0000000u);
}

// When a record exists under the key, SetRecord merges only children. B is replaced where it
// stands, C stays although it is not given, and A goes to the end, which makes the order B, C, A.
// The given record's own values and texts are not taken over.
TEST(SaveMgrRecords, SetRecordMergesChildrenByName)
{
    VSaveMgr mgr;
    SaveRecord stored;
    AddChild(stored, "B", "v", "old");
    AddChild(stored, "C", "v", "c");
    mgr.SetRecord(3, stored);
    SaveRecord given = ValueRecord("ignored", "x");
    AddChild(given, "A", "v", "a");
    AddChild(given, "B", "v", "new");
    given.texts.Add(VString("ignored"));
    mgr.SetRecord(3, given);

    const SaveRecord& result = mgr.GetRecord(3);
    ASSERT_EQ(result.node.GetChildCount(), 3u);
    EXPECT_EQ(result.node.GetChild(0).GetName(), Id("B"));
    EXPECT_EQ(result.node.GetChild(0).GetValue(Id("v")), "new");
    EXPECT_EQ(result.node.GetChild(1).GetName(), Id("C"));
    EXPECT_EQ(result.node.GetChild(2).GetName(), Id("A"));
    EXPECT_FALSE(result.node.HasValue(Id("ignored")));
    EXPECT_EQ(result.texts.count, 0u);

    // Merging a record into itself changes nothing.
    mgr.SetRecord(3, mgr.GetRecord(3));
    EXPECT_EQ(mgr.GetRecord(3).node.GetChildCount(), 3u);

    // Starts as true, so that false afterwards proves the call has set it.
    bool found = true;
    EXPECT_TRUE(mgr.GetRecord(99, &found).IsEmpty());
    EXPECT_FALSE(found);
    mgr.EraseRecord(3);
    EXPECT_FALSE(mgr.HasRecord(3));
}

TEST(SaveMgrRecords, PackagesCopyRetainAndClear)
{
    // Children of the same name can only come from a file.
    const std::string body = Body(
        Record("KVPs", {},
               {Record("Keep", {{"k", "1"}}), Record("Drop", {{"k", "2"}}), Record("Keep", {{"k", "3"}})}),
        {});
    const std::string file = SaveFile(1, 7, {{"NULL", 1, {{1, body}, {2, body}, {3, body}}}});
    VSaveMgr mgr;
    ASSERT_TRUE(mgr.LoadFromBytes(Bytes(file), file.size()));
    mgr.SetCurrentKey(0xC0000042u);
    mgr.CopyPackage(HashedString(), Id("Checkpoint"));
    // Erased from the working set only after copying; the copy must still have all three records.
    mgr.EraseRecord(1);
    SavePackage copy = mgr.GetPackageCopy(Id("Checkpoint"));
    EXPECT_EQ(copy.keyCounter, 0xC0000042u);
    EXPECT_EQ(copy.records.GetCount(), 3);
    // Asking for an unknown package gives one with the start counter and, as the next check shows,
    // does not create it.
    EXPECT_EQ(mgr.GetPackageCopy(Id("Nowhere")).keyCounter, 0xC0000000u);
    EXPECT_FALSE(mgr.HasPackage(Id("Nowhere")));

    VArray<uint32_t> keep;
    keep.Add(2);
    mgr.RetainRecords(keep, Id("Checkpoint"));
    // Fetched again because `copy` is a snapshot that does not follow changes in the manager.
    copy = mgr.GetPackageCopy(Id("Checkpoint"));
    EXPECT_EQ(copy.records.GetCount(), 1);
    EXPECT_TRUE(copy.records.Contains(2));

    VArray<uint32_t> names;
    names.Add(Id("keep").GetId());
    // Acts on record 2 of the working set only. Both children named "Keep" stay, in their old
    // order, and "Drop" goes; one name in the list is enough for all children that bear it.
    mgr.RetainRecordChildren(2, names, HashedString());
    const EZNode& node = mgr.GetRecord(2).node;
    ASSERT_EQ(node.GetChildCount(), 2u);
    EXPECT_EQ(node.GetChild(0).GetValue(Id("k")), "1");
    EXPECT_EQ(node.GetChild(1).GetValue(Id("k")), "3");

    // Copying back restores the working set.
    mgr.CopyPackage(Id("Checkpoint"), HashedString());
    // The working set still had record 3; it is gone because copying replaces the whole target and
    // does not merge, and Checkpoint holds record 2 alone.
    EXPECT_FALSE(mgr.HasRecord(3));
    EXPECT_TRUE(mgr.HasRecord(2));

    // ClearRecords empties the packages but keeps them and the key counter. Clear goes further: it
    // drops the named package and sets the counter back to 0xC0000000.
    mgr.ClearRecords();
    EXPECT_EQ(mgr.GetPackageCount(), 2u);
    EXPECT_FALSE(mgr.HasRecord(2));
    EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000042u);
    mgr.Clear();
    EXPECT_EQ(mgr.GetPackageCount(), 1u);
    EXPECT_EQ(mgr.GetKeyCounter(), 0xC0000000u);
}

// Global because the hook is a plain function pointer and cannot carry state of its own. A test
// has to clear it before use.
std::vector<uint32_t> gHookKeys;
void RecordHook(uint32_t key, const SaveRecord&)
{
    gHookKeys.push_back(key);
}

TEST(SaveMgrRecords, LoadedHookSeesTheWorkingSetOfSoundFilesOnly)
{
    const std::string body = Body(Record("KVPs", {{"k", "v"}}), {});
    // Keys 4 and 2 stand in this order in the file but are reported as 2, 4. Key 9 belongs to
    // another package and is not reported.
    const std::string file = SaveFile(1, 7, {{"NULL", 1, {{4, body}, {2, body}}}, {"Other", 1, {{9, body}}}});
    VSaveMgr mgr;
    gHookKeys.clear();
    VSaveMgr::SetLoadedRecordHook(&RecordHook);
    // The missing byte belongs to the last package, behind both records of the working set. An
    // empty list thus shows that the hook waits until the whole file has proved sound.
    EXPECT_FALSE(mgr.LoadFromBytes(Bytes(file), file.size() - 1));
    EXPECT_TRUE(gHookKeys.empty());
    EXPECT_TRUE(mgr.LoadFromBytes(Bytes(file), file.size()));
    // The hook is set on the class, not on one manager, so it would go on being called for loads
    // in later tests.
    VSaveMgr::SetLoadedRecordHook(nullptr);
    EXPECT_EQ(gHookKeys, (std::vector<uint32_t>{2, 4}));
}

} // namespace
