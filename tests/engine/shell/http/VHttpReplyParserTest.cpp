/*
 * Checks the reply parser by handing it literal HTTP replies and comparing what it reports. Parse
 * feeds a reply in pieces, gathers the body bytes the parser releases and leaves the parser in
 * Parsed for the queries that follow. The parser keeps its state from one Feed to the next, so
 * every reply gets a fresh Parsed. Accepted replies are judged by framing, body and completeness,
 * refused ones by the failure staying in force.
 */
#include "shell/http/VHttpReplyParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// ok is the result of the last Feed: false means the parser refused the bytes, while a reply that
// merely stops early leaves it true.
struct Parsed
{
    bool ok = false;
    std::string body;
    VHttpReplyParser parser;
};

// Feeds the reply in pieces of the given size (0: at once).
void Parse(const std::string& reply, size_t piece, Parsed& out)
{
    // Feed appends to this vector, so one vector for the whole loop gathers the body even when a
    // piece ends inside a header or a chunk size.
    std::vector<uint8_t> body;
    out.ok = true;
    size_t step = piece == 0 ? reply.size() : piece;
    // The first refusal ends the feeding. An empty reply makes the step 0, but then the loop never
    // runs.
    for (size_t at = 0; at < reply.size() && out.ok; at += step)
    {
        // The last piece may be shorter: the 43 bytes of the "sized" reply in pieces of 7 give six
        // full pieces and one byte.
        size_t n = std::min(step, reply.size() - at);
        out.ok = out.parser.Feed(reinterpret_cast<const uint8_t*>(reply.data() + at), n, body);
    }
    out.body.assign(body.begin(), body.end());
}

} // namespace

TEST(VHttpReplyParser, FramingsGiveTheirBodiesInAnyPieces)
{
    const struct
    {
        const char* name;
        std::string reply;
        VHttpReplyParser::Framing framing;
        // Chunk sizes are hexadecimal: 5 and A (10) give the 15 bytes of "hello, world!!!". When
        // both headers are present the body is taken raw, so the 8 bytes include the chunk marks
        // "3\r\nabc\r\n".
        std::string body;
        // True only where the framing itself shows the end. A body that runs until the connection
        // closes has no such mark, so it stays false even with everything delivered.
        bool complete;
    } cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", VHttpReplyParser::Framing::Sized,
         "hello", true},
        {"sized with extra bytes", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello",
         VHttpReplyParser::Framing::Sized, "he", true},
        {"empty sized", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", VHttpReplyParser::Framing::Sized, "",
         true},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nA;ext=1\r\n, "
         "world!!!\r\n0\r\n\r\n",
         VHttpReplyParser::Framing::Chunked, "hello, world!!!", true},
        {"chunked with trailer",
         "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\nX-T: 1\r\n\r\n",
         VHttpReplyParser::Framing::Chunked, "abc", true},
        {"chunked without its end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
         VHttpReplyParser::Framing::Chunked, "abc", false},
        {"both: the length wins",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 8\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
         VHttpReplyParser::Framing::Sized, "3\r\nabc\r\n", true},
        {"until close", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>x</p>",
         VHttpReplyParser::Framing::UntilClose, "<p>x</p>", false},
        {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this",
         VHttpReplyParser::Framing::Sized, "only this", false},
    };
    for (const auto& c : cases)
    {
        // Size 1 puts a boundary between any two bytes, also inside "\r\n" and the header names; 0
        // gives the whole reply in one call.
        for (size_t piece : {size_t(0), size_t(1), size_t(3), size_t(7)})
        {
            Parsed p;
            Parse(c.reply, piece, p);
            EXPECT_TRUE(p.ok) << c.name << " / " << piece << ": "
                              << (p.parser.GetError() ? p.parser.GetError() : "");
            EXPECT_EQ(p.parser.GetFraming(), c.framing) << c.name;
            EXPECT_EQ(p.body, c.body) << c.name << " / " << piece;
            EXPECT_EQ(p.parser.IsComplete(), c.complete) << c.name << " / " << piece;
            // Counts the body bytes handed out, not those that arrived: 2 for "he", although five
            // bytes followed the header.
            EXPECT_EQ(p.parser.GetBodyBytes(), static_cast<int64_t>(c.body.size())) << c.name;
        }
    }
}

