// The patcher's run: list, wait, passes, moves and relaunch.
#include "patcher/PatchRun.h"

#include "foundation/FileUtils.h"
#include "foundation/VStreamMgr.h"
#include "patcher/PatchDisplay.h"
#include "patcher/PatchPaths.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/ProcessOwner.h"
#include "platform/System.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace
{
// The run whose downloads are going; the rename report carries no context.
std::atomic<PatchRun*> gActiveRun{nullptr};

std::string Quote(const VString& text)
{
    return std::string("\"") + text.GetText() + "\"";
}
} // namespace

PatchRun::PatchRun(ConsoleScreen& screen, const Options& options) : mScreen(screen), mOptions(options)
{
    // Registers this run for OnPatchDownloadRename. A run constructed later takes the place over.
    mDeferredMoves.SetMinCapacity(1);
    gActiveRun.store(this);
}

PatchRun::~PatchRun()
{
    // The exchange clears the pointer only if it still names this run, so destroying an older run
    // does not unregister a newer one.
    PatchRun* self = this;
    gActiveRun.compare_exchange_strong(self, nullptr);
}

// Reads and checks the whole list before anything is written, waits until the game has ended, then
// downloads, moves and launches. The exit code tells which stage failed.
int32_t PatchRun::Run(int32_t argc, const char* const* argv)
{
    mScreen.Clear();
    patchdisplay::PrintBanner(mScreen);
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
    {
        mScreen.Print("Usage: Quillon.exe Patches\\LocalPatchInfo.xml\n");
        return kPatchExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        mScreen.Print("Usage: Quillon.exe Patches\\LocalPatchInfo.xml\n");
        return kPatchExitOk;
    }
    const char* argument = argv[1];
    switch (ReadList(argument))
    {
        case ListState::Missing:
            mScreen.Print(std::string("Patch info file ") + Quote(argument) + " not found.\n");
            Pause();
            return kPatchExitPatchList;
        case ListState::Refused:
            return kPatchExitPatchList;
        case ListState::Incomplete:
        {
            // Nothing to fetch: the game starts as it is, when the list names it.
            if (mList.exe.IsEmpty() || mList.localpath.IsEmpty())
            {
                Pause();
                return kPatchExitPatchList;
            }
            return Launch();
        }
        case ListState::Ok:
            break;
    }
    if (mOptions.settings.host.empty())
    {
        mScreen.Print(std::string("No patch server is set: give Host in ") + kPatcherSettingsFile +
                      " or QUILLON_HOST.\n");
        return kPatchExitUsage;
    }
    // The wait comes before the downloads, so files are not replaced while a running game may hold
    // them open.
    WaitForGame();
    if (!DownloadAndInstall())
    {
        // RunPass has waited for its downloads by now, so no callback still needs the records
        // deleted here.
        mList.Clear();
        Pause();
        // MoveFiles alone sets mInstallFailed, so the install code means that moving had begun,
        // and the download code that no file was moved.
        return mInstallFailed ? kPatchExitInstall : kPatchExitDownload;
    }
    return Launch();
}

// Loads the list and decides how Run goes on. Ok promises that mLocalFolder and mProgram are set
// and that each record has its request path.
PatchRun::ListState PatchRun::ReadList(const char* argument)
{
    if (argument == nullptr || *argument == 0 || !FileExists(argument))
    {
        return ListState::Missing;
    }
    char* text = nullptr;
    int64_t size = -1;
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // The upper limit is there because Parse takes a 32-bit length; a larger file is reported as
    // missing.
    if (streams == nullptr || !streams->ReadFile(argument, &text, &size) || text == nullptr || size < 0 ||
        size > INT32_MAX)
    {
        // Frees what a failed or oversized read may have left; deleting null does nothing.
        delete[] text;
        return ListState::Missing;
    }
    mList.Parse(text, static_cast<int32_t>(size));
    delete[] text;

    // Tested before completeness, since an incomplete list can still start the game from this
    // folder. An empty local folder skips the test and ends as Incomplete.
    if (!mList.localpath.IsEmpty() &&
        !patchpaths::ResolveLocalFolder(mOptions.installRoot, mList.localpath, mLocalFolder))
    {
        mScreen.Print(std::string("Refusing the local folder ") + Quote(mList.localpath) +
                      ": it is not a folder inside " + Quote(mOptions.installRoot.c_str()) + ".\n");
        return ListState::Refused;
    }
    if (!mList.IsComplete())
    {
        return ListState::Incomplete;
    }
    // The program comes first, and a refusal there skips the file names, so the user sees one
    // cause.
    return CheckProgram() && CheckNames() ? ListState::Ok : ListState::Refused;
}

