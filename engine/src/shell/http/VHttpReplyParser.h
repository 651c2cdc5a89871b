// VHttpReplyParser: reads an HTTP/1.1 reply as its bytes arrive.
//
// Works on byte buffers only (no socket), so the receive loop and the fuzz
// target drive it the same way. The header ends at the first CR LF CR LF.
// The body is framed by Content-Length when present (it wins over chunked
// coding), else by chunked coding when Transfer-Encoding is "chunked", else
// it runs until the peer closes. Nothing announced is trusted beyond what
// arrives: lengths only bound what is taken, never what is allocated.
#pragma once

#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class VHttpReplyParser
{
public:
    enum class Framing
    {
        Unknown,   // header not seen yet
        Sized,     // Content-Length
        Chunked,   // chunked transfer coding
        UntilClose // neither: the body ends when the peer closes
    };

    // A header may not be longer than this; a chunk-size or trailer line
    // not longer than kMaxLineBytes.
    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxLineBytes = 4096;
    // Bodies and lengths beyond this are refused (totals are 32-bit).
    static constexpr int64_t kMaxBodyBytes = 0x7FFFFFFF;

    // Takes the next bytes of the stream and appends the decoded body bytes
    // among them to body. False once the reply is malformed (see GetError);
    // later calls then do nothing. Bytes after a complete body are ignored.
    bool Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& body);

    bool IsHeaderDone() const { return mHeaderDone; }
    // True once the framing says the whole body arrived: every byte of
    // Content-Length, or the last chunk and its trailer. Never for UntilClose.
    bool IsComplete() const { return mComplete; }
    bool HasFailed() const { return mError != nullptr; }
    // Why the reply was refused; null while it is fine.
    const char* GetError() const { return mError; }

    // The status code of the status line; -1 until the header is done.
    int32_t GetStatus() const { return mStatus; }
    // Bytes of the header including the blank line; -1 until seen.
    int32_t GetHeaderLength() const { return mHeaderLength; }
    Framing GetFraming() const { return mFraming; }
    // The Content-Length value; -1 when there was none.
    int64_t GetContentLength() const { return mContentLength; }
    // The first byte position of "Content-Range: bytes first-last/size";
    // -1 when absent or malformed.
    int64_t GetRangeStart() const { return mRangeStart; }
    // Decoded body bytes handed out so far.
    int64_t GetBodyBytes() const { return mBodyBytes; }
    // Raw bytes taken so far, header included.
    int64_t GetReceivedBytes() const { return mReceived; }

    // The header's value, trimmed, by case-insensitive name; null when absent.
    const VString* FindHeader(const char* name) const;
    const std::vector<std::pair<VString, VString>>& GetHeaders() const { return mHeaders; }

private:
    enum class ChunkState
    {
        SizeLine,
        Data,
        DataEnd,
        Trailer,
    };

    bool Fail(const char* why);
    bool ParseHeader();
    bool TakeSized(const uint8_t* data, size_t size, std::vector<uint8_t>& body);
    bool TakeChunked(const uint8_t* data, size_t size, std::vector<uint8_t>& body);
    bool TakeUntilClose(const uint8_t* data, size_t size, std::vector<uint8_t>& body);
    bool ParseChunkSize();
    bool Deliver(const uint8_t* data, size_t size, std::vector<uint8_t>& body);

    std::vector<uint8_t> mHeaderBytes;
    std::vector<std::pair<VString, VString>> mHeaders;
    std::vector<uint8_t> mLine;
    const char* mError = nullptr;
    bool mHeaderDone = false;
    bool mComplete = false;
    int32_t mStatus = -1;
    int32_t mHeaderLength = -1;
    Framing mFraming = Framing::Unknown;
    int64_t mContentLength = -1;
    int64_t mRangeStart = -1;
    int64_t mBodyBytes = 0;
    int64_t mReceived = 0;
    ChunkState mChunkState = ChunkState::SizeLine;
    int64_t mChunkLeft = 0;
    int32_t mDataEndSeen = 0;
};
