/*
 * Drives whole patch runs with a scripted downloader, so that name checks, retries, moves and the
 * game start can be tested without a network. A typical test writes a list under a temporary
 * install root, sets decide and served, and calls RunWith, which builds a PatchRun and keeps its
 * counts. The run hands its records to Start, and the fake answers through PatchRun's static
 * callbacks in the order laid down in Finish, while part files land on the real disk. Results are
 * read from the in-memory screen, the recorded specs, the folder tree and the null platform's
 * lists of started programs and waited-for processes.
 */
#include "patcher/PatchRun.h"

#include "engine/platform/TempFolder.h"
#include "foundation/VStreamMgr.h"
#include "patcher/PatchDisplay.h"
#include "patcher/PatchPaths.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/ProcessOwner.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace
{
// How one scripted download ends. Timeout leaves no part file, while TimeoutPartway leaves half of
// the body, which gives the next pass something to resume.
enum class Outcome
{
    Arrive,
    Mismatch,
    CutOff,
    Timeout,
    TimeoutPartway,
    // Started, but the client gives up before any end report (a lock held elsewhere).
    Silent,
    Unreachable,
    NotStarted,
};

// Reports downloads in the HTTP client's order, on the calling thread.
class FakeDownloader : public PatchDownloader
{
public:
    // Gets the record and how often its target was asked for before, counted from 0, so "call ==
    // 0" scripts a failing first try. It must be set before a download starts: calling an empty
    // std::function throws.
    std::function<Outcome(const PatchFileRecord&, int call)> decide;
    // Bodies keyed by the local name exactly as listed, backslashes included, not by the remote
    // name.
    std::map<std::string, std::string> served;
    // Specs in the order asked for, including those of requests that then refuse to start.
    std::vector<PatchDownloadSpec> specs;

    // Told before a failure, as the client's reason report.
    std::string reason;
    // Downloads wait until asked to make room or to end, as real ones run
    // beside each other; peak is the most that ran at once.
    bool deferred = false;
    std::size_t peak = 0;

    // Records the request, lets decide choose its outcome, then either reports it to the end
    // before returning or, when deferred, queues it. A refused start returns false after at most a
    // reason report, with no progress, failure or done report.
    bool Start(PatchFileRecord& record, const PatchDownloadSpec& spec) override
    {
        specs.push_back(spec);
        const std::string name = spec.target.GetText();
        const Outcome outcome = decide(record, mCalls[name]++);
        if (outcome == Outcome::NotStarted)
        {
            if (!reason.empty())
            {
                PatchRun::OnPatchDownloadReason(reason.c_str(), &record);
            }
            return false;
        }
        if (deferred)
        {
            // The outcome is fixed here, not when the download ends. The record is kept by
            // address, so it has to stay alive until a wait finishes the entry.
            mRunning.push_back({&record, spec, outcome});
            // Taken after the entry is added, so the new download counts towards the peak.
            peak = std::max(peak, mRunning.size());
            return true;
        }
        return Finish(record, spec, outcome);
    }

    // Finishes downloads, oldest first, until fewer than count remain: with eight running and a
    // count of 8, one is finished and seven stay.
    void WaitUntilRunningBelow(int32_t count) override
    {
        limits.push_back(count);
        // The emptiness test ends the loop for a count of 0, where the size comparison alone would
        // hold forever.
        while (!mRunning.empty() && mRunning.size() >= static_cast<std::size_t>(count))
        {
            FinishOldest();
        }
    }
    void WaitForAll() override
    {
        while (!mRunning.empty())
        {
            FinishOldest();
        }
    }

    std::vector<int32_t> limits;

private:
    struct Running
    {
        PatchFileRecord* record;
        PatchDownloadSpec spec;
        Outcome outcome;
    };

    // Copies the entry and takes it off the list before reporting, so a callback that looks at or
    // adds to the running downloads no longer meets it. A reference would not do, as erase shifts
    // the remaining elements into its place.
    void FinishOldest()
    {
        Running oldest = mRunning.front();
        mRunning.erase(mRunning.begin());
        Finish(*oldest.record, oldest.spec, oldest.outcome);
    }

    // Turns an outcome into part file contents and callbacks. The order of the calls is the point
    // of the fake, because the run judges a download from them: a whole or cut-off file ends with
    // the done report and event 2, a timeout with a failure report alone, and a silent one with
    // neither.
    bool Finish(PatchFileRecord& record, const PatchDownloadSpec& spec, Outcome outcome)
    {
        const std::string name = spec.target.GetText();
        // A target with no entry gets an empty body here, so its total is 0.
        const std::string& body = served[name];
        const int32_t total = static_cast<int32_t>(body.size());
        // Whether the list gave a checksum decides if event 3 is sent. The checksum's value is not
        // compared; the verdict comes from the scripted outcome.
        const bool checked = !spec.checksum.IsEmpty();
        const std::string part = name + ".part";
        auto progress = [&](int32_t done, int32_t all, int32_t event)
        { PatchRun::OnPatchDownloadProgress(done, all, &record, event); };
        // The done report goes out before event 2, and both follow any failure report.
        auto finish = [&](int32_t done, int32_t all)
        {
            PatchRun::OnPatchDownloadDone(nullptr, 0, all, &record);
            progress(done, all, 2);
        };
        switch (outcome)
        {
            case Outcome::NotStarted:
                return false;
            case Outcome::Arrive:
            case Outcome::Mismatch:
                // The bytes are on disk before the first report, so the part file is already in
                // place whenever the run reacts to one.
                Write(part, body, spec);
                progress(total, total, 1);
                if (checked)
                {
                    progress(total, total, 3);
                    // Event 6 goes with a checked file that arrived, event 4 with one that did not
                    // match.
                    progress(total, total, outcome == Outcome::Arrive ? 6 : 4);
                }
                else if (outcome == Outcome::Mismatch)
                {
                    // Without a checksum a bad file still has to send event 4, while a good one
                    // sends no verdict and is shown as unverified.
                    progress(total, total, 4);
                }
                if (outcome == Outcome::Arrive)
                {
                    // Only reports the wish to rename; the fake moves nothing. The part file stays
                    // until the run carries out its deferred moves.
                    PatchRun::OnPatchDownloadRename(spec.target, VString(part.c_str()));
                }
                else
                {
                    PatchRun::OnPatchDownloadFailure(&record);
                }
                finish(total, total);
                return true;
            case Outcome::CutOff:
                // Half is rounded down: the 21 bytes served for Data\b.bin leave a part file of
                // 10, the offset a later resume must ask for.
                Write(part, body.substr(0, body.size() / 2), spec);
                progress(total / 2, total, 1);
                if (checked)
                {
                    progress(total / 2, total, 3);
                }
                // Sent with or without a checksum. The done count being below the total is what
                // sets a cut-off apart from a whole file with wrong contents.
                progress(total / 2, total, 4);
                PatchRun::OnPatchDownloadFailure(&record);
                finish(total / 2, total);
                return true;
            // Start still returns true, so the run cannot learn of the failure from the return
            // value or from a failure report; it has to notice that no end was reported.
            case Outcome::Silent:
                if (!reason.empty())
                {
                    PatchRun::OnPatchDownloadReason(reason.c_str(), &record);
                }
                return true;
            case Outcome::TimeoutPartway:
                Write(part, body.substr(0, body.size() / 2), spec);
                [[fallthrough]];
            // Finish's done report and event 2 are left out on purpose, which is why the row reads
            // "Not finished" instead of "Finished".
            case Outcome::Timeout:
                progress(total / 2, total, 1);
                if (!reason.empty())
                {
                    PatchRun::OnPatchDownloadReason(reason.c_str(), &record);
                }
                PatchRun::OnPatchDownloadTimeout(&record);
                PatchRun::OnPatchDownloadFailure(&record);
                return true;
            // All counts are 0, so this is neither a partial file nor one of known length. The
            // reason goes out ahead of event 4, so it is known when the verdict is reported.
            case Outcome::Unreachable:
                if (checked)
                {
                    progress(0, 0, 3);
                }
                if (!reason.empty())
                {
                    PatchRun::OnPatchDownloadReason(reason.c_str(), &record);
                }
                progress(0, 0, 4);
                PatchRun::OnPatchDownloadFailure(&record);
                finish(0, 0);
                return true;
        }
        // Reached only by a value outside the enumeration, as each case above returns.
        return false;
    }

    // The part file as the client leaves it: appended to when resuming.
    static void Write(const std::string& part, const std::string& bytes, const PatchDownloadSpec& spec)
    {
        // The name is relative and may hold backslashes, so it is mapped for the platform and
        // lands in whatever working folder the run has set. A fresh download truncates, so stale
        // bytes of an earlier part file do not survive.
        std::ofstream out(platform::MapPath(part), spec.resume ? std::ios::binary | std::ios::app
                                                               : std::ios::binary | std::ios::trunc);
        // A resumed write skips what is already there: with rangeStart 10 and 21 bytes, the last
        // 11 are appended. A repeated cut-off at the same place appends nothing. An offset beyond
        // the end of the bytes makes substr throw.
        out << bytes.substr(spec.resume ? static_cast<std::size_t>(spec.rangeStart) : 0);
    }

    // Counts starts per target over the fake's whole life, so the count carries on from pass to
    // pass.
    std::map<std::string, int> mCalls;
    std::vector<Running> mRunning;
};

// A file that cannot be opened reads as an empty string, so comparing with expected contents also
// catches a missing file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets up an install with a game program and two old files, a fake server holding their new
// contents, and a screen kept in memory. One fixture object serves one test, so lists, specs and
// counts start afresh each time.
class PatchRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null backend has to be chosen before its system is used; it notes program starts and
        // waits for the tests to read back.
        platform::SetBackendKind(platform::BackendKind::Null);
        platform::NullSystem::GetNull()->Reset();
        // Kept because a run works from the install's local folder, and the working folder belongs
        // to the whole process.
        mStartFolder = platform::GetWorkingFolder();
        // The stream manager is shared by all tests in the process, so the source is added only
        // when there is none yet.
        if (VStreamMgr::GetInstance()->GetSourceCount() == 0)
        {
            VStreamMgr::GetInstance()->AddFolderSource("");
        }
        fs::create_directories(mFolder.Path("game/Data"));
        // Canonical, because expected messages and started paths are built from it and compared as
        // text.
        mRoot = patchpaths::CanonicalFolder(mFolder.Path());
        mLocal = mRoot + "/game";
        std::ofstream(mLocal + "/Tolvent") << "game";
        std::ofstream(mLocal + "/a.txt") << "old a";
        std::ofstream(mLocal + "/Data/b.bin") << "old b";
        mOptions.installRoot = mRoot;
        // No connection is opened, as the fake takes the requests; the text only has to be
        // non-empty and reach the spec unchanged.
        mOptions.settings.host = "127.0.0.1:1";
        mOptions.downloader = &mDownloader;
        // Keeps the tests from sitting through the run's pauses.
        mOptions.pauseMilliseconds = 0;
        mDownloader.served["a.txt"] = "new a!";
        mDownloader.served["Data\\b.bin"] = "new b content, longer";
    }

    // Done before the members are destroyed, so the process has left the temporary folder by the
    // time that is cleaned up.
    void TearDown() override { platform::SetWorkingFolder(mStartFolder); }

    // Writes a header that closes itself, followed by the records as its siblings; records nested
    // inside the header are not picked up. Each call replaces the former list. The temporary
    // stream closes at the end of its statement, so the file is complete on return.
    std::string WriteList(const std::string& records)
    {
        const std::string path = mRoot + "/list.xml";
        std::ofstream(path) << "<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"game/\"/>\n"
                            << records;
        return path;
    }

    // XORs the bytes as little-endian 32-bit words, the last one padded with zeros. "new a!" gives
    // 2077656e ^ 00002161 = 2077440f. An empty input gives 00000000.
    static std::string Checksum(const std::string& bytes)
    {
        uint32_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            // The cast to unsigned char keeps bytes above 0x7f from being sign-extended into the
            // higher bytes.
            value ^= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
        }
        char text[16];
        std::snprintf(text, sizeof(text), "%08x", value);
        return text;
    }

    // Runs one list from start to end with a new PatchRun. The pass and move counts are copied out
    // because the run is gone when this returns, while the screen keeps its rows until a test
    // clears it.
    int32_t RunWith(const std::string& listPath)
    {
        PatchRun run(mScreen, mOptions);
        const char* argv[] = {"quillon", listPath.c_str()};
        const int32_t status = run.Run(2, argv);
        mPasses = run.GetPassCount();
        mMoves = run.GetDeferredMoves().count;
        return status;
    }

    // Paths of the programs the null system was asked to start, in its order; nothing is really
    // launched.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> out;
        for (const auto& record : platform::NullSystem::GetNull()->GetStartedPrograms())
        {
            out.push_back(record.path);
        }
        return out;
    }

    // The central promise on failure: until the whole list has arrived, the installed files keep
    // their old contents.
    void ExpectInstalledUnchanged()
    {
        EXPECT_EQ("old a", ReadFile(mLocal + "/a.txt"));
        EXPECT_EQ("old b", ReadFile(mLocal + "/Data/b.bin"));
    }

    platformtest::TempFolder mFolder;
    std::string mStartFolder;
    std::string mRoot;
    std::string mLocal;
    FakeDownloader mDownloader;
    PatchRun::Options mOptions;
    ConsoleScreen mScreen{ConsoleScreen::Mode::Memory, 100};
    int32_t mPasses = 0;
    uint32_t mMoves = 0;
};

