/*
 * Runs file downloads against a scripted local server and checks what ends up on disk. Download
 * and FetchVerified build a server and a request, attach the recorder, start the request and wait
 * until the client is idle; the test then compares the recorded events with the target and its
 * part file. The client collects bytes in the part file and replaces the target once the transfer
 * counts as complete. The recorder and the rename list keep growing, so a test clears them between
 * downloads whose results it compares.
 */
#include "engine/platform/TempFolder.h"
#include "engine/shell/http/HttpRecorder.h"
#include "engine/shell/http/ScriptedHttpServer.h"
#include "foundation/VSha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace httptest;

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole file, so a shorter text leaves nothing of an earlier one behind.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// XOR of the bytes taken as little-endian 32-bit words, written as eight lower-case hex digits.
// Missing bytes of the last word count as zero: 01 02 03 04 05 gives 04030201 xor 00000005 =
// 04030204.
std::string Checksum(const std::string& bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Byte i goes to bits 8 * (i % 4) and up. The cast through uint8_t stops a byte of 0x80 or
        // more from being sign-extended over the higher bits.
        sum ^= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * (i % 4));
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", sum);
    return text;
}

// Makes the same bytes on each call, so a test can compare files without storing any. The i / 7
// term keeps the pattern from repeating every 256 bytes, which lets a piece written at a wrong
// offset show up.
std::string Resource(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    }
    return bytes;
}

// Collects the deferred rename calls as "target <- part". It is static because the request gets a
// plain function, and the mutex covers calls from another thread.
struct Renames
{
    static std::mutex mutex;
    static std::vector<std::string> seen;
    static void OnRename(VString target, VString part)
    {
        std::lock_guard<std::mutex> guard(mutex);
        seen.push_back(std::string(target.GetText()) + " <- " + part.GetText());
    }
};
std::mutex Renames::mutex;
std::vector<std::string> Renames::seen;

class HttpDownload : public ::testing::Test
{
protected:
    // The part file is the target's name with ".part" added, the name the client itself uses. The
    // rename list is static and outlives a test, so it is emptied here.
    void SetUp() override
    {
        target = folder.Path("Game.bin");
        part = target + ".part";
        std::lock_guard<std::mutex> guard(Renames::mutex);
        Renames::seen.clear();
    }

    // Serves the resource through the given reply maker and downloads it.
    void Download(std::function<ScriptedReply(const std::string&)> handler, bool resume = false,
                  int32_t offset = 0, const std::string& checksum = "", bool deferred = false,
                  float timeout = 5.0f)
    {
        ScriptedHttpServer server(std::move(handler));
        ASSERT_TRUE(server.Start());
        VHttpRequest r;
        r.host = server.Host().c_str();
        r.path = "/patch/Game.bin";
        r.referer = "Quillon";
        r.targetFile = target.c_str();
        r.checksum = checksum.c_str();
        r.resume = resume;
        r.resumeOffset = offset;
        r.timeout = timeout;
        // With onRename set, the client leaves the move to the caller. Without it, the client
        // replaces the target itself.
        if (deferred)
        {
            r.onRename = Renames::OnRename;
        }
        recorder.Attach(r);
        ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
        // The server and the request are local, so the transfer has to end before this returns. A
        // failed ASSERT here leaves this helper but not the calling test.
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
        // Copied out because the server is destroyed on return.
        requests = server.Requests();
    }

    platformtest::TempFolder folder;
    std::string target;
    std::string part;
    HttpRecorder recorder;
    std::vector<std::string> requests;
};

} // namespace

TEST_F(HttpDownload, SizedAndChunkedBodiesReplaceTheTarget)
{
    const std::string resource = Resource(100000);
    WriteFile(target, "old version");
    Download([&](const std::string&)
             { return ScriptedReply{SizedReply(200, resource, "application/octet-stream")}; });
    EXPECT_EQ(ReadFile(target), resource);
    EXPECT_FALSE(Exists(part));
    // Stage 2 closes the transfer with the bytes received and the expected total.
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 0 100000", "progress 2 100000 100000"}));

    recorder.events.clear();
    Download(
        [&](const std::string&) {
            return ScriptedReply{ChunkedReply({resource.substr(0, 40000), resource.substr(40000)})};
        });
    EXPECT_EQ(ReadFile(target), resource);
    // A chunked reply names no length, so the total is reported as -1 although all 100000 bytes
    // arrived.
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 0 -1", "progress 2 100000 -1"}));
}

