// quillon against a real web server: nginx on 127.0.0.1 with its own
// configuration, a stand-in game, and the installed folder checked after.
#include "engine/platform/TempFolder.h"
#include "engine/shell/http/ScriptedHttpServer.h"
#include "foundation/FileUtils.h"
#include "foundation/VSha256.h"
#include "platform/TcpListener.h"
#include "platform/TcpSocket.h"
#include "platform/posix/PosixSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#if defined(QUILLON_PROGRAM) && defined(QUILLON_STANDIN)

namespace fs = std::filesystem;

namespace
{
constexpr const char* kNginx = "/usr/sbin/nginx";

// A file that cannot be opened reads as an empty string, not an error. Polling loops rely on this,
// as they may look at a log or output file before it exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces earlier content. The unnamed stream is closed at the end of the statement, so the bytes
// are out of this process before another program is told to read the file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes on each run, so a failure can be repeated. The different
// seeds in the tests keep their contents apart.
std::string Bytes(std::size_t count, unsigned seed)
{
    std::string out(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
    {
        // The unsigned product wraps modulo 2^32, and the byte is taken from bits 16 to 23 because
        // the low bits of such a generator repeat after short periods. Seed 7 becomes 3429651764;
        // shifted right by 16 that is 52332, whose low byte is 0x6c.
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<char>(seed >> 16);
    }
    return out;
}

// Polls until the condition holds or the time runs out.
template <typename Condition>
bool WaitFor(Condition condition, int milliseconds)
{
    // The steady clock does not jump when the system time is changed. The condition is tested
    // before the clock, so it runs at least once, and it gets one more try after the last sleep
    // even if the time has run out by then.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A test puts files in the served folder with Serve, describes them with WriteList and runs the
// real patcher as a separate process with RunQuillon. It then judges the run by exit status,
// captured output, server log and the files in the install folder. Folder, port and server belong
// to one test, so tests share no state.
class QuillonEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here also skips the test body, but TearDown still runs; StopServer copes because
        // mServer is still 0.
        if (!fs::exists(kNginx))
        {
            GTEST_SKIP() << "nginx is not installed (tools/setup-deps installs nginx-light)";
        }
        mInstall = mFolder.Path("install");
        mGame = mInstall + "/game";
        mWww = mFolder.Path("www");
        mServed = mWww + "/vost/patches/v2";
        mPrefix = mFolder.Path("nginx");
        fs::create_directories(mGame + "/data");
        fs::create_directories(mServed + "/slow");
        fs::create_directories(mPrefix + "/logs");
        fs::create_directories(mPrefix + "/tmp");
        fs::copy_file(QUILLON_PROGRAM, mInstall + "/quillon");
        fs::copy_file(QUILLON_STANDIN, mGame + "/Tolvent");
        WriteFile(mGame + "/a.txt", "old a");
        WriteFile(mGame + "/data/b.bin", "old b");
        WriteFile(mGame + "/same.txt", "same content");

        // Port 0 lets the system pick a free port. The probe has to be closed before StartServer,
        // or nginx could not bind the same port.
        platform::TcpListener probe;
        ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
        mPort = probe.GetPort();
        probe.Close();
        StartServer();
    }

    void TearDown() override { StopServer(); }

    // Writes a configuration whose logs, pid file and temporary folders all lie under mPrefix, so
    // nginx needs no system folders and leaves an installed server's files alone. The ASSERTs
    // return only from this method, but a fatal failure during SetUp still keeps the test body
    // from running.
    void StartServer()
    {
        std::ostringstream conf;
        conf << "worker_processes 1;\n"
             << "error_log " << mPrefix << "/logs/error.log;\n"
             << "pid " << mPrefix << "/logs/nginx.pid;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n"
             << "  access_log " << mPrefix << "/logs/access.log;\n";
        for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        {
            conf << "  " << kind << "_temp_path " << mPrefix << "/tmp/" << kind << ";\n";
        }
        // The limits set the timing of the resume test: 40 KiB at 4k a second takes about ten
        // seconds, 96 KiB at 16k about six. With sendfile off and a single 4k buffer, nginx reads
        // big.bin piece by piece as it sends, so it notices when the file shrinks midway.
        conf << "  server {\n"
             << "    listen 127.0.0.1:" << mPort << ";\n"
             << "    root " << mWww << ";\n"
             << "    location /vost/patches/v2/slow/ { limit_rate 4k; }\n"
             << "    location = /vost/patches/v2/big.bin { limit_rate 16k; sendfile off; output_buffers 1 "
                "4k; }\n"
             << "  }\n"
             << "}\n";
        WriteFile(mPrefix + "/nginx.conf", conf.str());
        // "daemon off" keeps nginx in the foreground, so mServer is the server process itself and
        // StopServer can wait for its end.
        ASSERT_TRUE(mSystem.StartProgram(
            kNginx, {"-p", mPrefix, "-c", mPrefix + "/nginx.conf", "-g", "daemon off;"}, &mServer));
        // The process having started does not mean it listens yet. A successful connection does,
        // and without this wait the first run could be refused.
        const bool up = WaitFor(
            [&]
            {
                platform::TcpSocket socket;
                return socket.Connect("127.0.0.1", mPort, 200) == platform::NetResult::Ok;
            },
            5000);
        ASSERT_TRUE(up) << ReadFile(mPrefix + "/logs/error.log");
    }

    // Starts a second nginx with "-s stop", which finds the running server through the pid file
    // named in the same configuration, so prefix and path must match those in StartServer.
    // Clearing mServer makes a further call do nothing.
    void StopServer()
    {
        if (mServer <= 0)
        {
            return;
        }
        platform::ProcessId stopper = 0;
        if (mSystem.StartProgram(kNginx, {"-p", mPrefix, "-c", mPrefix + "/nginx.conf", "-s", "stop"},
                                 &stopper))
        {
            mSystem.WaitForProcessExit(stopper, 5000);
        }
        EXPECT_TRUE(mSystem.WaitForProcessExit(mServer, 5000));
        mServer = 0;
    }

    // Gives eight lower-case hex digits with leading zeros, so 0x12 becomes "00000012". The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    static std::string Checksum(const std::string& path)
    {
        uint32_t value = 0;
        EXPECT_TRUE(ComputeFileChecksum(path.c_str(), value));
        char text[16];
        std::snprintf(text, sizeof(text), "%08x", value);
        return text;
    }

    void Serve(const std::string& name, const std::string& bytes) { WriteFile(mServed + "/" + name, bytes); }

    // The records follow the patchinfo element as siblings; they are not nested in it. Local names
    // resolve under game/ and remote names under v2/, which matches mGame and mServed. Each call
    // overwrites the same patch.xml, so only the latest list exists.
    std::string WriteList(const std::string& records)
    {
        const std::string path = mInstall + "/patch.xml";
        WriteFile(
            path,
            "<?xml version=\"1.0\"?>\n<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"game/\"/>\n" +
                records);
        return path;
    }

    // Runs quillon to its end (at most a minute); its exit status, 124 when
    // it ran too long, or -1 when it did not exit normally.
    int RunQuillon(const std::string& list, uint16_t port)
    {
        // The variables apply to this one command. QUILLON_HOST points the patcher at the test's
        // port, and the user root keeps its data inside the temporary folder. Single quotes
        // protect spaces in the paths, so the paths themselves must not contain a single quote.
        const std::string line = "VOST_PLATFORM=real XDG_RUNTIME_DIR= VOST_USER_ROOT='" +
                                 mFolder.Path("user") + "' QUILLON_HOST=127.0.0.1:" + std::to_string(port) +
                                 " timeout 60 '" + mInstall + "/quillon' '" + list + "' >'" +
                                 mFolder.Path("out.txt") + "' 2>'" + mFolder.Path("err.txt") + "'";
        const int status = std::system(line.c_str());
        // The value from std::system is a wait status, not an exit status: on Linux an exit with 4
        // arrives as 1024 and has to be unpacked.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Covers the latest run only, since the shell redirections truncate both files each time.
    std::string Output() { return ReadFile(mFolder.Path("out.txt")) + ReadFile(mFolder.Path("err.txt")); }

    void ExpectInstalledUnchanged()
    {
        EXPECT_EQ("old a", ReadFile(mGame + "/a.txt"));
        EXPECT_EQ("old b", ReadFile(mGame + "/data/b.bin"));
        EXPECT_FALSE(fs::exists(mGame + "/started.txt"));
    }

    platformtest::TempFolder mFolder;
    platform::PosixSystem mSystem;
    // 0 means that no server is running.
    platform::ProcessId mServer = 0;
    uint16_t mPort = 0;
    std::string mInstall;
    std::string mGame;
    std::string mWww;
    // The folder behind the request path /vost/patches/v2/, given that the server's root is mWww.
    std::string mServed;
    std::string mPrefix;
};

TEST_F(QuillonEndToEnd, WaitsForTheGameThenInstallsAndStartsIt)
{
    const std::string b = Bytes(20000, 7);
    Serve("a.txt", "new a");
    Serve("b.bin", b);
    Serve("c.txt", "new c, unchecked");
    Serve("same.txt", "same content");
    // A name the server must see whole, into folders that do not exist yet.
    Serve("sub dir/new #1?.txt", "new d");
    // The five records cover a matching checksum, no checksum, a file that is already up to date
    // and a SHA-256 digest. Backslashes separate folders, so the last entry must land in
    // fresh/deeper/d.txt. Its remote name has to be escaped in the request: a bare "#" would start
    // a fragment and a bare "?" a query.
    const std::string list = WriteList(
        "<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"" + Checksum(mServed + "/a.txt") + "\"/>\n" +
        "<patchfile local=\"data\\b.bin\" remote=\"b.bin\" checksum=\"" + Checksum(mServed + "/b.bin") +
        "\"/>\n" + "<patchfile local=\"c.txt\" remote=\"c.txt\"/>\n" +
        "<patchfile local=\"same.txt\" remote=\"same.txt\" checksum=\"" + Checksum(mServed + "/same.txt") +
        "\"/>\n" + "<patchfile local=\"fresh\\deeper\\d.txt\" remote=\"sub dir\\new #1?.txt\" sha256=\"" +
        VSha256::HexOf("new d", 5) + "\"/>\n");

    // The game still runs and looks at its file before it ends.
    platform::ProcessId game = 0;
    ASSERT_TRUE(mSystem.StartProgram(
        mGame + "/Tolvent", {"--linger", "1500", mGame + "/a.txt", mFolder.Path("seen.txt")}, &game));
    EXPECT_EQ(0, RunQuillon(list, mPort)) << Output();
    // The game copied a.txt to seen.txt after its 1.5 seconds. "new a" here would mean that the
    // patcher replaced the file while the game was still running.
    EXPECT_EQ("old a", ReadFile(mFolder.Path("seen.txt")));

    EXPECT_EQ("new a", ReadFile(mGame + "/a.txt"));
    EXPECT_EQ(b, ReadFile(mGame + "/data/b.bin"));
    EXPECT_EQ("new c, unchecked", ReadFile(mGame + "/c.txt"));
    EXPECT_EQ("new d", ReadFile(mGame + "/fresh/deeper/d.txt"));
    // Downloads are collected in a file with ".part" added to the name; none may remain after a
    // good install.
    EXPECT_FALSE(fs::exists(mGame + "/a.txt.part"));
    const std::string out = Output();
    EXPECT_NE(std::string::npos, out.find("    Finished. Checksum matched.")) << out;
    EXPECT_NE(std::string::npos, out.find("    Finished. No checksum provided. File integrity unverified."))
        << out;
    EXPECT_NE(std::string::npos, out.find("    Finished. File appears to be unchanged.")) << out;
    EXPECT_NE(std::string::npos, out.find("  All files downloaded successfully.")) << out;
    EXPECT_NE(std::string::npos, out.find("  Launching \"game/Tolvent\"...")) << out;
    // Polled because the patcher can exit before the launched game has written its file. The
    // lingering game returns without writing started.txt, so the file can only come from the new
    // launch.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(mGame + "/started.txt"); }, 5000));
    EXPECT_TRUE(mSystem.WaitForProcessExit(game, 1000));
}

TEST_F(QuillonEndToEnd, CutOffTransferIsResumed)
{
    const std::string big = Bytes(96 * 1024, 11);
    Serve("big.bin", big);
    // A slow file keeps the first pass open while the other is cut off and mended.
    Serve("slow/s.bin", Bytes(40 * 1024, 13));
    const std::string list = WriteList("<patchfile local=\"big.bin\" remote=\"big.bin\" checksum=\"" +
                                       Checksum(mServed + "/big.bin") + "\"/>\n" +
                                       "<patchfile local=\"s.bin\" remote=\"slow/s.bin\"/>\n");
    // RunQuillon blocks, so it runs on its own thread while the test changes the served file. The
    // future is declared after list, which the lambda holds by reference, and its destructor waits
    // for the thread; an early return from a failed ASSERT therefore leaves nothing in use.
    std::future<int> run = std::async(std::launch::async, [&] { return RunQuillon(list, mPort); });

    // The part file appears once the reply's header is in; the body then
    // takes seconds at the server's rate, so the cut lands inside it.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(mGame + "/big.bin.part"); }, 20000));
    // Gives the body time to put bytes into the part file; the range request checked below needs
    // something to continue from.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The server finds its file shorter and drops the transfer.
    fs::resize_file(mServed + "/big.bin", 8 * 1024);
    // nginx logs a request when it ends, so the name showing up in the access log means that the
    // cut transfer is over. Restoring the file earlier could let it run on to the end.
    const bool cut = WaitFor(
        [&] { return ReadFile(mPrefix + "/logs/access.log").find("big.bin") != std::string::npos; }, 10000);
    // The full file has to be back before the second pass asks for the rest. The slow file is
    // still holding the first pass open at this point.
    Serve("big.bin", big);
    ASSERT_TRUE(cut);
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(60)));
    EXPECT_EQ(0, run.get()) << Output();