// On success mProgram holds the resolved path that WaitForGame compares with running processes and
// Launch starts.
bool PatchRun::CheckProgram()
{
    if (patchpaths::ResolveProgram(mOptions.installRoot, mLocalFolder, mList.exe, mProgram))
    {
        return true;
    }
    mScreen.Print("Refusing the game program \"" + std::string(mList.localpath.GetText()) +
                  mList.exe.GetText() + "\": it is not a regular file inside " +
                  Quote(mOptions.installRoot.c_str()) + ".\n");
    return false;
}

// Stops at the first name it refuses and prints why. The request paths are built here too, so a
// bad remote name is found before any download begins.
bool PatchRun::CheckNames()
{
    // Two records of one file would write one part file at once.
    std::map<std::string, const PatchFileRecord*> seen;
    // Without a known patcher program the key is empty, and the tests against it below must not
    // match.
    const std::string self =
        mOptions.patcherProgram.empty() ? std::string() : patchpaths::FilePathKey(mOptions.patcherProgram);
    // Returns false so that callers can print and refuse in one statement.
    const auto refuseSelf = [&](const PatchFileRecord& record)
    {
        mScreen.Print(std::string("Refusing the file name ") + Quote(record.local) +
                      ": it is the patcher's own program.\n");
        return false;
    };
    for (PatchFileRecord* record : mList.records)
    {
        std::string resolved;
        if (!patchpaths::ResolveContainedFile(mOptions.installRoot, mLocalFolder, record->local, resolved))
        {
            // A name with "." or ".." parts is refused whatever it reaches; say
            // what it reaches when that is the patcher or another entry's file.
            const std::string reached = patchpaths::LexicalFileKey(mLocalFolder, record->local);
            // Both keys can be empty, which would otherwise read as a match with the patcher.
            if (!reached.empty() && reached == self)
            {
                return refuseSelf(*record);
            }
            // Looks through the whole list, not just the names already seen, because the entry
            // naming the same file may come later.
            for (const PatchFileRecord* other : mList.records)
            {
                std::string otherPath;
                if (!reached.empty() && other != record &&
                    patchpaths::ResolveContainedFile(mOptions.installRoot, mLocalFolder, other->local, otherPath) &&
                    patchpaths::FilePathKey(otherPath) == reached)
                {
                    mScreen.Print(std::string("Refusing the file name ") + Quote(record->local) +
                                  ": the list names the same file as " + Quote(other->local) + " twice.\n");
                    return false;
                }
            }
            mScreen.Print(std::string("Refusing the file name ") + Quote(record->local) +
                          ": it leads outside the local folder.\n");
            return false;
        }
        if (!self.empty() && patchpaths::FilePathKey(resolved) == self)
        {
            return refuseSelf(*record);
        }
        // The insertion keeps the first record of a key. "Data/A.txt" and "data/a.txt" share one,
        // so the second is refused and the message names the first; equal spellings get the
        // shorter "it" wording.
        const auto [at, added] = seen.emplace(patchpaths::FilePathKey(resolved), record);
        if (!added)
        {
            mScreen.Print(std::string("Refusing the file name ") + Quote(record->local) +
                          ": the list names " +
                          (at->second->local == record->local
                               ? std::string("it")
                               : std::string("the same file as ") + Quote(at->second->local)) +
                          " twice.\n");
            return false;
        }
        std::string why;
        // With the server folder "live/" and the remote name "a b.txt", the stored path is
        // "/vost/patches/live/a%20b.txt".
        if (!patchpaths::BuildRemotePath("/vost/patches/", mList.remotepath, record->remote,
                                         record->requestPath, why))
        {
            mScreen.Print(std::string("Refusing the remote name ") + Quote(record->remote) + ": " + why +
                          ".\n");
            return false;
        }
    }
    return true;
}

