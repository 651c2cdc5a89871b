// Loopback HTTP server with scripted replies.
#include "engine/shell/http/ScriptedHttpServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace httptest
{

namespace
{

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The Content-Length of a request header; 0 without.
size_t RequestBodyLength(const std::string& header)
{
    std::string lower = Lower(header);
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
    {
        return 0;
    }
    return static_cast<size_t>(std::strtoul(header.c_str() + at + 17, nullptr, 10));
}

const char* Reason(int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : mHandler(std::move(handler))
{
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    Stop();
}

bool ScriptedHttpServer::Start()
{
    if (!mListener.Listen("127.0.0.1", 0))
    {
        return false;
    }
    mAcceptThread = std::thread([this]() { AcceptLoop(); });
    return true;
}

void ScriptedHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mStopping = true;
    }
    mStopSignal.notify_all();
    if (mAcceptThread.joinable())
    {
        mAcceptThread.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        connections.swap(mConnections);
    }
    for (std::thread& t : connections)
    {
        t.join();
    }
    mListener.Close();
}

std::string ScriptedHttpServer::Host() const
{
    return "127.0.0.1:" + std::to_string(Port());
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mRequests;
}

bool ScriptedHttpServer::WaitStopped(int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mStopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [this]() { return mStopping.load(); });
}

void ScriptedHttpServer::AcceptLoop()
{
    while (!mStopping)
    {
        platform::TcpSocket socket;
        if (mListener.Accept(socket, 20) != platform::NetResult::Ok)
        {
            continue;
        }
        std::lock_guard<std::mutex> guard(mMutex);
        mConnections.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
    }
}

void ScriptedHttpServer::Serve(platform::TcpSocket socket)
{
    // Read the header, then as much body as it announces plus the line end
    // that follows a POST body.
    std::string request;
    std::vector<char> buffer(4096);
    size_t wanted = std::string::npos;
    auto start = std::chrono::steady_clock::now();
    while (!mStopping && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    {
        size_t got = 0;
        platform::NetResult result = socket.Receive(buffer.data(), buffer.size(), 50, got);
        if (result == platform::NetResult::Ok)
        {
            request.append(buffer.data(), got);
        }
        else if (result != platform::NetResult::TimedOut)
        {
            break;
        }
        size_t headerEnd = request.find("\r\n\r\n");
        if (headerEnd != std::string::npos && wanted == std::string::npos)
        {
            size_t body = RequestBodyLength(request.substr(0, headerEnd + 2));
            wanted = headerEnd + 4 + (request.compare(0, 5, "POST ") == 0 ? body + 2 : 0);
        }
        if (wanted != std::string::npos && request.size() >= wanted)
        {
            break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mRequests.push_back(request);
    }
    ScriptedReply reply = mHandler(request);
    size_t piece = reply.pieceBytes == 0 ? reply.bytes.size() : reply.pieceBytes;
    for (size_t at = 0; at < reply.bytes.size() && !mStopping; at += piece)
    {
        if (at > 0 && reply.pauseMs > 0 && WaitStopped(reply.pauseMs))
        {
            break;
        }
        size_t n = std::min(piece, reply.bytes.size() - at);
        if (!socket.SendAll(reply.bytes.data() + at, n))
        {
            break;
        }
    }
    if (reply.holdMs > 0)
    {
        WaitStopped(reply.holdMs);
    }
    socket.Close();
}

std::string SizedReply(int status, const std::string& body, const std::string& contentType,
                       const std::string& extraHeaders)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
           "Connection: close\r\n\r\n" + body;
}

std::string ChunkedReply(const std::vector<std::string>& pieces, const std::string& contentType)
{
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                      "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    char size[32];
    for (const std::string& piece : pieces)
    {
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size;
        out += piece;
        out += "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

std::string UntilCloseReply(const std::string& body, const std::string& contentType)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n\r\n" + body;
}

int64_t RangeStart(const std::string& request)
{
    size_t at = Lower(request).find("\r\nrange: bytes=");
    if (at == std::string::npos)
    {
        return -1;
    }
    return std::strtoll(request.c_str() + at + 15, nullptr, 10);
}

std::string ResourceReply(const std::string& resource, const std::string& request, bool honourRange)
{
    int64_t start = RangeStart(request);
    if (!honourRange || start < 0 || start > static_cast<int64_t>(resource.size()))
    {
        return SizedReply(200, resource, "application/octet-stream");
    }
    std::string part = resource.substr(static_cast<size_t>(start));
    std::string range = "Content-Range: bytes " + std::to_string(start) + "-" +
                        std::to_string(resource.empty() ? 0 : resource.size() - 1) + "/" +
                        std::to_string(resource.size()) + "\r\n";
    return SizedReply(206, part, "application/octet-stream", range);
}

} // namespace httptest