    EXPECT_EQ(big, ReadFile(mGame + "/big.bin"));
    const std::string out = Output();
    EXPECT_NE(std::string::npos, out.find("Checksum failed. File appears incomplete.")) << out;
    EXPECT_NE(std::string::npos, out.find("  Retrying partially downloaded files where applicable..."))
        << out;
    // The second request for the file asked only for the rest of it.
    std::istringstream log(ReadFile(mPrefix + "/logs/access.log"));
    std::string line;
    std::vector<std::string> requests;
    while (std::getline(log, line))
    {
        if (line.find("GET /vost/patches/v2/big.bin ") != std::string::npos)
        {
            requests.push_back(line);
        }
    }
    // One request for the cut transfer and one for the rest. This is an ASSERT because requests[1]
    // is read next.
    ASSERT_EQ(2u, requests.size()) << ReadFile(mPrefix + "/logs/access.log")
                                   << ReadFile(mPrefix + "/logs/error.log");
    // The first quote followed by a space closes the logged request, and the status and body size
    // come after it. From a line with HTTP/1.1" 206 90000 "-" the stream reads 206 and 90000.
    std::istringstream second(requests[1].substr(requests[1].find("\" ") + 2));
    int status = 0;
    std::size_t sent = 0;
    second >> status >> sent;
    EXPECT_EQ(206, status);
    EXPECT_GT(sent, 0u);
    // A restart from the beginning would have sent all 98304 bytes.
    EXPECT_LT(sent, big.size());
}