// Returns once no process of the current user runs mProgram, however long that takes; there is no
// overall limit.
void PatchRun::WaitForGame()
{
    // Download targets are passed as the list's relative names, without the local folder in front,
    // so the working folder must be set before the first download.
    platform::SetWorkingFolder(mLocalFolder);
    platform::System& system = platform::System::Get();
    const platform::ProcessId self = platform::GetCurrentProcessId();
    // A step of zero or less would turn the loop into a busy one, so it falls back to one second.
    const int32_t step = mOptions.gameWaitStepMilliseconds > 0 ? mOptions.gameWaitStepMilliseconds : 1000;
    // The process last announced, or 0 when nothing was printed and there is no row to wipe.
    platform::ProcessId told = 0;
    for (;;)
    {
        // Only this install's game counts: another copy, or another program
        // of the same name, may run on; and never the patcher itself.
        platform::ProcessId game = 0;
        for (const platform::ProcessInfo& process : system.ListProcesses())
        {
            if (process.id != self && platform::IsProcessOfCurrentUser(process.id) &&
                platform::IsProcessRunningFile(process.id, mProgram))
            {
                game = process.id;
                break;
            }
        }
        if (game == 0)
        {
            if (told != 0)
            {
                mScreen.BlankRow(patchdisplay::kFirstFileRow);
                mScreen.SetCursor(0, patchdisplay::kFirstFileRow);
            }
            return;
        }
        if (system.WaitForProcessExit(game, step))
        {
            // Lists the processes again rather than returning: a second instance may be running,
            // or a new one may have started meanwhile.
            continue;
        }
        // A step ran out: say what is awaited, redrawn in place, or once per
        // process on plain output.
        if (mScreen.RedrawsInPlace() || told != game)
        {
            mScreen.BlankRow(patchdisplay::kFirstFileRow);
            mScreen.SetCursor(2, patchdisplay::kFirstFileRow);
            mScreen.Print("Waiting for " + mProgram + " (process " + std::to_string(game) + ") to end.\n");
        }
        told = game;
    }
}

// Repeats passes until one brings every file, then moves them all. Nothing is moved after a pass
// that fell short, so the installed files stay as they were.
bool PatchRun::DownloadAndInstall()
{
    for (PatchFileRecord* record : mList.records)
    {
        // The callbacks receive a record as context and find their run through this pointer; they
        // ignore a record without one.
        record->run = this;
    }
    if (!mOptions.lockFolder.empty() && !platform::MakePrivateFolder(mOptions.lockFolder))
    {
        mScreen.Print(std::string("Cannot use the lock folder ") + Quote(mOptions.lockFolder.c_str()) +
                      ".\n");
        // No pass will run, so every file is counted as not downloaded.
        mOutstandingDownloads = static_cast<int32_t>(mList.records.count);
        return false;
    }
    // The count goes up inside the loop, so mPassCount is the number of the pass under way. A
    // limit of zero gives no pass and a false result.
    for (mPassCount = 0; mPassCount < mOptions.maxPasses;)
    {
        ++mPassCount;
        const bool succeeded = RunPass();
        if (succeeded)
        {
            // A failed move ends the run without another pass, since downloading again would not
            // undo the files already moved.
            const bool moved = MoveFiles();
            mScreen.Print("\n");
            return moved;
        }
        // Files cut off or timed out can still be resumed; failed whole ones cannot.
        int32_t resumable = 0;
        for (const PatchFileRecord* record : mList.records)
        {
            resumable += record->incomplete || record->timedOut ? 1 : 0;
        }
        // With a limit of 3, a file that keeps timing out is asked for again after passes 1 and 2;
        // after pass 3 the run gives up.
        if (resumable > 0 && mPassCount < mOptions.maxPasses)
        {
            mScreen.Print("  Retrying partially downloaded files where applicable...\n");
            mScreen.Print("\n");
            continue;
        }
        mScreen.Print("  Unable to recover from errors. Terminating patcher.\n");
        mScreen.Print("\n");
        break;
    }
    return false;
}