TEST_F(PatchRunTest, NoArgumentPrintsUsageOnly)
{
    PatchRun run(mScreen, mOptions);
    const char* argv[] = {"quillon"};
    EXPECT_EQ(kPatchExitUsage, run.Run(1, argv));
    EXPECT_EQ("  /  Quillon Patcher v1.2  \\", mScreen.GetRowText(3));
    EXPECT_EQ("Usage: Quillon.exe Patches\\LocalPatchInfo.xml", mScreen.GetRowText(8));
    EXPECT_TRUE(Started().empty());
}

TEST_F(PatchRunTest, HelpPrintsTheUsageWithStatusZero)
{
    // Asking for help shows the same text as a missing argument but counts as success. The screen
    // outlives each run, so it is cleared to bring the text back to row 8.
    for (const char* ask : {"--help", "-h"})
    {
        mScreen.Clear();
        PatchRun run(mScreen, mOptions);
        const char* argv[] = {"quillon", ask};
        EXPECT_EQ(kPatchExitOk, run.Run(2, argv)) << ask;
        EXPECT_EQ("Usage: Quillon.exe Patches\\LocalPatchInfo.xml", mScreen.GetRowText(8)) << ask;
    }
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_TRUE(Started().empty());
}

// The list is looked for before anything else happens, so neither a download nor the game is
// started.
TEST_F(PatchRunTest, MissingListIsReported)
{
    EXPECT_EQ(kPatchExitPatchList, RunWith(mRoot + "/nope.xml"));
    EXPECT_EQ("Patch info file \"" + mRoot + "/nope.xml\" not found.", mScreen.GetRowText(8));
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(mDownloader.specs.empty());
}

