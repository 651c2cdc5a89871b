// VSaveMgr: the game's saved state in memory, as packages of records, and the
// save files "packages.vsd" that store it.
//
// Saves live below the user folder in Saves\<slot>\<save>\packages.vsd (folder
// names in lower case; the "NULL" slot is "temp"). The package of the id
// "NULL" is the working set, the live game's records; it always exists.
//
// Saving never touches the old file until the new one is complete: the file
// is written beside it, every write is checked, and it then replaces the old
// one in one step. While a save runs the old file is also kept in backup\ (a
// second name for the same file, not a copy); the backup is removed once the
// new file is in place, or when the save fails and the old file is still it. A damaged or truncated
// file is refused as a whole (logged); loading a save then falls back to its
// backup when there is one. Slot and save names may come from data or the
// console, so they never lead outside the Saves folder.
//
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/SaveRecord.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One package: its key counter and its records by key (ascending unsigned).
struct SavePackage
{
    uint32_t keyCounter = 0xC0000000u;
    VMap<uint32_t, SaveRecord> records;
};

// Engine and game numbers of a save file and of the running program.
struct SaveVersionInfo
{
    int32_t savedEngine = 0;
    int32_t savedGame = 0;
    int32_t currentEngine = 0;
    int32_t currentGame = 0;
};

class VSaveMgr
{
public:
    static constexpr uint32_t kFirstCounterKey = 0xC0000000u;
    static constexpr uint32_t kSummaryKey = 0x80000001u;
    static constexpr uint16_t kMajorVersion = 1;
    static constexpr uint16_t kMinorVersion = 7;
    // Longest full path of a save file (longer ones are refused, never cut).
    static constexpr int32_t kMaxPathLength = 259;

    // Called for each working-set record once a load has been accepted. The
    // entity framework installs it to hand the record of a live entity whose
    // GUID equals the key to the game (OnEntityEvent).
    using LoadedRecordHook = void (*)(uint32_t key, const SaveRecord& record);

    // The manager, created on first call; null while the program exits.
    static VSaveMgr* GetInstance();
    // Teardown: deletes the manager.
    static void DestroyInstance();

    static void SetLoadedRecordHook(LoadedRecordHook hook);
    static LoadedRecordHook GetLoadedRecordHook();

    // Tests and tools make their own managers; the game uses GetInstance.
    VSaveMgr();
    VSaveMgr(const VSaveMgr&) = delete;
    VSaveMgr& operator=(const VSaveMgr&) = delete;
    virtual ~VSaveMgr();