// Asks for the files still needed, waits for them and judges the result. mOutstandingDownloads
// starts at the number of files and falls as each one ends; a file that times out stays in it.
bool PatchRun::RunPass()
{
    const int32_t count = static_cast<int32_t>(mList.records.count);
    mOutstandingDownloads = count;
    mFailedDownloads = 0;
    std::vector<PatchFileRecord*> started;
    for (PatchFileRecord* record : mList.records)
    {
        // Wanted are files of unknown size, files that timed out and files cut short. One that
        // arrived whole, or failed its checksum at full length, is not fetched again.
        const bool wanted =
            record->size < 0 || record->timedOut || (record->bytesDone != record->size && record->incomplete);
        if (!wanted)
        {
            // A file that has not arrived still counts against the pass: as
            // not downloaded when its last download never ended, else as failed.
            // Downloads started before this one may be reporting already.
            std::lock_guard<platform::Mutex> guard(mConsoleMutex);
            // A skipped file's earlier end was counted in an earlier pass, and the counter was
            // refilled above, so it is taken off again here.
            if (record->arrived || record->ended)
            {
                --mOutstandingDownloads;
            }
            if (!record->arrived && record->ended)
            {
                ++mFailedDownloads;
            }
            continue;
        }
        // What the part file holds is what a resume can build on.
        const bool resumable = record->size >= 0 || record->timedOut;
        // Cleared only after the tests above, which read the state the previous pass left, above
        // all timedOut.
        record->requested = true;
        record->ended = false;
        record->failed = false;
        record->arrived = false;
        record->timedOut = false;
        record->reason.clear();
        // A result of an earlier download must not colour this one.
        record->result = kPatchResultNone;

        std::string why;
        // The folders must exist before the download can create its ".part" file. A failure here
        // costs this file, while the loop goes on with the others.
        if (!patchpaths::MakeContainedFolders(mLocalFolder, record->local, why))
        {
            FailBeforeDownload(*record, why);
            continue;
        }
        platform::FileInfo part;
        const std::string partPath =
            platform::MapPath(mLocalFolder + "/" + record->local.GetText() + ".part");
        // A missing part file, or a folder of that name, counts as nothing held.
        const int64_t held =
            platform::GetFileInfo(partPath, part) && !part.isFolder ? static_cast<int64_t>(part.size) : 0;

        PatchDownloadSpec spec;
        char lockName[48];
        // The fixed text is 18 characters and a 32-bit number at most 11, so with the closing zero
        // 30 of the 48 bytes are used.
        std::snprintf(lockName, sizeof(lockName), "PatchDownloadMutex%d", record->index);
        spec.lockPath = mOptions.lockFolder.empty() ? std::string() : mOptions.lockFolder + "/" + lockName;
        const PatcherSettings& settings = mOptions.settings;
        spec.host = VString::FromOutside(settings.host.data(), settings.host.size());
        spec.path = record->requestPath;
        spec.referer = VString("Quillon Patcher (") + mList.remotepath + ")";
        spec.target = record->local;
        spec.checksum = record->checksum;
        spec.sha256 = record->sha256;
        // With 4096 of 10000 bytes held the request starts at 4096. With 10000 held there is
        // nothing left to ask for, so it starts at 0. The INT32_MAX limit keeps the cast below
        // from overflowing.
        spec.resume = resumable && held > 0 && held < INT32_MAX && (record->size < 0 || held < record->size);
        spec.rangeStart = spec.resume ? static_cast<int32_t>(held) : 0;
        spec.timeoutSeconds = 10.0f;
        spec.minimumRate = mOptions.settings.minimumRate;
        spec.rateWindowSeconds = mOptions.settings.rateWindowSeconds;
        spec.progressStep = 4096;
        spec.user = VString::FromOutside(settings.user.data(), settings.user.size());
        spec.password = VString::FromOutside(settings.password.data(), settings.password.size());
        if (mOptions.downloader == nullptr)
        {
            // Nothing can be fetched, so the file stays outstanding and the pass ends as timed
            // out.
            record->timedOut = true;
            continue;
        }
        // Holds this loop back until a slot is free. At least one is allowed, since a limit of
        // zero could not be met.
        mOptions.downloader->WaitUntilRunningBelow(
            mOptions.maxParallelDownloads > 0 ? mOptions.maxParallelDownloads : 1);
        if (mOptions.downloader->Start(*record, spec))
        {
            started.push_back(record);
        }
        else
        {
            // Never started, so never ended: it counts as not downloaded.
            std::lock_guard<platform::Mutex> guard(mConsoleMutex);
            record->timedOut = true;
            ShowNote(*record,
                     "Not started" + (record->reason.empty() ? std::string() : " (" + record->reason + ")"));
        }
    }
    if (mOptions.downloader != nullptr)
    {
        // From here on no download reports any more, so the code below reads records and counters
        // and prints without the mutex.
        mOptions.downloader->WaitForAll();
    }
    // A download that ended without any end report (its lock was held
    // elsewhere, say) counts as timed out, so a later pass asks again.
    for (PatchFileRecord* record : started)
    {
        // A record whose timeout was reported has its note already. Marking the others makes them
        // wanted again; they were never taken off mOutstandingDownloads.
        if (!record->ended && !record->timedOut)
        {
            record->timedOut = true;
            ShowNote(*record,
                     "Not finished" + (record->reason.empty() ? std::string() : " (" + record->reason + ")"));
        }
    }

    const int32_t summaryRow = patchdisplay::SummaryRow(count);
    mScreen.BlankRow(summaryRow);
    mScreen.SetCursor(2, summaryRow);
    bool succeeded = false;
    // Unfinished files are reported ahead of failed ones, so with two timed out and one failed the
    // message speaks of the two.
    if (mOutstandingDownloads > 0)
    {
        mScreen.Print("Timed out. " + std::to_string(mOutstandingDownloads) + " file" +
                      patchdisplay::Plural(mOutstandingDownloads) +
                      " not fully downloaded. No changes were made yet.\n\n");
    }
    else if (mFailedDownloads > 0)
    {
        mScreen.Print(std::to_string(mFailedDownloads) + " file" + patchdisplay::Plural(mFailedDownloads) +
                      " did not download correctly. No changes were made yet.\n\n");
    }
    else
    {
        // Whatever the reports said, only files that arrived whole may move.
        succeeded = true;
        // The counters say that each download ended without a failure, but arrived is set by the
        // rename report alone. Without that report there is no move queued for the file.
        for (const PatchFileRecord* record : mList.records)
        {
            succeeded = succeeded && record->arrived;
        }
        if (succeeded)
        {
            mScreen.Print("All files downloaded successfully.\n\n");
        }
        else
        {
            mFailedDownloads = 1;
            mScreen.Print("1 file did not download correctly. No changes were made yet.\n\n");
        }
    }
    mScreen.BlankRow(summaryRow + 2);
    mScreen.SetCursor(0, summaryRow + 2);
    return succeeded;
}