TEST_F(PatchRunTest, NestedRecordsStartTheGameWithoutPatching)
{
    const std::string path = mRoot + "/list.xml";
    std::ofstream(path) << "<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"game/\">"
                           "<patchfile local=\"a.txt\" remote=\"a.txt\"/></patchinfo>";
    // Records inside the header are not seen, which leaves an empty list: nothing to patch counts
    // as success and the game still starts.
    EXPECT_EQ(kPatchExitOk, RunWith(path));
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_EQ(std::vector<std::string>{mLocal + "/Tolvent"}, Started());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, WholePassMovesEveryFileAndStartsTheGame)
{
    // The name differs from the program's only in letter case, but it is the program path given
    // next that ties process 42 to this install. Process 41 has no such path.
    platform::NullSystem::GetNull()->SetProcesses({{41, "bash"}, {42, "TOLVENT"}});
    platform::NullSystem::GetNull()->SetProcessProgram(42, mLocal + "/Tolvent");
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    const std::string list =
        WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"" + Checksum("new a!") +
                  "\"/>\n"
                  "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\"/>\n");
    EXPECT_EQ(kPatchExitOk, RunWith(list));

    EXPECT_EQ(std::vector<platform::ProcessId>{42}, platform::NullSystem::GetNull()->GetWaitedProcesses());
    EXPECT_EQ("new a!", ReadFile(mLocal + "/a.txt"));
    EXPECT_EQ("new b content, longer", ReadFile(mLocal + "/Data/b.bin"));
    // The part file is gone because it was renamed, not copied.
    EXPECT_FALSE(fs::exists(mLocal + "/a.txt.part"));
    EXPECT_EQ(std::vector<std::string>{mLocal + "/Tolvent"}, Started());

    ASSERT_EQ(2u, mDownloader.specs.size());
    const PatchDownloadSpec& first = mDownloader.specs[0];
    // The fixed server prefix, the list's remotepath and the record's remote name, joined.
    EXPECT_STREQ("/vost/patches/v2/a.txt", first.path.GetText());
    EXPECT_STREQ("Quillon Patcher (v2/)", first.referer.GetText());
    EXPECT_STREQ("127.0.0.1:1", first.host.GetText());
    EXPECT_FALSE(first.resume);
    EXPECT_EQ(4096, first.progressStep);
    EXPECT_FLOAT_EQ(10.0f, first.timeoutSeconds);

    // Each file owns two rows from row 8 on, one for progress and one for its result: 8 and 9
    // here, 10 and 11 for the second file. The summary and the moves follow below.
    EXPECT_EQ("  Downloading a.txt (100.00% of 6 bytes done)", mScreen.GetRowText(8));
    EXPECT_EQ("    Finished. Checksum matched.", mScreen.GetRowText(9));
    // Column 14 holds the first letter of the verdict, after four spaces, "Finished." and one more
    // space.
    EXPECT_EQ(patchdisplay::MatchedAttribute(ConsoleScreen::kDefaultAttribute),
              mScreen.GetAttributeAt(14, 9));
    EXPECT_EQ("    Finished. No checksum provided. File integrity unverified.", mScreen.GetRowText(11));
    EXPECT_EQ(patchdisplay::NoChecksumAttribute(ConsoleScreen::kDefaultAttribute),
              mScreen.GetAttributeAt(14, 11));
    // The colour of a verdict must not leak into text printed later.
    EXPECT_EQ(ConsoleScreen::kDefaultAttribute, mScreen.GetAttribute());
    EXPECT_EQ("  All files downloaded successfully.", mScreen.GetRowText(13));
    EXPECT_EQ("  Moving a.txt.part to a.txt.", mScreen.GetRowText(15));
    EXPECT_EQ("  Moving Data\\b.bin.part to Data\\b.bin.", mScreen.GetRowText(16));
    EXPECT_EQ("  Launching \"game/Tolvent\"...", mScreen.GetRowText(18));
}

