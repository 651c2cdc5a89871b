// Incremental reader of HTTP/1.1 replies: status line, header lines and the
// three body framings.
#include "shell/http/VHttpReplyParser.h"

#include "foundation/IniFile.h"
#include "foundation/TextUtils.h"

#include <cstring>

namespace
{

// Reads an HTTP reply handed over in pieces of any size and passes on its body bytes. Feed gathers
// bytes until the blank line, then ParseHeader takes the status, the header fields and the
// framing, and later bytes go to the Take method of that framing. Body bytes pass through Deliver,
// which enforces the size limit. All progress lives in members, so a piece may end anywhere, even
// inside a chunk size line. The first error sticks and makes later Feed calls fail.
void OnHeaderLine(const char*, const char* key, const char* value, void* user)
{
    // An entry with an empty key is dropped; user is the parser's mHeaders list.
    if (key[0] != 0)
    {
        static_cast<std::vector<std::pair<VString, VString>>*>(user)->emplace_back(
            VString(key, static_cast<int32_t>(std::strlen(key))),
            VString(value, static_cast<int32_t>(std::strlen(value))));
    }
}

// Whole text of decimal digits, at most kMaxBodyBytes; -1 otherwise.
int64_t ParseDecimal(const char* text, int32_t length)
{
    if (length < 1)
    {
        return -1;
    }
    int64_t value = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so an overlong number stops as soon as it passes the limit
        // instead of growing on.
        if (value > VHttpReplyParser::kMaxBodyBytes)
        {
            return -1;
        }
    }
    return value;
}

} // namespace

// Returns false so that callers can fail and return in one statement. The first cause is kept, and
// only as a pointer, so why must outlive the parser; the callers here pass literals.
bool VHttpReplyParser::Fail(const char* why)
{
    if (mError == nullptr)
    {
        mError = why;
    }
    return false;
}

// Gives the first match, ignoring case. The pointer leads into mHeaders and holds only while that
// list is unchanged.
const VString* VHttpReplyParser::FindHeader(const char* name) const
{
    for (const auto& header : mHeaders)
    {
        if (header.first.EqualsNoCase(name))
        {
            return &header.second;
        }
    }
    return nullptr;
}

// Appends to body without clearing it, so the caller empties it between calls. True means no error
// so far, not that the reply is complete.
bool VHttpReplyParser::Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
    if (mError != nullptr)
    {
        return false;
    }
    if (data == nullptr || size == 0)
    {
        return true;
    }
    mReceived += static_cast<int64_t>(size);
    if (!mHeaderDone)
    {
        // Look for the blank line in what is kept plus the new bytes; the
        // search may straddle the boundary, so start 3 bytes back.
        size_t before = mHeaderBytes.size();
        // Cannot underflow: a header that reaches the limit without its blank line has already
        // failed below, and the error stops later calls.
        size_t room = kMaxHeaderBytes - before;
        size_t take = size < room ? size : room;
        mHeaderBytes.insert(mHeaderBytes.end(), data, data + take);
        // With 10 bytes kept, the search starts at 7, so a blank line whose first three bytes came
        // in the last call is still found.
        size_t from = before >= 3 ? before - 3 : 0;
        size_t end = 0;
        for (size_t i = from; i + 4 <= mHeaderBytes.size(); ++i)
        {
            if (std::memcmp(&mHeaderBytes[i], "\r\n\r\n", 4) == 0)
            {
                end = i + 4;
                break;
            }
        }
        if (end == 0)
        {
            if (mHeaderBytes.size() >= kMaxHeaderBytes)
            {
                return Fail("reply header too long");
            }
            return true;
        }
        // With 10 bytes kept and the blank line ending at 14, the body starts at offset 4 of data.
        // The subtraction is positive because an earlier end would have been found by an earlier
        // call.
        size_t bodyStart = end - before; // offset into data of the first body byte
        mHeaderBytes.resize(end);
        mHeaderLength = static_cast<int32_t>(end);
        mHeaderDone = true;
        if (!ParseHeader())
        {
            return false;
        }
        data += bodyStart;
        size -= bodyStart;
        // An empty body brings no byte that could trigger completion in TakeSized, so it is
        // settled here.
        if (mFraming == Framing::Sized && mContentLength == 0)
        {
            mComplete = true;
        }
        if (size == 0)
        {
            return true;
        }
    }
    // Bytes after the end of the body are ignored, though they were added to mReceived.
    if (mComplete)
    {
        return true;
    }
    switch (mFraming)
    {
        case Framing::Sized:
            return TakeSized(data, size, body);
        case Framing::Chunked:
            return TakeChunked(data, size, body);
        case Framing::UntilClose:
            return TakeUntilClose(data, size, body);
        // Not reached after a good header, since ParseHeader picks one of the other framings
        // before it returns true.
        case Framing::Unknown:
            break;
    }
    return Fail("no framing");
}