TEST_F(HttpDownload, FailedTransfersNeverTouchTheTarget)
{
    const std::string resource = Resource(5000);
    // Replies that must not count as a complete file. The five bytes taken off the chunked reply
    // are its closing zero-size chunk. The reply that runs until close is whole, but it has
    // neither a length nor a checksum to prove it, so it fails as well.
    const struct
    {
        const char* name;
        std::string reply;
        // An empty text means no part file or an empty one, "<cut>" means that one exists with
        // unchecked contents, and other text must match exactly.
        std::string partAfter; // what the part file holds afterwards
    } cases[] = {
        {"error page", SizedReply(404, "<html>Not Found</html>", "text/html"), ""},
        {"server error", SizedReply(500, "oops"), ""},
        {"cut off", SizedReply(200, resource).substr(0, 2000), "<cut>"},
        {"chunked without last chunk",
         ChunkedReply({"abc", "def"}).substr(0, ChunkedReply({"abc", "def"}).size() - 5), "<cut>"},
        {"until close", UntilCloseReply(resource), resource},
        {"garbage", "\x16\x03\x01 not http\r\n\r\n", ""},
    };
    for (const auto& c : cases)
    {
        WriteFile(target, "installed");
        std::filesystem::remove(part);
        recorder.events.clear();
        std::string reply = c.reply;
        Download([reply](const std::string&) { return ScriptedReply{reply}; }, false, 0, "", true);
        EXPECT_EQ(ReadFile(target), "installed") << c.name;
        std::vector<std::string> outcome = recorder.Outcome();
        // A failed transfer still reports its end: stage 4, the failure, then the reply and the
        // closing stage 2.
        ASSERT_EQ(outcome.size(), 4u) << c.name;
        EXPECT_EQ(outcome[0].rfind("progress 4 ", 0), 0u) << c.name;
        EXPECT_EQ(outcome[1], "failure") << c.name;
        EXPECT_EQ(outcome[2].rfind("reply 0 ", 0), 0u) << c.name;
        EXPECT_EQ(outcome[3].rfind("progress 2 ", 0), 0u) << c.name;
        if (c.partAfter == "<cut>")
        {
            // What did arrive stays for a later resume.
            EXPECT_TRUE(Exists(part)) << c.name;
        }
        else if (c.partAfter.empty())
        {
            // An error page is never written anywhere.
            EXPECT_TRUE(!Exists(part) || ReadFile(part).empty()) << c.name;
        }
        else
        {
            EXPECT_EQ(ReadFile(part), c.partAfter) << c.name;
        }
        std::lock_guard<std::mutex> guard(Renames::mutex);
        // The request asked for a deferred rename, which must not be called for a failed transfer.
        EXPECT_TRUE(Renames::seen.empty()) << c.name;
    }
}