TEST(VHttpReplyParser, HeaderFieldsStatusAndRange)
{
    Parsed p;
    Parse("HTTP/1.1 206 Partial Content\r\nContent-Type:  text/xml \r\nContent-Range: bytes 100-199/200\r\n"
          "no colon here\r\nContent-Length: 100\r\n\r\n",
          0, p);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.parser.GetStatus(), 206);
    // The sum of the lines with their ends: 30 + 26 + 34 + 15 + 21, plus 2 for the empty line.
    EXPECT_EQ(p.parser.GetHeaderLength(), 128);
    EXPECT_EQ(p.parser.GetRangeStart(), 100);
    EXPECT_EQ(p.parser.GetContentLength(), 100);
    // An ASSERT, because the next line dereferences the result. The lookup ignores case and the
    // value comes without the blanks around it.
    ASSERT_NE(p.parser.FindHeader("content-type"), nullptr);
    EXPECT_STREQ(p.parser.FindHeader("content-type")->GetText(), "text/xml");
    EXPECT_EQ(p.parser.FindHeader("no colon here"), nullptr);
    // The line without a colon is skipped and does not fail the reply.
    EXPECT_EQ(p.parser.GetHeaders().size(), 3u);

    Parsed q;
    Parse("HTTP/1.1 404 Not Found\r\nContent-Range: bytes */200\r\n\r\n", 0, q);
    EXPECT_EQ(q.parser.GetStatus(), 404);
    // "*" names no start; -1 keeps that apart from a range that starts at byte 0.
    EXPECT_EQ(q.parser.GetRangeStart(), -1);
    EXPECT_EQ(q.parser.GetContentLength(), -1);
}

TEST(VHttpReplyParser, HostileRepliesAreRefused)
{
    const struct
    {
        const char* name;
        // 2147483648 and hexadecimal 80000000 are both one more than a signed 32-bit integer
        // holds. In the chunk without line end, "b" stands where the line end of a 1-byte chunk
        // must be.
        std::string reply;
    } cases[] = {
        {"no status line", "hello\r\n\r\n"},
        {"bad status code", "HTTP/1.1 2x0 OK\r\n\r\n"},
        {"status code too long", "HTTP/1.1 2000 OK\r\n\r\n"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"},
        {"absurd length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n"},
        {"length beyond 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n"},
        {"length with junk", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
        {"absurd chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n"},
        {"chunk beyond 32 bits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\n"},
        {"chunk without line end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n"},
        {"endless chunk line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + std::string(5000, '0')},
        {"endless header", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a')},
    };
    for (const auto& c : cases)
    {
        Parsed p;
        // The two endless replies never end their last line, so only a limit inside the parser can
        // refuse them.
        Parse(c.reply, 0, p);
        EXPECT_FALSE(p.ok) << c.name;
        EXPECT_TRUE(p.parser.HasFailed()) << c.name;
        EXPECT_FALSE(p.parser.IsComplete()) << c.name;
        // Once refused, nothing more is taken.
        std::vector<uint8_t> body;
        EXPECT_FALSE(p.parser.Feed(reinterpret_cast<const uint8_t*>("x"), 1, body)) << c.name;
        EXPECT_TRUE(body.empty());
    }
}

TEST(VHttpReplyParser, AnnouncedLengthsNeverOutrunWhatArrived)
{
    // A reply announcing 2 GB that delivers a handful of bytes holds only those.
    Parsed p;
    Parse("HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\nabc", 0, p);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.body, "abc");
    EXPECT_FALSE(p.parser.IsComplete());
    // 47 header bytes (17 + 28 + 2) and the 3 of the body.
    EXPECT_EQ(p.parser.GetReceivedBytes(), 50);
}
