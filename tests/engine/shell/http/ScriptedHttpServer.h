// A loopback HTTP server for tests: answers each connection with a reply
// the test scripts (sized, chunked, cut off, silent, slow, any status) and
// records every request text it received.
#pragma once

#include "platform/TcpListener.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest
{

struct ScriptedReply
{
    // Everything sent, header and body, as it goes on the wire.
    std::string bytes;
    // Sent in pieces of this many bytes (0: in one piece) ...
    size_t pieceBytes = 0;
    // ... with this pause between them.
    int32_t pauseMs = 0;
    // After sending, the connection stays open and silent this long.
    int32_t holdMs = 0;
};

class ScriptedHttpServer
{
public:
    using Handler = std::function<ScriptedReply(const std::string& request)>;

    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // Listens on 127.0.0.1 on a port of the system's choice.
    bool Start();
    // Ends every hold early, closes every connection and joins the threads.
    void Stop();

    uint16_t Port() const { return mListener.GetPort(); }
    // "127.0.0.1:<port>".
    std::string Host() const;
    std::vector<std::string> Requests() const;

private:
    void AcceptLoop();
    void Serve(platform::TcpSocket socket);
    bool WaitStopped(int32_t milliseconds);

    Handler mHandler;
    platform::TcpListener mListener;
    std::atomic<bool> mStopping{false};
    std::thread mAcceptThread;
    mutable std::mutex mMutex;
    std::condition_variable mStopSignal;
    std::vector<std::thread> mConnections;
    std::vector<std::string> mRequests;
};

// "HTTP/1.1 <status> <reason>" with Content-Type and Content-Length.
std::string SizedReply(int status, const std::string& body, const std::string& contentType = "text/plain",
                       const std::string& extraHeaders = "");
// Chunked coding of the pieces, ended by the last chunk.
std::string ChunkedReply(const std::vector<std::string>& pieces,
                         const std::string& contentType = "text/plain");
// Neither length nor chunked coding: the body ends with the connection.
std::string UntilCloseReply(const std::string& body, const std::string& contentType = "text/plain");
// The start of "Range: bytes=<start>-" in a request text; -1 without.
int64_t RangeStart(const std::string& request);
// The resource from the asked start as 206 with Content-Range when
// honouring the range, or whole as 200.
std::string ResourceReply(const std::string& resource, const std::string& request, bool honourRange);

} // namespace httptest