TEST_F(PatchRunTest, TimedOutFileIsNeverMovedWhenTheRetryCompletesTheOthers)
{
    mDownloader.decide = [](const PatchFileRecord& record, int call)
    {
        if (record.local == "a.txt")
        {
            return Outcome::Timeout;
        }
        return call == 0 ? Outcome::CutOff : Outcome::Arrive;
    };
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n"
                                       "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\" checksum=\"" +
                                       Checksum("new b content, longer") + "\"/>\n");
    EXPECT_EQ(kPatchExitDownload, RunWith(list));

    // The timed-out file is asked for again in every pass; the cut-off one
    // resumes once and then arrives.
    ASSERT_EQ(6u, mDownloader.specs.size());
    // The requests run a, b, a, b, a, a: b.bin arrives in the second pass and drops out, while
    // a.txt is asked for in all four.
    EXPECT_STREQ("a.txt", mDownloader.specs[2].target.GetText());
    EXPECT_TRUE(mDownloader.specs[3].resume);
    // The cut-off left 21 / 2 = 10 bytes in the part file.
    EXPECT_EQ(10, mDownloader.specs[3].rangeStart);
    EXPECT_EQ(PatchRun::kMaxPasses, mPasses);
    EXPECT_EQ("  Timed out. 1 file not fully downloaded. No changes were made yet.", mScreen.GetRowText(13));
    EXPECT_EQ("  Unable to recover from errors. Terminating patcher.", mScreen.GetRowText(15));
    // Data\b.bin did arrive in full, yet it is not installed either: one file short holds back all
    // moves.
    ExpectInstalledUnchanged();
    EXPECT_TRUE(Started().empty());
}

TEST_F(PatchRunTest, CutOffFileResumesAndTheRetryPassInstalls)
{
    // The condition groups as (a.txt or a later call) ? Arrive : CutOff, so only the first try of
    // b.bin fails.
    mDownloader.decide = [](const PatchFileRecord& record, int call)
    { return record.local == "a.txt" || call > 0 ? Outcome::Arrive : Outcome::CutOff; };
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n"
                                       "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\" checksum=\"" +
                                       Checksum("new b content, longer") + "\"/>\n");
    EXPECT_EQ(kPatchExitOk, RunWith(list));
    EXPECT_EQ(2, mPasses);
    EXPECT_EQ("new a!", ReadFile(mLocal + "/a.txt"));
    EXPECT_EQ("new b content, longer", ReadFile(mLocal + "/Data/b.bin"));
    // The move of a.txt was reported in the first pass and has to survive into the second, where
    // b.bin adds the other.
    EXPECT_EQ(2u, mMoves);
    EXPECT_EQ(1u, Started().size());
}

TEST_F(PatchRunTest, RetriesAreBounded)
{
    // b.bin is cut off on each try, so only the pass limit ends the run.
    mDownloader.decide = [](const PatchFileRecord& record, int)
    { return record.local == "a.txt" ? Outcome::Arrive : Outcome::CutOff; };
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n"
                                       "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\"/>\n");
    EXPECT_EQ(kPatchExitDownload, RunWith(list));
    EXPECT_EQ(PatchRun::kMaxPasses, mPasses);
    EXPECT_EQ("  1 file did not download correctly. No changes were made yet.", mScreen.GetRowText(13));
    // Still row 11 after several passes, so a file keeps its rows when it is tried again.
    EXPECT_EQ("    Finished. Checksum failed. File appears incomplete.", mScreen.GetRowText(11));
    // Column 36 is the start of "appears", inside the part of the row that tells of the incomplete
    // file.
    EXPECT_EQ(patchdisplay::IncompleteAttribute(ConsoleScreen::kDefaultAttribute),
              mScreen.GetAttributeAt(36, 11));
    EXPECT_EQ("  Unable to recover from errors. Terminating patcher.", mScreen.GetRowText(15));
    ExpectInstalledUnchanged();
    EXPECT_TRUE(Started().empty());
}

TEST_F(PatchRunTest, UnreachableServerFailsEveryFile)
{
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Unreachable; };
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"00000000\"/>\n"
                                       "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\"/>\n");
    EXPECT_EQ(kPatchExitDownload, RunWith(list));
    // Nothing of the files arrived and no length is known, so there is nothing to resume and the
    // run gives up after one pass.
    EXPECT_EQ(1, mPasses);
    // A total of 0 must show as zero percent, not lead to a division by it.
    EXPECT_EQ("  Downloading a.txt (00.00% of 0 bytes done)", mScreen.GetRowText(8));
    EXPECT_EQ("    Finished. Checksum failed.", mScreen.GetRowText(9));
    EXPECT_EQ("  2 files did not download correctly. No changes were made yet.", mScreen.GetRowText(13));
    ExpectInstalledUnchanged();
    EXPECT_TRUE(Started().empty());
}