bool VHttpReplyParser::ParseHeader()
{
    const uint8_t* p = mHeaderBytes.data();
    const uint8_t* end = p + mHeaderLength - 2; // the last CR LF ends the blank line
    // Status line: "HTTP/1.x NNN reason".
    const uint8_t* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
    {
        ++lineEnd;
    }
    size_t lineLength = static_cast<size_t>(lineEnd - p);
    // The shortest line accepted is 12 bytes, such as "HTTP/1.1 200": the blank is at index 8 and
    // the status digits are at 9 to 11. The length test comes first and keeps those reads in
    // range.
    if (lineLength < 12 || std::memcmp(p, "HTTP/1.", 7) != 0 || p[8] != ' ')
    {
        return Fail("malformed status line");
    }
    int32_t status = 0;
    for (int i = 9; i < 12; ++i)
    {
        if (p[i] < '0' || p[i] > '9')
        {
            return Fail("malformed status code");
        }
        status = status * 10 + (p[i] - '0');
    }
    // Refuses a longer number: "HTTP/1.1 2000" must not pass as status 200.
    if (lineLength > 12 && p[12] != ' ')
    {
        return Fail("malformed status code");
    }
    mStatus = status;

    // Header lines go through the engine's one line splitter; lines without
    // a separator are skipped.
    IniFile::Tokenize(reinterpret_cast<const char*>(lineEnd), static_cast<int32_t>(end - lineEnd),
                      OnHeaderLine, &mHeaders);

    const VString* length = nullptr;
    for (const auto& header : mHeaders)
    {
        if (!header.first.EqualsNoCase("Content-Length"))
        {
            continue;
        }
        // A repeated field is accepted only with the same text, because two different lengths
        // would leave the body's end in doubt. The comparison is of text, so "5" and "05"
        // conflict.
        if (length != nullptr && !(*length == header.second))
        {
            return Fail("conflicting Content-Length");
        }
        length = &header.second;
    }
    if (length != nullptr)
    {
        mContentLength = ParseDecimal(length->GetText(), length->GetLength());
        if (mContentLength < 0)
        {
            return Fail("bad Content-Length");
        }
        mFraming = Framing::Sized;
    }
    else
    {
        const VString* coding = FindHeader("Transfer-Encoding");
        mFraming =
            coding != nullptr && coding->EqualsNoCase("chunked") ? Framing::Chunked : Framing::UntilClose;
    }

    if (const VString* range = FindHeader("Content-Range"))
    {
        const char* r = range->GetText();
        if (std::strncmp(r, "bytes ", 6) == 0)
        {
            const char* dash = std::strchr(r + 6, '-');
            if (dash != nullptr)
            {
                mRangeStart = ParseDecimal(r + 6, static_cast<int32_t>(dash - (r + 6)));
            }
        }
    }
    return true;
}

bool VHttpReplyParser::Deliver(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
    // Tested before the copy, so a piece that would pass the limit is refused as a whole.
    if (mBodyBytes + static_cast<int64_t>(size) > kMaxBodyBytes)
    {
        return Fail("body too long");
    }
    body.insert(body.end(), data, data + size);
    mBodyBytes += static_cast<int64_t>(size);
    return true;
}

bool VHttpReplyParser::TakeSized(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
    int64_t left = mContentLength - mBodyBytes;
    // Never takes more than was promised: with 10 bytes left and 25 at hand it delivers 10 and
    // drops the others.
    size_t take = static_cast<int64_t>(size) < left ? size : static_cast<size_t>(left);
    if (!Deliver(data, take, body))
    {
        return false;
    }
    if (mBodyBytes == mContentLength)
    {
        mComplete = true;
    }
    return true;
}