// Each case adds one problem to a valid a.txt entry or takes the server away. As a.txt must stay
// "old a", the cases also show that one bad file keeps the good ones from being installed.
TEST_F(QuillonEndToEnd, FailuresLeaveTheInstalledFilesAlone)
{
    Serve("a.txt", "new a");
    Serve("b.bin", "new b");
    const std::string good =
        "<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"" + Checksum(mServed + "/a.txt") + "\"/>\n";
    // Listening and then closing yields a port where nothing answers, so a connection to it is
    // refused.
    platform::TcpListener closed;
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    const uint16_t closedPort = closed.GetPort();
    closed.Close();

    // Status 4 goes with downloads that failed or did not verify, 3 with lists refused outright.
    // "A.TXT" counts as a repeat of "a.txt", so local names are compared without regard to case.
    // An empty reason skips the message checks.
    struct Case
    {
        const char* name;
        std::string records;
        bool closedServer;
        int status;
        // Said on standard error and in the file's row.
        std::string reason;
    } cases[] = {
        {"missing on the server", good + "<patchfile local=\"data\\b.bin\" remote=\"nothere.bin\"/>\n", false,
         4, "data\\b.bin: HTTP 404"},
        {"wrong checksum",
         good + "<patchfile local=\"data\\b.bin\" remote=\"b.bin\" checksum=\"00000000\"/>\n", false, 4,
         "data\\b.bin: checksum does not match"},
        {"malformed checksum",
         good + "<patchfile local=\"data\\b.bin\" remote=\"b.bin\" checksum=\"0x12\"/>\n", false, 4, ""},
        {"wrong digest",
         good + "<patchfile local=\"data\\b.bin\" remote=\"b.bin\" sha256=\"" + std::string(64, '0') +
             "\"/>\n",
         false, 4, "data\\b.bin: SHA-256 digest does not match"},
        {"server gone", good, true, 4, "a.txt: connection refused"},
        {"hostile name", good + "<patchfile local=\"..\\escape.txt\" remote=\"b.bin\"/>\n", false, 3, ""},
        {"one file twice", good + "<patchfile local=\"A.TXT\" remote=\"b.bin\"/>\n", false, 3, ""},
        {"hostile remote name", good + "<patchfile local=\"data\\b.bin\" remote=\"../../b.bin\"/>\n", false,
         3, ""},
    };
    // Nothing is reset between cases: each one starts from the install folder the previous one
    // left, which is why it must be unchanged every time.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.status, RunQuillon(WriteList(c.records), c.closedServer ? closedPort : mPort))
            << c.name << "\n"
            << Output();
        ExpectInstalledUnchanged();
        EXPECT_FALSE(fs::exists(mInstall + "/escape.txt")) << c.name;
        if (!c.reason.empty())
        {
            EXPECT_NE(std::string::npos,
                      ReadFile(mFolder.Path("err.txt")).find("quillon: " + c.reason + "\n"))
                << c.name << "\n"
                << Output();
            // Takes the text after the first colon and space: "data\b.bin: HTTP 404" gives "HTTP
            // 404", which the file's row shows as "Checksum failed. (HTTP 404)".
            const std::string why = c.reason.substr(c.reason.find(": ") + 2);
            EXPECT_NE(std::string::npos,
                      ReadFile(mFolder.Path("out.txt")).find("Checksum failed. (" + why + ")"))
                << c.name << "\n"
                << Output();
        }
    }

    // A game program that is not there stops the run before anything is fetched.
    WriteFile(mInstall + "/noexe.xml",
              "<patchinfo exe=\"Missing\" remotepath=\"v2/\" localpath=\"game/\"/>\n" + good +
                  "<patchfile local=\"brand\\new.txt\" remote=\"a.txt\"/>\n");
    EXPECT_EQ(3, RunQuillon(mInstall + "/noexe.xml", mPort)) << Output();
    // brand\new.txt would need a new folder, so its absence shows that the run stopped before
    // preparing any target.
    EXPECT_FALSE(fs::exists(mGame + "/brand"));
    ExpectInstalledUnchanged();
}