TEST_F(PatchRunTest, WholeFileWithWrongChecksumIsNotRetried)
{
    // a.txt arrives at full length with the wrong contents. The fake takes this from the outcome,
    // not from the checksum in the list.
    mDownloader.decide = [](const PatchFileRecord& record, int)
    { return record.local == "a.txt" ? Outcome::Mismatch : Outcome::Arrive; };
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"0badf00d\"/>\n"
                                       "<patchfile local=\"Data\\b.bin\" remote=\"b.bin\"/>\n");
    EXPECT_EQ(kPatchExitDownload, RunWith(list));
    // All bytes are there, so resuming could add nothing; compare the cut-off file, which is
    // retried.
    EXPECT_EQ(1, mPasses);
    EXPECT_EQ("    Finished. Checksum failed.", mScreen.GetRowText(9));
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, FailedMoveEndsTheRunWithoutStartingTheGame)
{
    // A folder that is not empty stands at the target name, so renaming a file onto it fails
    // although the download went well.
    fs::create_directories(mLocal + "/blocked/inside");
    mDownloader.served["blocked"] = "x";
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    const std::string list = WriteList("<patchfile local=\"blocked\" remote=\"blocked\"/>\n");
    // A failed move has a status of its own, because from here on installed files may already have
    // been replaced.
    EXPECT_EQ(kPatchExitInstall, RunWith(list));
    EXPECT_EQ("  Unable to move blocked.part to blocked. The installed copy is incomplete.",
              mScreen.GetRowText(14));
    EXPECT_TRUE(Started().empty());
}

TEST_F(PatchRunTest, RequestThatNeverStartsCountsAsNotDownloaded)
{
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::NotStarted; };
    EXPECT_EQ(kPatchExitDownload, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n")));
    // With no report at all the file is counted among the timed-out ones. One file takes two rows
    // fewer than two, which puts the summary in row 11.
    EXPECT_EQ("  Timed out. 1 file not fully downloaded. No changes were made yet.", mScreen.GetRowText(11));
}

