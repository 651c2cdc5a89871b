// HTTP client throughput: a large file downloaded from a loopback server by
// the engine's client, and by curl from the same server in the same run.
// Also the reply parser alone on a chunked body in memory.
#include "platform/TcpListener.h"
#include "shell/http/VHttpMgr.h"
#include "shell/http/VHttpReplyParser.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Measures downloads of one 64 MiB file and, separately, the parsing of a chunked reply.
// FileServer answers from memory on its own thread, and Server() keeps a single instance that both
// download benchmarks share, so they meet the same sender. The parser benchmark uses no network:
// it feeds a prebuilt reply in slices to a new parser each time.
constexpr size_t kFileBytes = 64 * 1024 * 1024;

// Serves the same sized file for every request, one connection at a time.
class FileServer
{
public:
    // The data and the listening port must be ready before the thread starts, since Loop uses
    // both. Port 0 lets the system pick a free port, which Host() reports.
    FileServer() : mData(kFileBytes)
    {
        for (size_t i = 0; i < mData.size(); ++i)
        {
            // The pattern of 131 * i repeats every 256 bytes, and the shift adds 1 per 2048 byte
            // block: byte 0 is 0, byte 2048 is 1.
            mData[i] = static_cast<char>(i * 131 + (i >> 11));
        }
        mListener.Listen("127.0.0.1", 0);
        mThread = std::thread([this]() { Loop(); });
    }
    ~FileServer()
    {
        mStop = true;
        mThread.join();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(mListener.GetPort()); }

private:
    void Loop()
    {
        while (!mStop)
        {
            platform::TcpSocket socket;
            // The short wait makes the loop come back to mStop even when no client connects.
            if (mListener.Accept(socket, 50) != platform::NetResult::Ok)
            {
                continue;
            }
            std::string request;
            char buffer[4096];
            // The headers may arrive in pieces, so the search covers all that was received so far.
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                size_t got = 0;
                if (socket.Receive(buffer, sizeof buffer, 2000, got) != platform::NetResult::Ok)
                {
                    break;
                }
                request.append(buffer, got);
            }
            std::string header =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(mData.size()) + "\r\nConnection: close\r\n\r\n";
            socket.SendAll(header.data(), header.size());
            socket.SendAll(mData.data(), mData.size());
            socket.Close();
        }
    }

    std::vector<char> mData;
    platform::TcpListener mListener;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

FileServer& Server()
{
    // Built on first use, so running only the parser benchmark starts no server thread.
    static FileServer server;
    return server;
}

std::string TargetPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_HttpClientDownload(benchmark::State& state)
{
    FileServer& server = Server();
    const std::string target = TargetPath("vost-http-bench.bin");
    for (auto _ : state)
    {
        VHttpRequest request;
        request.host = server.Host().c_str();
        request.path = "/big.bin";
        request.referer = "bench";
        request.targetFile = target.c_str();
        request.timeout = 10.0f;
        if (VHttpMgr::StartRequest(request) == nullptr || !VHttpMgr::WaitUntilIdle(60000))
        {
            state.SkipWithError("download did not run");
            break;
        }
    }
    if (std::filesystem::file_size(target) != kFileBytes)
    {
        state.SkipWithError("download incomplete");
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_HttpClientDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlDownload(benchmark::State& state)
{
    if (std::system("command -v curl >/dev/null 2>&1") != 0)
    {
        state.SkipWithError("curl is not installed; the comparison is skipped");
        return;
    }
    FileServer& server = Server();
    const std::string target = TargetPath("vost-http-bench-curl.bin");
    const std::string command = "curl -s -o '" + target + "' http://" + server.Host() + "/big.bin";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("curl failed");
            break;
        }
    }
    std::error_code ignored;
    // The error code overload does not throw when a failed curl left no file.
    std::filesystem::remove(target, ignored);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
// Curl runs in a child process, whose work the CPU time of this thread would not show, so wall
// time is used.
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplyParserChunked(benchmark::State& state)
{
    std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string piece(16 * 1024, 'z');
    for (int i = 0; i < 64; ++i)
    {
        // Chunk sizes are in hexadecimal: 4000 is 16384, the length of piece, and the two must
        // change together.
        reply += "4000\r\n" + piece + "\r\n";
    }
    reply += "0\r\n\r\n";
    std::vector<uint8_t> body;
    for (auto _ : state)
    {
        VHttpReplyParser parser;
        body.clear();
        // A slice is 16384 bytes but a framed chunk is 16392, so the slice edges drift through the
        // chunks by 8 bytes each time. The last slice is shorter.
        for (size_t at = 0; at < reply.size(); at += 16384)
        {
            size_t n = reply.size() - at < 16384 ? reply.size() - at : 16384;
            parser.Feed(reinterpret_cast<const uint8_t*>(reply.data() + at), n, body);
        }
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ReplyParserChunked);

} // namespace
