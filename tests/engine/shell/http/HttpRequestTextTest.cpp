/*
 * Pins the exact text of HTTP requests and the checks on the strings that feed them. The request
 * tests fill a VHttpRequest, let BuildRequest write it out and compare the whole result, so header
 * order and line ends count too. The remaining tests run tables through SplitHostPort and
 * IsSafeTargetPath, with rows on both sides of each limit.
 */
#include "shell/http/HttpRequestText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Common starting point for the tests; they change the fields they are about. The offset of 12
// shows up as "Range: bytes=12-".
VHttpRequest Request(int32_t method)
{
    VHttpRequest r;
    r.method = method;
    r.host = "example.test:8080";
    r.path = "/mart/dev/index.php";
    r.referer = "Marten";
    r.resumeOffset = 12;
    return r;
}

} // namespace

TEST(HttpRequestText, GetFollowsItsTemplate)
{
    VHttpRequest r = Request(kHttpGet);
    std::string text;
    ASSERT_TRUE(BuildRequest(r, text));
    EXPECT_EQ(text, "GET /mart/dev/index.php HTTP/1.1\r\nHost: example.test:8080\r\n"
                    "Accept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n"
                    "Connection: Close\r\nRange: bytes=12-\r\nReferer: Marten\r\n\r\n");

    // With both fields set, the Authorization line appears between TE and Connection, carrying the
    // Base64 form of user, colon and password.
    r.user = "name";
    r.password = "secret";
    // The same text object is used again, so the comparison also proves that the earlier request
    // was replaced.
    ASSERT_TRUE(BuildRequest(r, text));
    EXPECT_EQ(text, "GET /mart/dev/index.php HTTP/1.1\r\nHost: example.test:8080\r\n"
                    "Accept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n"
                    "Authorization: Basic bmFtZTpzZWNyZXQ=\r\n"
                    "Connection: Close\r\nRange: bytes=12-\r\nReferer: Marten\r\n\r\n");
}

TEST(HttpRequestText, PostCarriesTypeLengthBodyAndATrailingLineEnd)
{
    VHttpRequest r = Request(kHttpPost);
    // A zero offset does not drop the Range header; it is written as "bytes=0-".
    r.resumeOffset = 0;
    r.contentType = "application/x-www-form-urlencoded";
    std::string body = "a=1&b=2";
    r.body.assign(body.begin(), body.end());
    std::string text;
    ASSERT_TRUE(BuildRequest(r, text));
    // Content-Length is 7, the size of "a=1&b=2"; the line end after the body is sent but not
    // counted.
    EXPECT_EQ(text,
              "POST /mart/dev/index.php HTTP/1.1\r\nHost: example.test:8080\r\n"
              "Accept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n"
              "Connection: Close\r\nRange: bytes=0-\r\nReferer: Marten\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=1&b=2\r\n");

    // An empty form: length 0, default type, the line end still follows.
    r.body.clear();
    r.contentType = "";
    r.user = "name";
    r.password = "secret";
    ASSERT_TRUE(BuildRequest(r, text));
    EXPECT_EQ(text, "POST /mart/dev/index.php HTTP/1.1\r\nHost: example.test:8080\r\n"
                    "Accept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n"
                    "Authorization: Basic bmFtZTpzZWNyZXQ=\r\n"
                    "Connection: Close\r\nRange: bytes=0-\r\nReferer: Marten\r\n"
                    "Content-Type: text/plain\r\nContent-Length: 0\r\n\r\n\r\n");
}

TEST(HttpRequestText, AuthorisationNeedsBothUserAndPassword)
{
    // Each pair leaves out one half of the login. The request is still built, just without the
    // header.
    for (const auto& [user, password] : {std::pair<const char*, const char*>{"name", ""}, {"", "secret"}})
    {
        VHttpRequest r = Request(kHttpGet);
        r.user = user;
        r.password = password;
        std::string text;
        ASSERT_TRUE(BuildRequest(r, text));
        EXPECT_EQ(text.find("Authorization"), std::string::npos) << user << "/" << password;
    }
}

TEST(HttpRequestText, LineBreaksInHeaderTextsAreRefused)
{
    // Walks host, path, referer and contentType through CR LF, a lone LF and a lone CR at the end.
    // Any of these could end a header line early and let the rest pass as a header of its own. The
    // content type is refused even though the method is GET.
    for (int field = 0; field < 4; ++field)
    {
        for (const char* bad : {"x\r\nEvil: 1", "x\nEvil: 1", "x\r"})
        {
            VHttpRequest r = Request(kHttpGet);
            VString* target[] = {&r.host, &r.path, &r.referer, &r.contentType};
            *target[field] = bad;
            // The old text must be gone after a refusal, so a caller that ignores the result has
            // nothing stale to send.
            std::string text = "old";
            EXPECT_FALSE(BuildRequest(r, text)) << field << " " << bad;
            EXPECT_TRUE(text.empty());
        }
    }
    // A method number that BuildRequest does not accept fails in the same way as bad text.
    VHttpRequest r = Request(3);
    std::string text;
    EXPECT_FALSE(BuildRequest(r, text));
}

TEST(HttpRequestText, HostSplitsIntoNameAndPort)
{
    // Without a port the result is 80. Brackets are stripped from an IPv6 address, and the colons
    // inside them do not start a port. 65536 is one more than a uint16_t can hold and must be
    // refused, not wrapped to 0.
    const struct
    {
        const char* host;
        bool ok;
        const char* name;
        uint16_t port;
    } cases[] = {
        {"example.test", true, "example.test", 80},
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"[::1]:81", true, "::1", 81},
        {"[::1]", true, "::1", 80},
        {"", false, "", 80},
        {":80", false, "", 80},
        {"host:", false, "host", 80},
        {"host:0", false, "host", 80},
        {"host:65536", false, "host", 80},
        {"host:8x", false, "host", 80},
        {"[::1", false, "", 80},
        {"[::1]x", false, "::1", 80},
    };
    for (const auto& c : cases)
    {
        std::string name;
        uint16_t port = 0;
        EXPECT_EQ(SplitHostPort(c.host, name, port), c.ok) << c.host;
        // Name and port are compared for accepted rows alone; after a refusal their contents are
        // not checked.
        if (c.ok)
        {
            EXPECT_EQ(name, c.name) << c.host;
            EXPECT_EQ(port, c.port) << c.host;
        }
    }
}

TEST(HttpRequestText, TargetPathsWithParentPartsOrControlBytesAreUnsafe)
{
    // A path is refused when a whole part between slashes or backslashes is "..", so "b..c", "..a"
    // and "..." pass. Control bytes, including 0x7F, are refused too. That literal is split in two
    // because the compiler would otherwise read the following 'b' as another hex digit.
    const struct
    {
        const char* path;
        bool safe;
    } cases[] = {
        {"Game\\Data\\file.vpk", true},
        {"a/b..c/d", true},
        {"..a\\b", true},
        {"a/.../b", true},
        {"..\\evil.exe", false},
        {"a/../b", false},
        {"a\\..", false},
        {"..", false},
        {"a\\b\tc", false},
        {"a\x7f"
         "b",
         false},
        {"a\x1b[0m", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsSafeTargetPath(VString(c.path, static_cast<int32_t>(std::strlen(c.path)))), c.safe)
            << c.path;
    }
}