TEST_F(HttpDownload, ResumeAppendsOnlyAtThePartFilesLength)
{
    const std::string resource = Resource(30000);
    WriteFile(target, "installed");

    // Honoured range: the rest is appended.
    WriteFile(part, resource.substr(0, 12345));
    // The offset equals the part file's length, so the server sends the remaining 30000 - 12345 =
    // 17655 bytes. The events still give the size of the whole file.
    Download([&](const std::string& request)
             { return ScriptedReply{ResourceReply(resource, request, true)}; },
             true, 12345);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("Range: bytes=12345-\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(target), resource);
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 0 30000", "progress 2 30000 30000"}));

    // Ignored range: a 200 starts the part file again.
    WriteFile(target, "installed");
    WriteFile(part, "garbage that must not stay");
    recorder.events.clear();
    // 26 is the length of the text in the part file, so the request itself is valid. The 200 reply
    // carries the file from its start, and appending it would keep the garbage in front.
    Download([&](const std::string& request)
             { return ScriptedReply{ResourceReply(resource, request, false)}; },
             true, 26);
    EXPECT_EQ(ReadFile(target), resource);
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 0 30000", "progress 2 30000 30000"}));

    // A 206 that does not start where the part file ends fails.
    WriteFile(target, "installed");
    WriteFile(part, resource.substr(0, 100));
    recorder.events.clear();
    // Ignores the real request and answers as if byte 200 had been asked for. Appending that to
    // 100 bytes would leave a gap of 100, so the part file must stay as it was.
    Download([&](const std::string&)
             { return ScriptedReply{ResourceReply(resource, "\r\nRange: bytes=200-\r\n", true)}; },
             true, 100);
    EXPECT_EQ(ReadFile(target), "installed");
    EXPECT_EQ(ReadFile(part), resource.substr(0, 100));
    EXPECT_EQ(recorder.Outcome()[1], "failure");

    // Asking for an offset that is not the part file's length fails too.
    WriteFile(part, resource.substr(0, 100));
    recorder.events.clear();
    // Asks for byte 150 while the part file ends at 100. The part file is left untouched, so a
    // later resume from 100 stays possible.
    Download([&](const std::string& request)
             { return ScriptedReply{ResourceReply(resource, request, true)}; },
             true, 150);
    EXPECT_EQ(ReadFile(target), "installed");
    EXPECT_EQ(ReadFile(part), resource.substr(0, 100));

    // Without resume an old part file is dropped first.
    WriteFile(part, "stale");
    recorder.events.clear();
    // With resume off, the five stale bytes must not end up in front of the new file.
    Download([&](const std::string& request)
             { return ScriptedReply{ResourceReply(resource, request, true)}; });
    EXPECT_EQ(ReadFile(target), resource);
}

TEST_F(HttpDownload, ChecksumStages)
{
    // 4099 is 4 * 1024 + 3, so the last checksum word has three bytes.
    const std::string resource = Resource(4099); // a last partial word
    const std::string good = Checksum(resource);
    std::string upper = good;
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const struct
    {
        const char* name;
        std::string checksum;
        std::string installed; // "" = no installed file
        // The stage that follows the check: 6 when the target is replaced by new contents, 5 when
        // the installed file already was the same, 4 when the check failed.
        int32_t stage;
        // Also true for the unchanged file: the target holds the resource either way and the part
        // file is gone.
        bool replaced;
    } cases[] = {
        {"verified, new file", good, "", 6, true},
        {"verified, changed", good, "older", 6, true},
        {"verified, unchanged", good, resource, 5, true},
        {"upper-case digits", upper, "older", 6, true},
        {"wrong checksum", good == "00000000" ? "00000001" : "00000000", "older", 4, false},
        {"seven characters", good.substr(0, 7), "older", 4, false},
        {"nine characters", good + "0", "older", 4, false},
        {"not hexadecimal", "zzzzzzzz", "older", 4, false},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(target);
        std::filesystem::remove(part);
        if (!c.installed.empty())
        {
            WriteFile(target, c.installed);
        }
        recorder.events.clear();
        Download([&](const std::string&) { return ScriptedReply{SizedReply(200, resource)}; }, false, 0,
                 c.checksum);
        // Stage 3 announces the check and the next stage gives its result. A failure comes in
        // between, and the reply and the closing stage 2 follow in either case.
        std::vector<std::string> expect{"progress 3 4099 4099",
                                        "progress " + std::to_string(c.stage) + " 4099 4099"};
        if (!c.replaced)
        {
            expect.push_back("failure");
        }
        expect.push_back("reply 0 4099");
        expect.push_back("progress 2 4099 4099");
        EXPECT_EQ(recorder.Outcome(), expect) << c.name;
        if (c.replaced)
        {
            EXPECT_EQ(ReadFile(target), resource) << c.name;
            EXPECT_FALSE(Exists(part)) << c.name;
        }
        else
        {
            EXPECT_EQ(ReadFile(target), c.installed) << c.name;
            // The rejected bytes stay in the part file, complete, while the target keeps its old
            // contents.
            EXPECT_EQ(ReadFile(part), resource) << c.name;
        }
    }
}

TEST_F(HttpDownload, DeferredRenameOnlyForVerifiedParts)
{
    const std::string resource = Resource(3000);
    WriteFile(target, "installed");
    Download([&](const std::string&) { return ScriptedReply{SizedReply(200, resource)}; }, false, 0,
             Checksum(resource), true);
    {
        // The lock sits in its own block because OnRename takes the same mutex; holding it through
        // the second download would block a callback.
        std::lock_guard<std::mutex> guard(Renames::mutex);
        EXPECT_EQ(Renames::seen, std::vector<std::string>{target + " <- " + part});
        Renames::seen.clear();
    }
    // The caller moves it: the client left both files alone.
    EXPECT_EQ(ReadFile(target), "installed");
    EXPECT_EQ(ReadFile(part), resource);

    // The checksum does not match, so the caller must not be told to move the part file.
    Download([&](const std::string&) { return ScriptedReply{SizedReply(200, resource)}; }, false, 0,
             "12345678", true);
    std::lock_guard<std::mutex> guard(Renames::mutex);
    EXPECT_TRUE(Renames::seen.empty());
}

TEST_F(HttpDownload, TimeoutKeepsThePartAndTellsOnlyTimeoutAndFailure)
{
    const std::string resource = Resource(2000);
    WriteFile(target, "installed");
    Download(
        [&](const std::string&)
        {
            ScriptedReply reply;
            // Sends the first 1000 bytes, headers included, and then holds the connection for 20
            // seconds, far beyond the request's 0.3.
            reply.bytes = SizedReply(200, resource).substr(0, 1000);
            reply.holdMs = 20000;
            return reply;
        },
        false, 0, Checksum(resource), true, 0.3f);
    // Unlike other failures, a time-out is not followed by a reply or a closing progress event.
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"timeout", "failure"}));
    EXPECT_EQ(ReadFile(target), "installed");
    EXPECT_TRUE(Exists(part));
    std::lock_guard<std::mutex> guard(Renames::mutex);
    EXPECT_TRUE(Renames::seen.empty());
}