    // Clear, then loads the save file of (slot, save). When that file is
    // damaged and a backup exists, the backup is loaded instead. False (the
    // manager cleared) when nothing sound could be read.
    virtual bool Load(HashedString slot, HashedString save, SaveVersionInfo* info = nullptr);
    // Writes the whole manager as the save file of (slot, save), keeping the
    // previous file in backup\ until the new one is in place. A backup already
    // there is kept instead. False (logged) when the save could not be
    // written; the previous file is then as it was.
    virtual bool Save(HashedString slot, HashedString save);
    // Deletes the save file (the folders stay); true when one was deleted.
    virtual bool Delete(HashedString slot, HashedString save);
    // Drops every package; the working set is made again, counter at 0xC0000000.
    virtual void Clear();
    // Removes every record of the package whose key is not listed.
    virtual void RetainRecords(const VArray<uint32_t>& keys, HashedString package);
    // Removes every child of the record's node whose name is not listed,
    // keeping the others' order.
    virtual void RetainRecordChildren(uint32_t key, const VArray<uint32_t>& names, HashedString package);
    // Frees the records of every package; packages and counters stay.
    virtual void ClearRecords();
    // Appends every slot id, sorted by the bytes of their texts.
    virtual void ListSlots(VArray<uint32_t>& out);
    // Replaces out with the slot's saves found on disk.
    virtual void GetSaveIds(HashedString slot, VArray<uint32_t>& out);
    // Lists the save and creates its folder. The save id, or the none id when
    // the name cannot be a folder below the slot.
    virtual HashedString AddSave(HashedString slot, HashedString save);
    virtual bool HasSave(HashedString slot, HashedString save);
    // The time-written field; 0 when missing, unreadable or older than 1.5.
    virtual uint32_t ReadSaveTime(HashedString slot, HashedString save);
    // Whether that save's package holds a summary record.
    virtual bool HasSummary(HashedString slot, HashedString save, HashedString package,
                            SaveVersionInfo* info = nullptr);
    // Copies one record of a save file into out without touching the manager.
    // False when the file is missing or damaged (after trying the backup) or
    // holds no such record.
    virtual bool ReadRecord(SaveRecord& out, uint32_t key, HashedString slot, HashedString save,
                            HashedString package, SaveVersionInfo* info = nullptr);
    // Like LoadFile, for a save file found through the stream manager.
    virtual bool LoadFromData(const char* contentPath, SaveVersionInfo* info = nullptr);
    virtual void DeleteAll(HashedString slot);
    // Folder paths end with "\" and are created; empty when refused.
    virtual VString GetSlotFolder(HashedString slot);
    virtual VString GetSaveFolder(HashedString slot, HashedString save, bool backup);
    // The save file's path; false (out empty) when refused or too long.
    virtual bool GetFilePath(VString& out, HashedString slot, HashedString save, bool backup);
    // Clear, then reads the whole file. False when it is missing (quietly) or
    // damaged (logged); the manager then stays cleared.
    virtual bool LoadFile(const char* path, SaveVersionInfo* info = nullptr);
    // Writes the whole manager to the path (beside it first, then replacing
    // it in one step). False when any step failed; the file is then unchanged.
    virtual bool WriteFile(const char* path);
    virtual void InitSlotIds();
    // Rebuilds the slot's list from the save folders that hold a save file.
    virtual void EnumerateSaves(HashedString slot);

    // Clear, then the file's bytes. False (cleared) when they are damaged.
    bool LoadFromBytes(const uint8_t* data, std::size_t size, SaveVersionInfo* info = nullptr);
    // Appends the whole manager in the current file format. False (out as it
    // was) when a record holds what the format cannot store.
    bool WriteToBytes(std::string& out) const;

    // The engine and game numbers written into files and compared on load.
    void SetVersionNumbers(int32_t engine, int32_t game);

    // Working set.
    bool HasRecord(uint32_t key) const;
    const SaveRecord& GetRecord(uint32_t key, bool* found = nullptr) const;
    // Merges the children of the record's node into the stored record (each
    // replaces the first child of its name, or is appended).
    void SetRecord(uint32_t key, const SaveRecord& record);
    void EraseRecord(uint32_t key);
    // The first key from the counter on that has no record; the counter then
    // stands past it. 0xFFFFFFFF is never handed out.
    uint32_t NextFreeKey();
    void SetCurrentKey(uint32_t key);
    uint32_t GetKeyCounter() const;

    // Packages.
    void CopyPackage(HashedString source, HashedString target);
    void ClearPackage(HashedString package);
    SavePackage GetPackageCopy(HashedString package) const;
    bool HasPackage(HashedString package) const;
    uint32_t GetPackageCount() const { return static_cast<uint32_t>(mPackages.GetCount()); }

protected:
    // Writes the bytes as the whole file at the engine path; false when any
    // write or the close failed.
    virtual bool WriteBytes(const char* path, const std::string& bytes);

private:
    SavePackage& WorkingSet();
    const SavePackage* FindPackage(HashedString package) const;
    SavePackage* FindPackage(HashedString package);
    SavePackage& GetOrAddPackage(HashedString package);
    bool ReadFileBytes(const char* path, std::string& out) const;

    // Package map keyed by the id taken as signed (its iteration order).
    VMap<int32_t, SavePackage> mPackages;
    VMap<uint32_t, VArray<uint32_t>> mSlots;
    int32_t mEngineNumber = 0;
    int32_t mGameNumber = 0;
};
