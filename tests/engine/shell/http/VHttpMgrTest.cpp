#include "engine/foundation/UserFolder.h"
#include "engine/shell/http/HttpRecorder.h"
#include "engine/shell/http/ScriptedHttpServer.h"

#include "foundation/VCoreApp.h"
#include "foundation/VThreadTagger.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "shell/http/HttpRequestText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace httptest;

namespace
{

VHttpRequest TextRequest(const ScriptedHttpServer& server, int32_t method = kHttpGet)
{
    VHttpRequest r;
    r.method = method;
    r.host = server.Host().c_str();
    r.path = "/mart/dev/index.php";
    r.referer = "Marten";
    r.timeout = 5.0f;
    return r;
}

// Starts the request and waits until its thread ended.
void RunRequest(VHttpRequest& request, HttpRecorder& recorder)
{
    recorder.Attach(request);
    ASSERT_NE(VHttpMgr::StartRequest(request), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
}

// The system's name of a thread of this process; empty once it is gone.
std::string ThreadName(uint32_t id)
{
    std::ifstream in("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::vector<std::string> HttpThreadsAlive()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream in(entry.path() / "comm");
        std::string name;
        std::getline(in, name);
        if (name.rfind("HTTP Thread", 0) == 0)
        {
            names.push_back(name);
        }
    }
    return names;
}

class LoggingApp : public VCoreApp
{
public:
    bool DoLogging() const override { return true; }
};

} // namespace

TEST(VHttpMgr, GetAndPostGoOutAsBuilt)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedReply{SizedReply(200, "ok")}; });
    ASSERT_TRUE(server.Start());

    VHttpRequest get = TextRequest(server);
    HttpRecorder getRecorder;
    RunRequest(get, getRecorder);

    VHttpRequest post = TextRequest(server, kHttpPost);
    post.contentType = "application/x-www-form-urlencoded";
    std::string form = "action=handshake&context=fts_client";
    post.body.assign(form.begin(), form.end());
    HttpRecorder postRecorder;
    RunRequest(post, postRecorder);

    std::vector<std::string> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    std::string expectGet;
    std::string expectPost;
    ASSERT_TRUE(BuildRequest(get, expectGet));
    ASSERT_TRUE(BuildRequest(post, expectPost));
    EXPECT_EQ(seen[0], expectGet);
    EXPECT_EQ(seen[1], expectPost);
    EXPECT_EQ(seen[0].rfind("GET /mart/dev/index.php HTTP/1.1\r\nHost: " + server.Host() + "\r\n", 0), 0u);
    EXPECT_NE(seen[1].find("Content-Length: 35\r\n\r\n" + form + "\r\n"), std::string::npos);
}

TEST(VHttpMgr, RepliesOfEachFramingReachOnReply)
{
    const struct
    {
        const char* name;
        std::string reply;
        std::vector<std::string> outcome;
        std::string body;
        bool bodyNull;
    } cases[] = {
        {"sized",
         SizedReply(200, "<marten/>", "application/xml"),
         {"reply 9 9", "progress 2 9 9"},
         "<marten/>",
         false},
        {"chunked",
         ChunkedReply({"<mar", "ten/>"}, "text/xml"),
         {"reply 9 -1", "progress 2 9 -1"},
         "<marten/>",
         false},
        {"both: length wins",
         SizedReply(200, "3\r\nabc\r\n0\r\n\r\n", "text/plain", "Transfer-Encoding: chunked\r\n"),
         {"reply 13 13", "progress 2 13 13"},
         "3\r\nabc\r\n0\r\n\r\n",
         false},
        {"binary body is terminated too",
         SizedReply(200, std::string("a\0b", 3), "image/png"),
         {"reply 3 3", "progress 2 3 3"},
         std::string("a\0b", 3),
         false},
        {"until close gives no body", UntilCloseReply("<p/>"), {"reply 0 -1", "progress 2 4 -1"}, "", true},
        {"empty body", SizedReply(200, ""), {"reply 0 0", "progress 2 0 0"}, "", true},
    };
    for (const auto& c : cases)
    {
        std::string reply = c.reply;
        ScriptedHttpServer server([reply](const std::string&) { return ScriptedReply{reply}; });
        ASSERT_TRUE(server.Start());
        VHttpRequest r = TextRequest(server, kHttpPost);
        HttpRecorder recorder;
        RunRequest(r, recorder);
        EXPECT_EQ(recorder.Events(), c.outcome) << c.name;
        EXPECT_EQ(recorder.body, c.body) << c.name;
        EXPECT_EQ(recorder.bodyNull, c.bodyNull) << c.name;
        if (!c.bodyNull)
        {
            EXPECT_TRUE(recorder.bodyTerminated) << c.name;
        }
    }
}

