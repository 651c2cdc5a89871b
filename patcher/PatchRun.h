// PatchRun: one run of the patcher: the patch list, the wait for the game to
// end, the download passes, the moves into place and the start of the game.
//
// Nothing is touched before the whole list passed its checks: the game
// program is a regular file inside the install root, every file stays inside
// the local folder, is named once and is not the patcher's own program, every
// remote name can be asked for. "--help" or "-h" alone prints the usage.
// Files are moved into place only after a pass at whose end every listed file
// has arrived whole and verified; each move replaces its file in one step.
// Failed passes are retried while a file is left incomplete or timed out, at
// most kMaxPasses passes in all, with at most kMaxParallelDownloads
// downloads at once. Why a file failed is shown in its row and on standard
// error. The exit status tells the outcome (PatchExit).
// The download callbacks run on the download threads and take the console
// lock; the main thread reads what they wrote only after all have ended.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "patcher/ConsoleScreen.h"
#include "patcher/PatchDownloader.h"
#include "patcher/PatchList.h"
#include "patcher/PatcherSettings.h"
#include "platform/Mutex.h"

#include <cstdint>
#include <cstdio>
#include <string>

enum PatchExit : int32_t
{
    kPatchExitOk = 0,
    // No patch list named, or no patch server set.
    kPatchExitUsage = 2,
    // The patch list is missing, unreadable, names nothing to start, or
    // names a place outside the install folder.
    kPatchExitPatchList = 3,
    // A pass could not be completed and retries did not help.
    kPatchExitDownload = 4,
    // A downloaded file could not be moved into place.
    kPatchExitInstall = 5,
    // The game could not be started.
    kPatchExitLaunch = 6,
};

struct PatchMove
{
    VString finalName;
    VString partName;
};

class PatchRun
{
public:
    static constexpr int32_t kMaxPasses = 4;
    static constexpr int32_t kMaxParallelDownloads = 8;

    struct Options
    {
        // The install root: the patcher's own folder, links resolved.
        std::string installRoot;
        PatcherSettings settings;
        // Null: nothing can be downloaded (every started file times out).
        PatchDownloader* downloader = nullptr;
        // The patcher's own program file; a list entry naming it (by any
        // road) is refused, so a run never replaces the running patcher.
        std::string patcherProgram;
        // Folder of the per-file lock files; must be private to the user.
        std::string lockFolder;
        int32_t maxPasses = kMaxPasses;
        int32_t maxParallelDownloads = kMaxParallelDownloads;
        // While the game runs, each wait for it lasts at most this long; at
        // its end the screen says which process is awaited (so at most once
        // per step).
        int32_t gameWaitStepMilliseconds = 1000;
        // Where the reasons of failures go besides the rows; null: nowhere.
        std::FILE* reasonStream = stderr;
        // The two pauses before the game is started.
        uint32_t pauseMilliseconds = 1500;
    };

    PatchRun(ConsoleScreen& screen, const Options& options);
    ~PatchRun();
    PatchRun(const PatchRun&) = delete;
    PatchRun& operator=(const PatchRun&) = delete;

    // The whole run after start-up: argv[1] names the patch list (relative to
    // the working folder, or absolute). The working folder is the local
    // folder afterwards when the list named a valid one.
    int32_t Run(int32_t argc, const char* const* argv);

    // Download callbacks; the context is the record.
    static void OnPatchDownloadDone(const char* body, int32_t length, int32_t total, void* record);
    static void OnPatchDownloadProgress(int32_t done, int32_t total, void* record, int32_t event);
    static void OnPatchDownloadRename(VString finalName, VString partName);
    static void OnPatchDownloadTimeout(void* record);
    static void OnPatchDownloadFailure(void* record);
    // Why the download failed or did not start; before the other reports.
    static void OnPatchDownloadReason(const char* reason, void* record);

    // For callers that drive steps themselves (tests).
    PatchList& GetList() { return mList; }
    const VArray<PatchMove>& GetDeferredMoves() const { return mDeferredMoves; }
    int32_t GetOutstandingDownloads() const { return mOutstandingDownloads; }
    int32_t GetFailedDownloads() const { return mFailedDownloads; }
    int32_t GetPassCount() const { return mPassCount; }
    const std::string& GetLocalFolder() const { return mLocalFolder; }

    // Every record gets its run; then the passes until one succeeds, none
    // can help any more, or kMaxPasses ran. True when a pass succeeded and
    // every file was moved into place.
    bool DownloadAndInstall();

private:
    enum class ListState
    {
        Ok,
        Missing,
        Incomplete,
        Refused,
    };

    ListState ReadList(const char* argument);
    bool CheckProgram();
    bool CheckNames();
    // A record whose download could not even start fails with the reason.
    void FailBeforeDownload(PatchFileRecord& record, const std::string& reason);
    // Says why; the console lock is held.
    void TellReason(PatchFileRecord& record, const std::string& reason);
    // Rewrites the record's status row with the note; the console lock is held.
    void ShowNote(PatchFileRecord& record, const std::string& note);
    void WaitForGame();
    // One pass; true when it succeeded.
    bool RunPass();
    bool MoveFiles();
    int32_t Launch();
    void Pause();

    ConsoleScreen& mScreen;
    Options mOptions;
    PatchList mList;
    std::string mLocalFolder;
    // The game program, resolved; what the wait looks for and what starts.
    std::string mProgram;

    // Guards the console, the counters, the records' progress and the moves.
    platform::Mutex mConsoleMutex;
    int32_t mOutstandingDownloads = 0;
    int32_t mFailedDownloads = 0;
    VArray<PatchMove> mDeferredMoves;
    int32_t mPassCount = 0;
    bool mInstallFailed = false;
};