TEST_F(HttpDownload, UnreachableServerReportsZeroTotals)
{
    uint16_t port = 0;
    {
        // Started just to obtain a free port. The server is gone at the end of the block, so a
        // connection to that port finds nobody listening.
        ScriptedHttpServer gone([](const std::string&) { return ScriptedReply{}; });
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    WriteFile(target, "installed");
    VHttpRequest r;
    r.host = ("127.0.0.1:" + std::to_string(port)).c_str();
    r.path = "/Game.bin";
    r.targetFile = target.c_str();
    r.checksum = "0badf00d";
    r.timeout = 5.0f;
    recorder.Attach(r);
    ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
    // No reply came, so the counts are 0 throughout. The check is still announced with stage 3
    // because a checksum was given, and it ends in stage 4.
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"progress 3 0 0", "progress 4 0 0", "failure",
                                                           "reply 0 0", "progress 2 0 0"}));
    EXPECT_EQ(ReadFile(target), "installed");
}

TEST_F(HttpDownload, ProgressCountsTheRangeStart)
{
    const std::string resource = Resource(20000);
    WriteFile(part, resource.substr(0, 8000));
    ScriptedHttpServer server(
        [&](const std::string& request)
        {
            ScriptedReply reply{ResourceReply(resource, request, true)};
            // Small pieces with pauses spread the remaining 12000 bytes out, so that progress is
            // reported while the transfer runs.
            reply.pieceBytes = 1000;
            reply.pauseMs = 5;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    VHttpRequest r;
    r.host = server.Host().c_str();
    r.path = "/Game.bin";
    r.targetFile = target.c_str();
    r.resume = true;
    r.resumeOffset = 8000;
    r.progressStep = 4096;
    r.timeout = 5.0f;
    recorder.Attach(r);
    ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
    std::vector<std::string> events = recorder.Events();
    ASSERT_GE(events.size(), 3u);
    // Leaves out the last two events, which are checked below. Adding 2 to i avoids subtracting
    // from an unsigned size; with five events the loop checks 0 to 2.
    for (size_t i = 0; i + 2 < events.size(); ++i)
    {
        int stage = -1;
        int done = 0;
        int total = 0;
        ASSERT_EQ(std::sscanf(events[i].c_str(), "progress %d %d %d", &stage, &done, &total), 3) << events[i];
        EXPECT_EQ(stage, 1);
        // Progress counts from the start of the file, so the 8000 bytes already on disk are
        // included, and the total is 20000 rather than 12000.
        EXPECT_GT(done, 8000);
        EXPECT_EQ(total, 20000);
    }
    EXPECT_EQ(events[events.size() - 2], "reply 0 20000");
    EXPECT_EQ(events.back(), "progress 2 20000 20000");
    EXPECT_EQ(ReadFile(target), resource);
}

namespace
{
std::string Sha256(const std::string& bytes)
{
    return VSha256::HexOf(bytes.data(), bytes.size());
}

// One download of the scripted reply with a checksum and a digest.
void FetchVerified(HttpRecorder& recorder, const std::string& target, const std::string& reply,
                   const std::string& checksum, const std::string& sha256)
{
    // Captures the reply by value, so the handler has its own copy for as long as the server
    // lives.
    ScriptedHttpServer server([reply](const std::string&) { return ScriptedReply{reply}; });
    ASSERT_TRUE(server.Start());
    VHttpRequest r;
    r.host = server.Host().c_str();
    r.path = "/Game.bin";
    r.targetFile = target.c_str();
    r.checksum = checksum.c_str();
    r.sha256 = sha256.c_str();
    r.timeout = 5.0f;
    recorder.Attach(r);
    ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
}
} // namespace

TEST_F(HttpDownload, Sha256DigestIsVerifiedWhateverTheChecksumSays)
{
    const std::string resource = Resource(5000);
    std::string upper = Sha256(resource);
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Four zero bytes more keep the XOR checksum.
    const std::string padded = resource + std::string(4, '\0');
    // The four zero bytes form one more word of 0, and XOR with 0 changes nothing. The checksum
    // cannot tell the two files apart, while the SHA-256 digest can.
    ASSERT_EQ(Checksum(padded), Checksum(resource));
    // When both a checksum and a digest are given, both have to match. Digest case does not
    // matter, but a digest of 63 digits fails the download instead of being skipped.
    const struct
    {
        const char* name;
        std::string served;
        std::string checksum;
        std::string sha256;
        std::string installed;
        int32_t stage;
    } cases[] = {
        {"digest alone", resource, "", Sha256(resource), "older", 6},
        {"digest and checksum", resource, Checksum(resource), Sha256(resource), "older", 6},
        {"upper-case digest", resource, "", upper, "older", 6},
        {"unchanged", resource, "", Sha256(resource), resource, 5},
        {"checksum passes, digest fails", padded, Checksum(resource), Sha256(resource), "older", 4},
        {"digest passes, checksum fails", resource, "00000000", Sha256(resource), "older", 4},
        {"63 digits", resource, "", Sha256(resource).substr(1), "older", 4},
    };
    for (const auto& c : cases)
    {
        WriteFile(target, c.installed);
        std::filesystem::remove(part);
        recorder.events.clear();
        FetchVerified(recorder, target, SizedReply(200, c.served), c.checksum, c.sha256);
        const std::vector<std::string> outcome = recorder.Outcome();
        ASSERT_GE(outcome.size(), 2u) << c.name;
        EXPECT_EQ(outcome[0].rfind("progress 3 ", 0), 0u) << c.name;
        EXPECT_EQ(outcome[1].rfind("progress " + std::to_string(c.stage) + " ", 0), 0u) << c.name;
        // Stage 4 is the failed check, so the installed file has to survive it. In the other rows
        // the target holds what the server sent.
        EXPECT_EQ(ReadFile(target), c.stage == 4 ? c.installed : c.served) << c.name;
    }
}

TEST_F(HttpDownload, ReplyWithoutLengthIsTakenOnlyWhenItsChecksumVerifiesIt)
{
    const std::string resource = Resource(7000);
    // A body that ends when the connection closes looks the same whether it is whole or cut short.
    // A matching checksum or digest settles it; 3000 of the 7000 bytes fail the check, and without
    // one of the two even the whole body is refused.
    const struct
    {
        const char* name;
        std::string checksum;
        std::string sha256;
        std::string body;
        bool replaced;
    } cases[] = {
        {"checksum verifies", Checksum(resource), "", resource, true},
        {"digest verifies", "", Sha256(resource), resource, true},
        {"cut short", Checksum(resource), Sha256(resource), resource.substr(0, 3000), false},
        {"nothing to verify", "", "", resource, false},
    };
    for (const auto& c : cases)
    {
        WriteFile(target, "installed");
        std::filesystem::remove(part);
        recorder.events.clear();
        recorder.reason.clear();
        FetchVerified(recorder, target, UntilCloseReply(c.body), c.checksum, c.sha256);
        EXPECT_EQ(ReadFile(target), c.replaced ? resource : "installed") << c.name;
        const std::vector<std::string> events = recorder.Events();
        // A failure event and a reason have to appear together, exactly when the target was not
        // replaced.
        EXPECT_EQ(std::find(events.begin(), events.end(), "failure") == events.end(), c.replaced) << c.name;
        EXPECT_EQ(recorder.Reason().empty(), c.replaced) << c.name;
    }
}

TEST_F(HttpDownload, TricklingServerTimesOutBelowTheMinimumRate)
{
    const std::string resource = Resource(4000);
    // Runs the slow server first and then a quick one under the same limits, to show that the
    // minimum rate does not stop a normal transfer.
    for (const bool trickle : {true, false})
    {
        WriteFile(target, "installed");
        std::filesystem::remove(part);
        recorder.events.clear();
        ScriptedHttpServer server(
            [&](const std::string&)
            {
                ScriptedReply reply{SizedReply(200, resource)};
                // Each byte comes well within the idle time-out, but far too slowly.
                reply.pieceBytes = trickle ? 1 : 1000;
                // One byte every 50 ms is about 20 bytes a second, against the 1000 required
                // below. In the 0.4 second window that makes about 8 bytes instead of 400. The
                // quick server sends 1000 bytes every 20 ms.
                reply.pauseMs = trickle ? 50 : 20;
                return reply;
            });
        ASSERT_TRUE(server.Start());
        VHttpRequest r;
        r.host = server.Host().c_str();
        r.path = "/Game.bin";
        r.targetFile = target.c_str();
        // The idle time-out alone would not end the slow transfer, because a byte arrives long
        // before 5 seconds have passed.
        r.timeout = 5.0f;
        r.minimumRate = 1000.0f;
        r.rateWindow = 0.4f;
        recorder.Attach(r);
        ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
        server.Stop();
        if (trickle)
        {
            EXPECT_EQ(recorder.Events().back(), "failure");
            // Too low a rate ends like an idle time-out: the same two events and the same reason.
            EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"timeout", "failure"}));
            EXPECT_EQ(recorder.Reason(), "timed out");
            EXPECT_EQ(ReadFile(target), "installed");
        }
        else
        {
            EXPECT_EQ(ReadFile(target), resource);
        }
    }
}