TEST(VHttpMgr, ErrorStatusesCutOffBodiesAndRefusedConnectionsFail)
{
    const struct
    {
        const char* name;
        std::string reply;
    } cases[] = {
        {"not found", SizedReply(404, "<html>no</html>", "text/html")},
        {"server error", SizedReply(500, "oops")},
        {"partial content for a range not asked",
         ResourceReply("0123456789", "\r\nRange: bytes=4-\r\n", true)},
        {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part"},
        {"chunked cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n"},
        {"garbage", "SSH-2.0-OpenSSH\r\n\r\n"},
        {"nothing at all", ""},
    };
    for (const auto& c : cases)
    {
        std::string reply = c.reply;
        ScriptedHttpServer server([reply](const std::string&) { return ScriptedReply{reply}; });
        ASSERT_TRUE(server.Start());
        VHttpRequest r = TextRequest(server);
        HttpRecorder recorder;
        RunRequest(r, recorder);
        EXPECT_EQ(recorder.Outcome(), std::vector<std::string>{"failure"}) << c.name;
    }

    // A port nobody listens on.
    uint16_t port = 0;
    {
        ScriptedHttpServer gone([](const std::string&) { return ScriptedReply{}; });
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    VHttpRequest r;
    r.host = ("127.0.0.1:" + std::to_string(port)).c_str();
    r.path = "/";
    r.timeout = 5.0f;
    HttpRecorder recorder;
    RunRequest(r, recorder);
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{"failure"});
}

TEST(VHttpMgr, SilentServerTimesOutWithinTheRequestTimeout)
{
    ScriptedHttpServer server(
        [](const std::string&)
        {
            ScriptedReply reply;
            reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
            reply.holdMs = 20000;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    VHttpRequest r = TextRequest(server);
    r.timeout = 0.3f;
    HttpRecorder recorder;
    recorder.Attach(r);
    auto start = std::chrono::steady_clock::now();
    ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"timeout", "failure"}));
    EXPECT_LT(took, std::chrono::seconds(10));
    server.Stop();
}

TEST(VHttpMgr, SlowPiecesWithinTheTimeoutNeverTimeOut)
{
    std::string body(40, 'x');
    ScriptedHttpServer server(
        [body](const std::string&)
        {
            ScriptedReply reply;
            reply.bytes = SizedReply(200, body);
            reply.pieceBytes = 10;
            reply.pauseMs = 150; // the whole reply takes longer than the time-out
            return reply;
        });
    ASSERT_TRUE(server.Start());
    VHttpRequest r = TextRequest(server);
    r.timeout = 0.5f;
    HttpRecorder recorder;
    RunRequest(r, recorder);
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 40 40", "progress 2 40 40"}));
    EXPECT_EQ(recorder.body, body);
}