// Two copies of the same program run from different folders, each with its own stop file, so the
// test can end the game while the decoy runs on. The 30 second limit ends both even if the test
// fails early.
TEST_F(QuillonEndToEnd, WaitsForThisInstallsGameOnly)
{
    Serve("a.txt", "new a");
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n");
    // The same program under another folder runs on: it is not this install's game.
    fs::create_directories(mFolder.Path("other"));
    fs::copy_file(QUILLON_STANDIN, mFolder.Path("other/Tolvent"));
    platform::ProcessId decoy = 0;
    ASSERT_TRUE(mSystem.StartProgram(mFolder.Path("other/Tolvent"),
                                     {"--until", mFolder.Path("stop"), "30000"}, &decoy));
    platform::ProcessId game = 0;
    ASSERT_TRUE(
        mSystem.StartProgram(mGame + "/Tolvent", {"--until", mFolder.Path("stop-game"), "30000"}, &game));
    std::future<int> run = std::async(std::launch::async, [&] { return RunQuillon(list, mPort); });
    // Quillon tells which process it waits for, and waits.
    const bool told = WaitFor(
        [&]
        {
            return ReadFile(mFolder.Path("out.txt")).find("(process " + std::to_string(game) + ") to end.") !=
                   std::string::npos;
        },
        20000);
    // A zero wait only asks for the state: timeout means that the patcher has not finished while
    // its game is alive.
    EXPECT_EQ(std::future_status::timeout, run.wait_for(std::chrono::milliseconds(0)));
    // The game is released before told is checked, so the run can finish even when the message
    // never came.
    WriteFile(mFolder.Path("stop-game"), "");
    EXPECT_TRUE(told) << Output();
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(60)));
    EXPECT_EQ(0, run.get()) << Output();
    EXPECT_EQ("new a", ReadFile(mGame + "/a.txt"));
    // The decoy was never waited for.
    EXPECT_FALSE(mSystem.WaitForProcessExit(decoy, 0));
    WriteFile(mFolder.Path("stop"), "");
    EXPECT_TRUE(mSystem.WaitForProcessExit(decoy, 10000));
    EXPECT_TRUE(mSystem.WaitForProcessExit(game, 10000));
}