// Works through the moves in the order they were reported and stops at the first failure. Files
// moved before it stay in place, which is why the message calls the installed copy incomplete.
bool PatchRun::MoveFiles()
{
    for (const PatchMove& move : mDeferredMoves)
    {
        mScreen.Print(std::string("  Moving ") + move.partName.GetText() + " to " + move.finalName.GetText() +
                      ".\n");
        // The new name goes first and the existing part file second.
        if (!RenameFile(move.finalName.GetText(), move.partName.GetText()))
        {
            mScreen.Print(std::string("  Unable to move ") + move.partName.GetText() + " to " +
                          move.finalName.GetText() + ". The installed copy is incomplete.\n");
            mInstallFailed = true;
            return false;
        }
    }
    return true;
}

int32_t PatchRun::Launch()
{
    // Deletes the records only; the local folder and program name used below remain.
    mList.Clear();
    Pause();
    // Keeps the game from starting on a half-finished update, whichever way this was reached.
    if (mOutstandingDownloads != 0 || mFailedDownloads != 0 || mInstallFailed)
    {
        return mInstallFailed ? kPatchExitInstall : kPatchExitDownload;
    }
    // For the messages alone, in the list's own spelling. What gets started is the resolved path
    // in program.
    const std::string shown = "\"" + std::string(mList.localpath.GetText()) + mList.exe.GetText() + "\"";
    std::string program = mProgram;
    // mProgram is empty when the list was incomplete, since ReadList returned before CheckProgram.
    // The same check is then made here, so both ways start a program inside the root.
    if (program.empty() &&
        (mLocalFolder.empty() ||
         !patchpaths::ResolveProgram(mOptions.installRoot, mLocalFolder, mList.exe, program)))
    {
        mScreen.Print("  Unable to start " + shown + ": it is not a program inside the install folder.\n");
        return kPatchExitLaunch;
    }
    mScreen.Print("  Launching " + shown + "...\n");
    Pause();
    if (!platform::System::Get().StartProgram(program, {}))
    {
        mScreen.Print("  Unable to start " + shown + ".\n");
        return kPatchExitLaunch;
    }
    return kPatchExitOk;
}