TEST_F(PatchRunTest, HostileNamesStopTheRunBeforeAnyDownload)
{
    // In the first list a good record comes before the bad one, and the good one must not be
    // fetched either. No outcome is scripted here, so a download that did start would throw
    // instead of passing unnoticed.
    for (const char* records :
         {"<patchfile local=\"a.txt\" remote=\"a\"/><patchfile local=\"../../x\" remote=\"x\"/>",
          "<patchfile local=\"/etc/passwd\" remote=\"x\"/>"})
    {
        EXPECT_EQ(kPatchExitPatchList, RunWith(WriteList(records))) << records;
    }
    const std::string path = mRoot + "/outside.xml";
    // Here the folder itself is at fault: counted from the install root, "../" leaves it, though
    // the file name is harmless.
    std::ofstream(path) << "<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"../\"/>"
                           "<patchfile local=\"a.txt\" remote=\"a\"/>";
    EXPECT_EQ(kPatchExitPatchList, RunWith(path));
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_TRUE(Started().empty());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, MissingServerIsAUsageError)
{
    // Without a host there is nowhere to ask, so even a valid list ends as a usage error.
    mOptions.settings.host.clear();
    EXPECT_EQ(kPatchExitUsage, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n")));
    EXPECT_TRUE(mDownloader.specs.empty());
}

TEST_F(PatchRunTest, SameMoveReportedTwiceIsKeptOnce)
{
    PatchRun run(mScreen, mOptions);
    // This callback carries no record, yet the moves must reach the run built just above, so a
    // live PatchRun is needed before it is called.
    PatchRun::OnPatchDownloadRename("a.txt", "a.txt.part");
    PatchRun::OnPatchDownloadRename("a.txt", "a.txt.part");
    // Differs from the others only in the letter case of the part name and counts as a second
    // move: the pairs are compared exactly.
    PatchRun::OnPatchDownloadRename("a.txt", "A.txt.part");
    EXPECT_EQ(2u, run.GetDeferredMoves().count);
}

TEST_F(PatchRunTest, ProgressWithoutLengthShowsAnEstimate)
{
    PatchRun run(mScreen, mOptions);
    PatchFileRecord record;
    record.local = "big.vpk";
    // The index picks the rows: 8 + 2 * 1 gives row 10 for progress and row 11 for the result.
    record.index = 1;
    record.run = &run;
    // A total of -1 means that no length is known yet; it is shown as it is and kept in the
    // record.
    PatchRun::OnPatchDownloadProgress(8192, -1, &record, 0);
    EXPECT_EQ("  Downloading big.vpk (00.00% of -1 bytes done)", mScreen.GetRowText(10));
    EXPECT_EQ("    (File size estimated)", mScreen.GetRowText(11));
    EXPECT_EQ(-1, record.size);
    PatchRun::OnPatchDownloadProgress(1536, 2048, &record, 1);
    // 1536 of 2048 bytes are 75 percent, and 2048 bytes are written as 2.00 KB.
    EXPECT_EQ("  Downloading big.vpk (75.00% of 2.00 KB done)", mScreen.GetRowText(10));
    // Once a real length is known, the note about the estimate has to be wiped from the row.
    EXPECT_EQ("", mScreen.GetRowText(11));
    EXPECT_EQ(2048, record.size);
    EXPECT_EQ(1536, record.bytesDone);
    PatchRun::OnPatchDownloadProgress(2048, 2048, &record, 5);
    PatchRun::OnPatchDownloadProgress(2048, 2048, &record, 2);
    EXPECT_EQ("    Finished. File appears to be unchanged.", mScreen.GetRowText(11));
}

TEST_F(PatchRunTest, OneFileListedTwiceIsRefusedBeforeAnyDownload)
{
    // The link stays inside the local folder, so being a second name for a.txt is the only reason
    // to refuse it.
    fs::create_symlink(mLocal + "/a.txt", mLocal + "/link.txt");
    // Pairs that mean one file: equal names, another letter case, other separators with a "."
    // segment, a file that does not exist yet, and a link. Two downloads of one file would share a
    // single part file.
    const struct
    {
        const char* first;
        const char* second;
    } cases[] = {
        {"a.txt", "a.txt"},     {"a.txt", "A.TXT"},    {"Data\\b.bin", "data/./B.bin"},
        {"new.txt", "NEW.txt"}, {"a.txt", "link.txt"},
    };
    for (const auto& c : cases)
    {
        mScreen.Clear();
        const std::string list =
            WriteList(std::string("<patchfile local=\"") + c.first + "\" remote=\"a.txt\"/>" +
                      "<patchfile local=\"" + c.second + "\" remote=\"a.txt\"/>");
        EXPECT_EQ(kPatchExitPatchList, RunWith(list)) << c.second;
        // The message has to quote the later entry, the one that repeats an earlier name.
        EXPECT_NE(std::string::npos, mScreen.GetRowText(8).find(std::string("\"") + c.second + "\""))
            << mScreen.GetRowText(8);
    }
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_TRUE(Started().empty());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, DuplicateThroughDotDotIsNamedAsTheDuplication)
{
    // The folder has to exist so that "q/.." can be followed back to the local folder.
    fs::create_directories(mLocal + "/q");
    const struct
    {
        const char* first;
        const char* second;
        const char* refused;
        const char* other;
    } cases[] = {
        {"DUP.bin", "q\\..\\DUP.bin", "q\\..\\DUP.bin", "DUP.bin"},
        {"q\\..\\DUP.bin", "DUP.bin", "q\\..\\DUP.bin", "DUP.bin"},
        {"Data\\b.bin", "q/../data/B.BIN", "q/../data/B.BIN", "Data\\b.bin"},
    };
    for (const auto& c : cases)
    {
        mScreen.Clear();
        const std::string list =
            WriteList(std::string("<patchfile local=\"") + c.first + "\" remote=\"a.txt\"/>" +
                      "<patchfile local=\"" + c.second + "\" remote=\"a.txt\"/>");
        EXPECT_EQ(kPatchExitPatchList, RunWith(list)) << c.second;
        // The entry written with ".." is the one refused whichever comes first; in the second case
        // it is listed ahead of its plain twin.
        EXPECT_EQ(std::string("Refusing the file name \"") + c.refused + "\": the list names the same file as \"" +
                      c.other + "\" twice.",
                  mScreen.GetRowText(8));
    }
    // A ".." that lands on no other entry is refused as before.
    mScreen.Clear();
    EXPECT_EQ(kPatchExitPatchList,
              RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a\"/><patchfile local=\"q\\..\\c.txt\" "
                                "remote=\"a\"/>")));
    // No other entry means c.txt, so the ".." itself is the reason given here.
    EXPECT_NE(std::string::npos, mScreen.GetRowText(8).find("leads outside the local folder")) << mScreen.GetRowText(8);
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_TRUE(Started().empty());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, EntryNamingThePatcherItselfIsRefusedBeforeAnything)
{
    std::ofstream(mLocal + "/quillon") << "the patcher";
    // A second way to the patcher's file through a link inside the local folder, where the name
    // alone gives no hint.
    fs::create_symlink(mLocal + "/quillon", mLocal + "/Data/alias");
    mOptions.patcherProgram = mLocal + "/quillon";
    // The download is set up to succeed, so a missed refusal would show as a replaced program and
    // not as some other failure.
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    mDownloader.served["quillon"] = "replaced";
    for (const char* local : {"quillon", "./quillon", "QUILLON", "Data\\alias", "Data/../quillon"})
    {
        mScreen.Clear();
        const std::string list = WriteList(std::string("<patchfile local=\"a.txt\" remote=\"a.txt\"/>") +
                                           "<patchfile local=\"" + local + "\" remote=\"quillon\"/>");
        EXPECT_EQ(kPatchExitPatchList, RunWith(list)) << local;
        EXPECT_EQ(std::string("Refusing the file name \"") + local + "\": it is the patcher's own program.",
                  mScreen.GetRowText(8))
            << local;
    }
    // Given through a link to it, the patcher's file is still known.
    fs::create_symlink(mLocal + "/quillon", mFolder.Path("launcher"));
    // The patcher may itself be started through a link, so its own path has to be followed before
    // it is compared with the entries.
    mOptions.patcherProgram = mFolder.Path("launcher");
    EXPECT_EQ(kPatchExitPatchList, RunWith(WriteList("<patchfile local=\"quillon\" remote=\"quillon\"/>")));
    EXPECT_EQ("the patcher", ReadFile(mLocal + "/quillon"));
    EXPECT_FALSE(fs::exists(mLocal + "/quillon.part"));
    EXPECT_TRUE(mDownloader.specs.empty());
    EXPECT_TRUE(Started().empty());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, GameProgramIsCheckedBeforeAnyFileIsTouched)
{
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    platformtest::TempFolder outside;
    std::ofstream(outside.Path("elsewhere")) << "not ours";
    fs::create_symlink(outside.Path("elsewhere"), mLocal + "/Away");
    // A name with no file, a folder, and a link to a file outside: none can be started as this
    // install's game.
    for (const char* exe : {"Missing", "Data", "Away"})
    {
        const std::string path = mRoot + "/list.xml";
        std::ofstream(path) << "<patchinfo exe=\"" << exe << "\" remotepath=\"v2/\" localpath=\"game/\"/>"
                            << "<patchfile local=\"a.txt\" remote=\"a.txt\"/>"
                            << "<patchfile local=\"Fresh\\c.txt\" remote=\"c.txt\"/>";
        EXPECT_EQ(kPatchExitPatchList, RunWith(path)) << exe;
    }
    EXPECT_TRUE(mDownloader.specs.empty());
    // The folder for Fresh\c.txt would be made ahead of its download, so its absence shows that
    // the program is checked earlier still.
    EXPECT_FALSE(fs::exists(mLocal + "/Fresh"));
    EXPECT_TRUE(Started().empty());
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, WaitsOnlyForThisInstallsGameAndNeverForItself)
{
    platform::NullSystem& null = *platform::NullSystem::GetNull();
    // Waiting for its own process would never end, so the patcher has to leave itself out even
    // when its program path matches.
    const platform::ProcessId self = platform::GetCurrentProcessId();
    // A game of the same name elsewhere, the patcher itself running the
    // listed program, another user's... only 52 runs this install's game.
    null.SetProcesses({{50, "Tolvent"}, {self, "Tolvent"}, {52, "whatever"}, {53, "Tolvent"}});
    null.SetProcessProgram(50, mFolder.Path("other/Tolvent"));
    null.SetProcessProgram(self, mLocal + "/Tolvent");
    // Process 52 has another name but the right program path, and it is the one expected. Process
    // 53 has the right name and no known path, so it is left alone.
    null.SetProcessProgram(52, mLocal + "/Tolvent");
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    EXPECT_EQ(kPatchExitOk, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n")));
    EXPECT_EQ(std::vector<platform::ProcessId>{52}, null.GetWaitedProcesses());
}

TEST_F(PatchRunTest, MissingFoldersAreMadeInsideTheLocalFolder)
{
    // Keys repeat the listed names, letter case and backslashes included, as the fake looks bodies
    // up by target.
    mDownloader.served["New\\Deep\\c.txt"] = "new c";
    mDownloader.served["data\\More\\d.txt"] = "new d";
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    const std::string list = WriteList("<patchfile local=\"New\\Deep\\c.txt\" remote=\"c.txt\"/>\n"
                                       "<patchfile local=\"data\\More\\d.txt\" remote=\"d.txt\"/>\n");
    EXPECT_EQ(kPatchExitOk, RunWith(list)) << mScreen.GetRowText(9);
    EXPECT_EQ("new c", ReadFile(mLocal + "/New/Deep/c.txt"));
    // The existing folder is found whatever the letter case of its name.
    EXPECT_EQ("new d", ReadFile(mLocal + "/Data/More/d.txt"));
    EXPECT_FALSE(fs::exists(mLocal + "/data"));
}

TEST_F(PatchRunTest, FolderThatCannotBeMadeFailsTheFileWithItsReason)
{
    // A plain file stands where the folder is needed, so the folder cannot be made.
    std::ofstream(mLocal + "/Plain") << "a file, not a folder";
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    std::FILE* reasons = std::tmpfile();
    ASSERT_NE(nullptr, reasons);
    mOptions.reasonStream = reasons;
    EXPECT_EQ(kPatchExitDownload,
              RunWith(WriteList("<patchfile local=\"Plain\\c.txt\" remote=\"c.txt\"/>\n")));
    // The file fails before the downloader is asked, yet it is reported like a failed download, so
    // the run ends with that status.
    EXPECT_TRUE(mDownloader.specs.empty());
    const std::string row = mScreen.GetRowText(9);
    EXPECT_EQ(0u, row.find("    Finished. Checksum failed. (cannot write " + mLocal + "/Plain: ")) << row;
    // A stream has to be repositioned between writing and reading, and the lines are wanted from
    // the start.
    std::rewind(reasons);
    char line[512] = {};
    ASSERT_NE(nullptr, std::fgets(line, sizeof(line), reasons));
    // Each line names the program, the file as the list writes it, and the reason, parted by
    // colons.
    EXPECT_EQ(0u, std::string(line).find("quillon: Plain\\c.txt: cannot write ")) << line;
    std::fclose(reasons);
}

TEST_F(PatchRunTest, RemoteNamesAreEncodedPerSegment)
{
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    mDownloader.served["c.txt"] = "c";
    mDownloader.served["d.txt"] = "d";
    // A raw "#" or "?" would end the path part of a request, and a raw "%" would start a code, so
    // they are encoded; the backslash is a separator and becomes a slash.
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"my file #1?.txt\"/>\n"
                                       "<patchfile local=\"c.txt\" remote=\"sub\\caf\xc3\xa9.txt\"/>\n"
                                       "<patchfile local=\"d.txt\" remote=\"50%/a+b.txt\"/>\n");
    EXPECT_EQ(kPatchExitOk, RunWith(list));
    ASSERT_EQ(3u, mDownloader.specs.size());
    EXPECT_STREQ("/vost/patches/v2/my%20file%20%231%3F.txt", mDownloader.specs[0].path.GetText());
    // The accented letter is two bytes in UTF-8, c3 a9, and each gets its own code.
    EXPECT_STREQ("/vost/patches/v2/sub/caf%C3%A9.txt", mDownloader.specs[1].path.GetText());
    EXPECT_STREQ("/vost/patches/v2/50%25/a%2Bb.txt", mDownloader.specs[2].path.GetText());
}