TEST_F(HttpDownload, FailuresSayWhy)
{
    uint16_t closedPort = 0;
    {
        // Yields a port that is closed again after this block, for the row that expects a refused
        // connection.
        ScriptedHttpServer gone([](const std::string&) { return ScriptedReply{}; });
        ASSERT_TRUE(gone.Start());
        closedPort = gone.Port();
    }
    const std::string resource = Resource(3000);
    // The folder does not exist and is not created by the client. The part file is opened before
    // the target is touched, so the reason names the ".part" path.
    const std::string missingFolderTarget = folder.Path("no/such/folder/Game.bin");
    const struct
    {
        const char* name;
        std::string reply;
        bool closed;
        std::string target;
        std::string reason;
    } cases[] = {
        {"not found", SizedReply(404, "<html>Not Found</html>", "text/html"), false, target, "HTTP 404"},
        {"closed port", "", true, target, "connection refused"},
        {"cut off", SizedReply(200, resource).substr(0, 1500), false, target,
         "connection closed before the file's end"},
        {"unwritable", SizedReply(200, resource), false, missingFolderTarget,
         "cannot write " + missingFolderTarget + ".part: No such file or directory"},
    };
    for (const auto& c : cases)
    {
        recorder.events.clear();
        recorder.reason.clear();
        ScriptedHttpServer server([&](const std::string&) { return ScriptedReply{c.reply}; });
        ASSERT_TRUE(server.Start());
        VHttpRequest r;
        // A server runs for the closed-port row too, but the request goes to the port released
        // above.
        r.host = ("127.0.0.1:" + std::to_string(c.closed ? closedPort : server.Port())).c_str();
        r.path = "/Game.bin";
        r.targetFile = c.target.c_str();
        r.timeout = 5.0f;
        recorder.Attach(r);
        ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
        EXPECT_EQ(recorder.Reason(), c.reason) << c.name;
    }

    // A request refused before it starts says why too.
    VHttpRequest bad;
    bad.host = "127.0.0.1:1";
    bad.path = "/x";
    // Leads out of the current folder, so the request is turned down before a connection is made.
    // StartRequest then returns null and writes the reason into the string passed to it.
    bad.targetFile = "../outside.bin";
    std::string refusal;
    EXPECT_EQ(VHttpMgr::StartRequest(bad, &refusal), nullptr);
    EXPECT_NE(refusal.find("target path"), std::string::npos) << refusal;
}