// A setting of zero or less turns the pauses off.
void PatchRun::Pause()
{
    if (mOptions.pauseMilliseconds > 0)
    {
        platform::SleepMilliseconds(mOptions.pauseMilliseconds);
    }
}

// Takes a download off the outstanding count, whether its content was good or bad; failures are
// counted by the progress report.
void PatchRun::OnPatchDownloadDone(const char*, int32_t, int32_t, void* context)
{
    PatchFileRecord* record = static_cast<PatchFileRecord*>(context);
    if (record == nullptr || record->run == nullptr)
    {
        return;
    }
    PatchRun& run = *record->run;
    std::lock_guard<platform::Mutex> guard(run.mConsoleMutex);
    // The flag makes a repeated end report harmless: a second decrement would hide another file
    // that is still missing.
    if (!record->ended)
    {
        record->ended = true;
        --run.mOutstandingDownloads;
    }
}

void PatchRun::OnPatchDownloadTimeout(void* context)
{
    // A download that timed out never reports its end, so it stays
    // outstanding; the next pass asks for it again.
    PatchFileRecord* record = static_cast<PatchFileRecord*>(context);
    if (record == nullptr || record->run == nullptr)
    {
        return;
    }
    std::lock_guard<platform::Mutex> guard(record->run->mConsoleMutex);
    // Also tells RunPass that a note has been shown, so it does not print a second one after the
    // wait.
    record->timedOut = true;
    record->run->ShowNote(*record, "Not finished (" +
                                       (record->reason.empty() ? std::string("timed out") : record->reason) +
                                       ")");
}

void PatchRun::OnPatchDownloadReason(const char* reason, void* context)
{
    PatchFileRecord* record = static_cast<PatchFileRecord*>(context);
    if (record == nullptr || record->run == nullptr || reason == nullptr)
    {
        return;
    }
    // Taken here because TellReason does no locking of its own.
    std::lock_guard<platform::Mutex> guard(record->run->mConsoleMutex);
    record->run->TellReason(*record, reason);
}

// Keeps the reason for the notes and the finished line, and copies it to the reason stream if
// there is one. While downloads run, the caller must hold mConsoleMutex.
void PatchRun::TellReason(PatchFileRecord& record, const std::string& reason)
{
    record.reason = reason;
    if (mOptions.reasonStream != nullptr)
    {
        const std::string line = std::string("quillon: ") + record.local.GetText() + ": " + reason + "\n";
        std::fputs(line.c_str(), mOptions.reasonStream);
        // Flushed line by line, so the reasons given so far are out even if the run ends abruptly.
        std::fflush(mOptions.reasonStream);
    }
}