TEST_F(PatchRunTest, HostileRemoteNamesAreRefusedBeforeAnyDownload)
{
    // ".." is refused as a whole segment with either separator, even in "a\..\b", which would not
    // climb above its start. Control characters have no place in a request line.
    for (const char* remote : {"../secret", "sub/../../x", "..", "a\\..\\b", "a\tb", "a\x7f"})
    {
        mScreen.Clear();
        EXPECT_EQ(kPatchExitPatchList,
                  RunWith(WriteList(std::string("<patchfile local=\"a.txt\" remote=\"") + remote + "\"/>")))
            << remote;
        EXPECT_EQ(0u, mScreen.GetRowText(8).find("Refusing the remote name")) << mScreen.GetRowText(8);
    }
    const std::string path = mRoot + "/list.xml";
    // The same rule holds for the list's remotepath, not just for the file names.
    std::ofstream(path) << "<patchinfo exe=\"Tolvent\" remotepath=\"../v2/\" localpath=\"game/\"/>"
                           "<patchfile local=\"a.txt\" remote=\"a.txt\"/>";
    EXPECT_EQ(kPatchExitPatchList, RunWith(path));
    EXPECT_TRUE(mDownloader.specs.empty());
}

TEST_F(PatchRunTest, AtMostEightDownloadsRunAtOnce)
{
    // Downloads now stay running until the run waits for them; otherwise each would end inside
    // Start and the peak would stay at 0.
    mDownloader.deferred = true;
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    std::string records;
    for (int i = 0; i < 30; ++i)
    {
        const std::string name = "f" + std::to_string(i) + ".txt";
        mDownloader.served[name] = "file " + std::to_string(i);
        records += "<patchfile local=\"" + name + "\" remote=\"" + name + "\"/>\n";
    }
    EXPECT_EQ(kPatchExitOk, RunWith(WriteList(records)));
    EXPECT_EQ(30u, mDownloader.specs.size());
    // Equality checks both sides: the run keeps to its limit and also makes full use of it.
    EXPECT_EQ(static_cast<std::size_t>(PatchRun::kMaxParallelDownloads), mDownloader.peak);
    // The last file is still queued when the final start returns, so the run has to wait for the
    // rest before it moves anything.
    EXPECT_EQ("file 29", ReadFile(mLocal + "/f29.txt"));
}