TEST(VHttpMgr, ProgressIsReportedOncePerStep)
{
    std::string body(5000, 'y');
    ScriptedHttpServer server(
        [body](const std::string&)
        {
            ScriptedReply reply;
            reply.bytes = SizedReply(200, body);
            reply.pieceBytes = 1000;
            reply.pauseMs = 20;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    VHttpRequest r = TextRequest(server);
    r.progressStep = 2048;
    HttpRecorder recorder;
    RunRequest(r, recorder);
    std::vector<std::string> events = recorder.Events();
    ASSERT_GE(events.size(), 4u);
    // Reports at the 2048 and 4096 boundaries of the bytes received, then the end.
    int receiving = 0;
    for (const std::string& e : events)
    {
        if (e.rfind("progress 1 ", 0) == 0 || e.rfind("progress 0 ", 0) == 0)
        {
            ++receiving;
            EXPECT_NE(e.find(" 5000"), std::string::npos) << e;
        }
    }
    EXPECT_EQ(receiving, 2);
    EXPECT_EQ(events[events.size() - 2], "reply 5000 5000");
    EXPECT_EQ(events.back(), "progress 2 5000 5000");
}

TEST(VHttpMgr, UnsafeRequestsAreRefusedWithoutCallbacks)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedReply{SizedReply(200, "ok")}; });
    ASSERT_TRUE(server.Start());
    for (int i = 0; i < 5; ++i)
    {
        VHttpRequest r = TextRequest(server);
        HttpRecorder recorder;
        recorder.Attach(r);
        switch (i)
        {
            case 0:
                r.path = "/x HTTP/1.1\r\nHost: evil\r\n\r\nGET /";
                break;
            case 1:
                r.host = "127.0.0.1\r\nX: y";
                break;
            case 2:
                r.targetFile = "..\\..\\bin\\sh";
                break;
            case 3:
                r.targetFile = "a\nb";
                break;
            case 4:
                r.resumeOffset = -1;
                break;
        }
        EXPECT_EQ(VHttpMgr::StartRequest(r), nullptr) << i;
        EXPECT_TRUE(VHttpMgr::WaitUntilIdle(5000));
        EXPECT_TRUE(recorder.Events().empty()) << i;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(VHttpMgr, ManyRequestsRunAtOnceEachOnItsOwnNamedThread)
{
    constexpr int kCount = 8;
    ScriptedHttpServer server(
        [](const std::string& request)
        {
            ScriptedReply reply;
            size_t at = request.find("GET /") + 5;
            reply.bytes = SizedReply(200, request.substr(at, request.find(' ', at) - at));
            reply.holdMs = 0;
            reply.pieceBytes = 8;
            reply.pauseMs = 30;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    HttpRecorder recorders[kCount];
    std::set<std::string> names;
    for (int i = 0; i < kCount; ++i)
    {
        VHttpRequest r = TextRequest(server);
        r.path = ("/" + std::to_string(i)).c_str();
        recorders[i].Attach(r);
        ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    }
    EXPECT_GT(VHttpMgr::GetRunningCount(), 0);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
    EXPECT_EQ(VHttpMgr::GetRunningCount(), 0);

    std::set<uint32_t> threads;
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(recorders[i].body, std::to_string(i));
        for (uint32_t id : recorders[i].threads)
        {
            EXPECT_NE(id, platform::CurrentThreadId());
            threads.insert(id);
        }
        EXPECT_EQ(recorders[i].threads.front(), recorders[i].threads.back());
    }
    EXPECT_EQ(threads.size(), static_cast<size_t>(kCount));

    // Every request thread is gone soon after the count reached 0.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!HttpThreadsAlive().empty() && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(HttpThreadsAlive().empty());
}

TEST(VHttpMgr, CallbacksRunOnAThreadNamedHttpThread)
{
    std::string name;
    ScriptedHttpServer server([](const std::string&) { return ScriptedReply{SizedReply(200, "ok")}; });
    ASSERT_TRUE(server.Start());
    VHttpRequest r = TextRequest(server);
    r.replyContext = &name;
    r.onReply = [](const char*, int32_t, int32_t, void* context)
    {
        const char* text = VThreadTagger::GetInstance()->GetCurrentThreadName().GetText();
        *static_cast<std::string*>(context) = (text != nullptr ? std::string(text) : std::string()) + " / " +
                                              ThreadName(platform::CurrentThreadId());
    };
    ASSERT_NE(VHttpMgr::StartRequest(r), nullptr);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
    // The registry's name, and the system's name of the same thread.
    EXPECT_EQ(name.rfind("HTTP Thread [", 0), 0u) << name;
    EXPECT_NE(name.find("] / HTTP Thread"), std::string::npos) << name;
}

TEST(VHttpMgr, CredentialsGoOnTheWireButNeverIntoTheLog)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedReply{SizedReply(200, "ok")}; });
    ASSERT_TRUE(server.Start());
    foundationtest::UserFolder user;
    LoggingApp app;
    VCoreApp* before = VCoreApp::GetStored();
    VCoreApp::SetStored(&app);
    platform::StartDebugCapture();

    VHttpRequest r = TextRequest(server);
    r.user = "patchuser";
    r.password = "hunter2-secret";
    HttpRecorder recorder;
    RunRequest(r, recorder);

    std::string log = platform::StopDebugCapture();
    VCoreApp::SetStored(before);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("Authorization: Basic cGF0Y2h1c2VyOmh1bnRlcjItc2VjcmV0\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("Grabbed mutex (/mart/dev/index.php)"), std::string::npos) << log;
    EXPECT_NE(log.find("Released mutex (/mart/dev/index.php)"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find("cGF0Y2h1c2VyOmh1bnRlcjItc2VjcmV0"), std::string::npos);
}

TEST(VHttpMgr, TheReturnedLockIsHeldForTheWholeExchange)
{
    ScriptedHttpServer server(
        [](const std::string&)
        {
            ScriptedReply reply;
            reply.bytes = SizedReply(200, "late");
            reply.pieceBytes = 20;
            reply.pauseMs = 100;
            return reply;
        });
    ASSERT_TRUE(server.Start());
    VHttpRequest r = TextRequest(server);
    HttpRecorder recorder;
    recorder.Attach(r);
    std::shared_ptr<VHttpLock> lock = VHttpMgr::StartRequest(r);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(r.mutex, lock);
    // Wait until the thread is inside the exchange, then wait on the lock.
    while (server.Requests().empty())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lock->Acquire());
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 4 4", "progress 2 4 4"}));
    lock->Release();
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(10000));
}