// With this list the patcher's own process matches the game's path. If it waited for itself, the
// timeout command would end the run and the status would be 124 instead of 0.
TEST_F(QuillonEndToEnd, ListNamingThePatcherAsTheGameDoesNotWaitForItself)
{
    Serve("a.txt", "new a");
    WriteFile(mInstall + "/self.xml", "<patchinfo exe=\"quillon\" remotepath=\"v2/\" localpath=\"./\"/>\n"
                                      "<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n");
    EXPECT_EQ(0, RunQuillon(mInstall + "/self.xml", mPort)) << Output();
    EXPECT_EQ("new a", ReadFile(mInstall + "/a.txt"));
}

// The program is named once directly and once through a symbolic link, so comparing names alone
// would not catch both. The list's a.txt is never served; status 3 rather than 4 shows that the
// refusal comes before any download.
TEST_F(QuillonEndToEnd, ListThatWouldReplaceThePatcherIsRefused)
{
    Serve("quillon", "not the patcher");
    const std::string before = ReadFile(mInstall + "/quillon");
    fs::create_symlink(mInstall + "/quillon", mInstall + "/q-link");
    // The game in the patcher's own folder, so the list is good but for the one entry.
    fs::copy_file(QUILLON_STANDIN, mInstall + "/Tolvent");
    for (const char* local : {"quillon", "q-link"})
    {
        WriteFile(mInstall + "/self.xml",
                  std::string("<patchinfo exe=\"Tolvent\" remotepath=\"v2/\" localpath=\"./\"/>\n") +
                      "<patchfile local=\"game\\a.txt\" remote=\"a.txt\"/>\n<patchfile local=\"" + local +
                      "\" remote=\"quillon\"/>\n");
        EXPECT_EQ(3, RunQuillon(mInstall + "/self.xml", mPort)) << local << "\n" << Output();
        EXPECT_NE(std::string::npos, Output().find("it is the patcher's own program")) << Output();
        EXPECT_EQ(before, ReadFile(mInstall + "/quillon")) << local;
        EXPECT_FALSE(fs::exists(mInstall + "/quillon.part")) << local;
        ExpectInstalledUnchanged();
    }
}