TEST_F(PatchRunTest, TimedOutFileIsResumedInTheNextPass)
{
    // The first try leaves "new" in the part file, 3 of 6 bytes, and the second appends " a!" from
    // offset 3.
    mDownloader.decide = [](const PatchFileRecord&, int call)
    { return call == 0 ? Outcome::TimeoutPartway : Outcome::Arrive; };
    mDownloader.reason = "timed out";
    EXPECT_EQ(kPatchExitOk, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"" +
                                              Checksum("new a!") + "\"/>\n")));
    EXPECT_EQ(2, mPasses);
    ASSERT_EQ(2u, mDownloader.specs.size());
    EXPECT_TRUE(mDownloader.specs[1].resume);
    EXPECT_EQ(3, mDownloader.specs[1].rangeStart);
    EXPECT_EQ("new a!", ReadFile(mLocal + "/a.txt"));
}

TEST_F(PatchRunTest, ReasonsFollowTheTextsInTheRowAndOnTheReasonStream)
{
    std::FILE* reasons = std::tmpfile();
    ASSERT_NE(nullptr, reasons);
    // All runs of the loop write to this one stream, which is read back once at the end.
    mOptions.reasonStream = reasons;
    // An unreachable server still ends with a verdict, so the reason follows it in brackets. A
    // timeout and a refused start have no verdict, and the reason follows a text of their own.
    const struct
    {
        Outcome outcome;
        const char* reason;
        const char* row;
        int32_t status;
    } cases[] = {
        {Outcome::Unreachable, "connection refused", "    Finished. Checksum failed. (connection refused)",
         4},
        {Outcome::Unreachable, "HTTP 404", "    Finished. Checksum failed. (HTTP 404)", 4},
        {Outcome::Timeout, "timed out", "    Not finished (timed out)", 4},
        {Outcome::NotStarted, "request refused: no thread for it",
         "    Not started (request refused: no thread for it)", 4},
    };
    for (const auto& c : cases)
    {
        mScreen.Clear();
        // Copied so that the lambda, which stays in the fake after this round, holds its own
        // value.
        const Outcome outcome = c.outcome;
        mDownloader.decide = [outcome](const PatchFileRecord&, int) { return outcome; };
        mDownloader.reason = c.reason;
        EXPECT_EQ(c.status, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n")))
            << c.reason;
        EXPECT_EQ(c.row, mScreen.GetRowText(9)) << c.reason;
    }
    std::rewind(reasons);
    std::string all;
    char line[512];
    while (std::fgets(line, sizeof(line), reasons) != nullptr)
    {
        all += line;
    }
    std::fclose(reasons);
    for (const auto& c : cases)
    {
        // Searched for, not counted, because a retried download may give its reason in more than
        // one pass.
        EXPECT_NE(std::string::npos, all.find(std::string("quillon: a.txt: ") + c.reason + "\n")) << all;
    }
    ExpectInstalledUnchanged();
}

TEST_F(PatchRunTest, DigestGoesWithTheRequest)
{
    // Any text of 64 characters will do: the fake does not check it, and the test asks only that
    // it arrives unchanged.
    const std::string digest(64, 'a');
    mDownloader.decide = [](const PatchFileRecord&, int) { return Outcome::Arrive; };
    EXPECT_EQ(kPatchExitOk, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" sha256=\"" +
                                              digest + "\"/>\n")));
    ASSERT_EQ(1u, mDownloader.specs.size());
    EXPECT_EQ(digest, mDownloader.specs[0].sha256.GetText());
    // The rate limits come from the settings and go along with the request for the downloader to
    // apply.
    EXPECT_FLOAT_EQ(mOptions.settings.minimumRate, mDownloader.specs[0].minimumRate);
    EXPECT_FLOAT_EQ(mOptions.settings.rateWindowSeconds, mDownloader.specs[0].rateWindowSeconds);
}

TEST_F(PatchRunTest, DownloadEndingWithoutAReportIsAskedForAgain)
{
    // The first start is accepted and then ends with a reason alone. The run must treat the
    // missing end report as not downloaded; otherwise it would go on without the file.
    mDownloader.decide = [](const PatchFileRecord&, int call)
    { return call == 0 ? Outcome::Silent : Outcome::Arrive; };
    mDownloader.reason = "request refused: another download holds its lock";
    // With no stream to write to, a reason that is reported must still be taken without trouble.
    mOptions.reasonStream = nullptr;
    EXPECT_EQ(kPatchExitOk, RunWith(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n")));
    EXPECT_EQ(2, mPasses);
    EXPECT_EQ("new a!", ReadFile(mLocal + "/a.txt"));
}
} // namespace
