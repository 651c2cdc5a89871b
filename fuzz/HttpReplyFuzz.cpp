// Hostile reply bytes for the HTTP reply parser, fed whole and in pieces.
#include "shell/http/VHttpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

static void FeedInPieces(const uint8_t* data, size_t size, size_t piece)
{
    VHttpReplyParser parser;
    std::vector<uint8_t> body;
    for (size_t at = 0; at < size; at += piece)
    {
        size_t n = size - at < piece ? size - at : piece;
        if (!parser.Feed(data + at, n, body))
        {
            break;
        }
    }
    // What was handed out never exceeds what arrived, nor what was announced.
    if (static_cast<int64_t>(body.size()) != parser.GetBodyBytes() || body.size() > size)
    {
        __builtin_trap();
    }
    if (parser.GetFraming() == VHttpReplyParser::Framing::Sized &&
        parser.GetBodyBytes() > parser.GetContentLength())
    {
        __builtin_trap();
    }
    for (const auto& header : parser.GetHeaders())
    {
        (void)header.first.GetLength();
        (void)header.second.GetLength();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FeedInPieces(data, size, size == 0 ? 1 : size);
    FeedInPieces(data, size, 1);
    FeedInPieces(data, size, 7);
    return 0;
}