// Each file has two rows, progress and below it the note. Locking is left to the caller, as
// RunPass also uses this after all downloads have ended.
void PatchRun::ShowNote(PatchFileRecord& record, const std::string& note)
{
    const int32_t progressRow = patchdisplay::ProgressRow(record.index);
    if (!mScreen.RedrawsInPlace())
    {
        // Plain output has no rows to come back to: the file's line first.
        mScreen.SetCursor(2, progressRow);
        mScreen.Print(patchdisplay::FormatProgressLine(record.local.GetText(), record.fraction, record.size));
    }
    mScreen.BlankRow(progressRow + 1);
    mScreen.SetCursor(4, progressRow + 1);
    mScreen.Print(note + "\n");
}

// Does the bookkeeping that the progress and end reports would do for a started download: one file
// fewer outstanding, one more failed. Without it the pass would count the file as timed out.
void PatchRun::FailBeforeDownload(PatchFileRecord& record, const std::string& reason)
{
    std::lock_guard<platform::Mutex> guard(mConsoleMutex);
    TellReason(record, reason);
    record.ended = true;
    record.failed = true;
    record.result = kPatchResultFailed;
    --mOutstandingDownloads;
    ++mFailedDownloads;
    const uint16_t saved = mScreen.GetAttribute();
    const int32_t progressRow = patchdisplay::ProgressRow(record.index);
    mScreen.BlankRow(progressRow);
    mScreen.BlankRow(progressRow + 1);
    mScreen.SetCursor(2, progressRow);
    mScreen.Print(patchdisplay::FormatProgressLine(record.local.GetText(), record.fraction, 0));
    mScreen.SetCursor(4, progressRow + 1);
    mScreen.Print("Finished.");
    // The colour is built from the saved attribute, which is put back before the reason is
    // printed.
    mScreen.SetAttribute(patchdisplay::FailedAttribute(saved));
    mScreen.Print(" Checksum failed.");
    mScreen.SetAttribute(saved);
    mScreen.Print(" (" + reason + ")\n");
}

void PatchRun::OnPatchDownloadFailure(void* context)
{
    PatchFileRecord* record = static_cast<PatchFileRecord*>(context);
    if (record == nullptr || record->run == nullptr)
    {
        return;
    }
    std::lock_guard<platform::Mutex> guard(record->run->mConsoleMutex);
    // Changes no counter: the failed count belongs to the progress report and the outstanding
    // count to the end report.
    record->arrived = false;
}

// Marks the file as arrived and queues its move for MoveFiles; nothing is renamed yet. The report
// brings names but no context, so the run comes from gActiveRun and the record is found by its
// local name.
void PatchRun::OnPatchDownloadRename(VString finalName, VString partName)
{
    PatchRun* run = gActiveRun.load();
    if (run == nullptr)
    {
        return;
    }
    std::lock_guard<platform::Mutex> guard(run->mConsoleMutex);
    for (PatchFileRecord* record : run->mList.records)
    {
        if (record->local == finalName)
        {
            record->arrived = true;
        }
    }
    // The queue is kept from pass to pass. A file reported twice must be queued once, or its
    // second move would find the part file gone.
    for (const PatchMove& move : run->mDeferredMoves)
    {
        if (move.finalName == finalName && move.partName == partName)
        {
            return;
        }
    }
    run->mDeferredMoves.Add(PatchMove{finalName, partName});
}