bool VHttpReplyParser::TakeUntilClose(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
    // mComplete is not set for this framing; the end is the close of the connection, which only
    // the caller sees.
    return Deliver(data, size, body);
}

// Reads mLine, already without its line end: "1A;x" gives 1 * 16 + 10 = 26. mChunkLeft changes
// only when the whole line is acceptable.
bool VHttpReplyParser::ParseChunkSize()
{
    // "<hex>[;extensions]" with optional blanks before the extensions.
    size_t i = 0;
    int64_t value = 0;
    size_t digits = 0;
    while (i < mLine.size() && HexDigitValue(static_cast<char>(mLine[i])) >= 0)
    {
        value = value * 16 + HexDigitValue(static_cast<char>(mLine[i]));
        // Tested at each digit so that a long run of digits is stopped early.
        if (value > kMaxBodyBytes)
        {
            return Fail("chunk too long");
        }
        ++i;
        ++digits;
    }
    if (digits == 0)
    {
        return Fail("malformed chunk size");
    }
    while (i < mLine.size() && (mLine[i] == ' ' || mLine[i] == '\t'))
    {
        ++i;
    }
    if (i < mLine.size() && mLine[i] != ';')
    {
        return Fail("malformed chunk size");
    }
    // Refuses the chunk on its announced size, before any of its data is taken.
    if (mBodyBytes + value > kMaxBodyBytes)
    {
        return Fail("body too long");
    }
    mChunkLeft = value;
    return true;
}

// A state machine that repeats size line, data and line end until a chunk of size 0 leads to the
// trailer. The state, the partial line and the bytes left stay in members, so the next call
// resumes where this one stopped.
bool VHttpReplyParser::TakeChunked(const uint8_t* data, size_t size, std::vector<uint8_t>& body)
{
    size_t i = 0;
    while (i < size && !mComplete)
    {
        switch (mChunkState)
        {
            case ChunkState::SizeLine:
            case ChunkState::Trailer:
            {
                uint8_t c = data[i++];
                if (c != '\n')
                {
                    // Bounds what a line without an end can make the parser store; a CR before the
                    // LF counts too.
                    if (mLine.size() >= kMaxLineBytes)
                    {
                        return Fail("chunk line too long");
                    }
                    mLine.push_back(c);
                    break;
                }
                if (!mLine.empty() && mLine.back() == '\r')
                {
                    mLine.pop_back();
                }
                if (mChunkState == ChunkState::Trailer)
                {
                    // Trailer fields are read past; the empty line ends the body.
                    if (mLine.empty())
                    {
                        mComplete = true;
                    }
                    mLine.clear();
                    break;
                }
                if (!ParseChunkSize())
                {
                    return false;
                }
                mLine.clear();
                // Size 0 marks the last chunk and has no data, so it skips both Data and DataEnd.
                mChunkState = mChunkLeft == 0 ? ChunkState::Trailer : ChunkState::Data;
                break;
            }
            case ChunkState::Data:
            {
                size_t available = size - i;
                // Takes what is at hand or what the chunk still lacks, whichever is less. Both are
                // above 0 in this state, so the loop moves on.
                size_t take = static_cast<int64_t>(available) < mChunkLeft ? available
                                                                           : static_cast<size_t>(mChunkLeft);
                if (!Deliver(data + i, take, body))
                {
                    return false;
                }
                i += take;
                mChunkLeft -= static_cast<int64_t>(take);
                if (mChunkLeft == 0)
                {
                    mChunkState = ChunkState::DataEnd;
                    mDataEndSeen = 0;
                }
                break;
            }
            case ChunkState::DataEnd:
            {
                // Exactly CR LF after the data (a bare LF is tolerated).
                uint8_t c = data[i++];
                // One CR is allowed; a second finds mDataEndSeen at 1 and fails below.
                if (c == '\r' && mDataEndSeen == 0)
                {
                    mDataEndSeen = 1;
                }
                else if (c == '\n')
                {
                    mChunkState = ChunkState::SizeLine;
                }
                else
                {
                    return Fail("chunk data not followed by a line end");
                }
                break;
            }
        }
    }
    return true;
}