TEST_F(QuillonEndToEnd, HelpPrintsTheUsage)
{
    const std::string line = "'" + mInstall + "/quillon' --help >'" + mFolder.Path("out.txt") + "' 2>'" +
                             mFolder.Path("err.txt") + "'";
    const int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << Output();
    EXPECT_NE(std::string::npos, ReadFile(mFolder.Path("out.txt")).find("Usage: Quillon.exe")) << Output();
    EXPECT_EQ(std::string::npos, Output().find("not found")) << Output();
}

// The idle time-out never fires here because data keeps arriving; the minimum rate has to end each
// transfer. The list gives no checksum, so the result depends on the transfer alone.
TEST_F(QuillonEndToEnd, TricklingServerTimesOutAndTheFileIsResumed)
{
    // Declared before the server, whose reply function holds it by reference, so it outlives the
    // server.
    const std::string resource = Bytes(5000, 3);
    // About 170 bytes a second, each piece well inside the idle time-out.
    httptest::ScriptedHttpServer server(
        [&](const std::string& request)
        {
            httptest::ScriptedReply reply{httptest::ResourceReply(resource, request, true)};
            reply.pieceBytes = 250;
            reply.pauseMs = 1500;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    // 250 bytes every 1.5 seconds is about 167 a second, well below the 400 required here over a
    // one second window. The whole file would take about 30 seconds.
    WriteFile(mInstall + "/quillon.ini", "MinimumRate = 400\nRateWindow = 1\n");
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n");
    EXPECT_EQ(4, RunQuillon(list, server.Port())) << Output();
    server.Stop();
    ExpectInstalledUnchanged();
    const std::string out = Output();
    EXPECT_NE(std::string::npos, out.find("quillon: a.txt: timed out")) << out;
    EXPECT_NE(std::string::npos, out.find("Timed out. 1 file not fully downloaded.")) << out;
    // Every pass asked again, each from where the part file ended.
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(4u, requests.size()) << out;
    int64_t last = httptest::RangeStart(requests[0]);
    EXPECT_EQ(0, last);
    for (std::size_t i = 1; i < requests.size(); ++i)
    {
        const int64_t start = httptest::RangeStart(requests[i]);
        // Strictly greater: an equal start would mean that a pass gained nothing or that its bytes
        // were thrown away.
        EXPECT_GT(start, last) << i;
        last = start;
    }
}

// When a reply ends only with the connection, a complete body looks the same as one that was cut
// off. Without a checksum the file is therefore refused with status 4; with a matching one the
// same body is installed.
TEST_F(QuillonEndToEnd, ReplyWithoutLengthIsTakenOnlyWhenItsChecksumVerifiesIt)
{
    const std::string body = Bytes(3000, 5);
    httptest::ScriptedHttpServer server([&](const std::string&)
                                        { return httptest::ScriptedReply{httptest::UntilCloseReply(body)}; });
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(4, RunQuillon(WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\"/>\n"), server.Port()))
        << Output();
    ExpectInstalledUnchanged();
    EXPECT_NE(std::string::npos, Output().find("quillon: a.txt: reply without a length")) << Output();

    // Written only so that Checksum has a file to read. The run below talks to the scripted
    // server, which sends the same body whatever is asked for.
    WriteFile(mServed + "/probe.bin", body);
    const std::string list = WriteList("<patchfile local=\"a.txt\" remote=\"a.txt\" checksum=\"" +
                                       Checksum(mServed + "/probe.bin") + "\"/>\n");
    EXPECT_EQ(0, RunQuillon(list, server.Port())) << Output();
    EXPECT_EQ(body, ReadFile(mGame + "/a.txt"));
}
} // namespace

#endif