// Updates the record first and draws afterwards, all under the mutex, so that lines of parallel
// downloads do not mix. Event 2 is the finish; its text depends on the result left by an earlier
// event 4, 5 or 6.
void PatchRun::OnPatchDownloadProgress(int32_t done, int32_t total, void* context, int32_t event)
{
    namespace display = patchdisplay;
    PatchFileRecord* record = static_cast<PatchFileRecord*>(context);
    if (record == nullptr || record->run == nullptr)
    {
        return;
    }
    PatchRun& run = *record->run;
    ConsoleScreen& screen = run.mScreen;
    std::lock_guard<platform::Mutex> guard(run.mConsoleMutex);
    // An unknown total keeps the last known size and avoids a division by zero. 4096 of 16384
    // bytes give a fraction of 0.25.
    if (total > 0)
    {
        record->bytesDone = done;
        record->size = total;
        record->fraction = static_cast<float>(done) / static_cast<float>(total);
    }
    // Cleared by each report, so only a finish can leave it set for the next pass.
    record->incomplete = false;
    switch (event)
    {
        case 4:
            record->result = kPatchResultFailed;
            // A repeated mismatch report counts the file once; RunPass resets the flag when it
            // asks for the file again.
            if (!record->failed)
            {
                record->failed = true;
                ++run.mFailedDownloads;
            }
            break;
        case 5:
            record->result = kPatchResultUnchanged;
            break;
        case 6:
            record->result = kPatchResultMatched;
            break;
        case 2:
            // A bad checksum on a short file means a cut-off transfer: 6000 of 10000 bytes can be
            // resumed in the next pass. At full length the content itself is wrong and the file is
            // not retried.
            if (record->result == kPatchResultFailed && record->bytesDone < record->size)
            {
                record->incomplete = true;
            }
            break;
        default:
            break;
    }
    // Plain output keeps a line per finished file, not every step.
    if (!screen.RedrawsInPlace() && event != 2)
    {
        return;
    }

    // Kept to restore the colour at the end, whichever result is drawn in between.
    const uint16_t saved = screen.GetAttribute();
    const int32_t progressRow = display::ProgressRow(record->index);
    screen.BlankRow(progressRow);
    screen.BlankRow(progressRow + 1);
    screen.SetCursor(2, progressRow);
    screen.Print(display::FormatProgressLine(record->local.GetText(), record->fraction, total));
    screen.SetCursor(4, progressRow + 1);
    switch (event)
    {
        case 0:
            screen.Print("(File size estimated)");
            break;
        case 2:
            screen.Print("Finished.");
            // RunPass resets the result before each download, so none here means that this
            // download reported no checksum outcome.
            switch (record->result)
            {
                case kPatchResultNone:
                    screen.SetAttribute(display::NoChecksumAttribute(saved));
                    screen.Print(" No checksum provided. File integrity unverified.");
                    break;
                case kPatchResultFailed:
                    screen.SetAttribute(display::FailedAttribute(saved));
                    screen.Print(" Checksum failed.");
                    // Follows the checksum text in a colour of its own, and marks a file that a
                    // later pass may complete.
                    if (record->incomplete)
                    {
                        screen.SetAttribute(display::IncompleteAttribute(saved));
                        screen.Print(" File appears incomplete.");
                    }
                    if (!record->reason.empty())
                    {
                        // Back to the normal colour, so the reason does not look like part of the
                        // verdict.
                        screen.SetAttribute(saved);
                        screen.Print(" (" + record->reason + ")");
                    }
                    break;
                case kPatchResultMatched:
                    screen.SetAttribute(display::MatchedAttribute(saved));
                    screen.Print(" Checksum matched.");
                    break;
                case kPatchResultUnchanged:
                    screen.SetAttribute(display::UnchangedAttribute(saved));
                    screen.Print(" File appears to be unchanged.");
                    break;
                default:
                    break;
            }
            break;
        case 3:
            screen.Print("Computing checksum...");
            break;
        case 4:
            // An interim text on a redrawing screen: the finish report wipes both rows and writes
            // the final verdict there.
            screen.Print("Checksum mismatch.");
            break;
        case 5:
        case 6:
            screen.Print("Okay.");
            break;
        default:
            break;
    }
    screen.Print("\n");
    // Restored while the mutex is still held, so the next report does not take a verdict's colour
    // for the normal one.
    screen.SetAttribute(saved);
}
