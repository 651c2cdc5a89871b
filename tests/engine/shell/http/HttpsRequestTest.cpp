// Requests over TLS against a loopback server whose certificate a test
// authority signed: verified when the authority is trusted and the
// certificate names the host, refused with the reason otherwise.
#include "engine/platform/TempFolder.h"
#include "engine/shell/http/HttpRecorder.h"
#include "engine/shell/http/TlsTestServer.h"

#include "shell/http/HttpRequestText.h"
#include "shell/http/VHttpMgr.h"

#include <gtest/gtest.h>

#include <string>

using namespace httptest;

namespace
{

// Content-Length is computed from the body, so the client can tell when the reply is complete.
std::string Reply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

class HttpsRequestTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own folder and
    // certificates. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(MakeTestCertificates(mFolder.Path(), "DNS:localhost", mCertificates))
            << "openssl could not make the test authority; see " << mFolder.Path("openssl.log");
    }

    // A complete POST over TLS that trusts the test authority. Tests then alter the one condition
    // they are about, such as the host, the trust file or the secure flag.
    VHttpRequest Post(const std::string& host) const
    {
        VHttpRequest r;
        r.method = kHttpPost;
        r.host = host.c_str();
        r.path = "/dailies/index.php";
        r.referer = "HolDailies";
        r.contentType = "application/x-www-form-urlencoded";
        const std::string form = "action=canclaimdaily";
        r.body.assign(form.begin(), form.end());
        r.timeout = 10.0f;
        r.secure = true;
        r.caFile = mCertificates.caFile.c_str();
        return r;
    }

    // Starts the request and blocks until the manager is idle. The recorder is a local of the
    // calling test, so returning earlier could leave callbacks writing to a destroyed object.
    // ASSERT needs a void function and leaves just this helper, which is why results travel
    // through the recorder.
    static void Run(VHttpRequest& request, HttpRecorder& recorder)
    {
        recorder.Attach(request);
        ASSERT_NE(VHttpMgr::StartRequest(request), nullptr);
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
    }

    platformtest::TempFolder mFolder;
    TestCertificates mCertificates;
};

TEST_F(HttpsRequestTest, AVerifiedServerGetsTheRequestAndItsReplyArrives)
{
    TlsTestServer server(mCertificates, [](const std::string&) { return Reply("<r><ok>1</ok></r>"); });
    ASSERT_TRUE(server.Start());
    VHttpRequest request = Post("localhost:" + std::to_string(server.Port()));
    HttpRecorder recorder;
    Run(request, recorder);

    // The body is 17 bytes long, and both numbers of the reply event say so: received and expected
    // length. The final progress report, stage 2, comes after the reply.
    EXPECT_EQ(recorder.Outcome(), (std::vector<std::string>{"reply 17 17", "progress 2 17 17"}));
    EXPECT_EQ(recorder.body, "<r><ok>1</ok></r>");
    const std::vector<std::string> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // Building the request a second time gives the text the server should have received.
    std::string expected;
    ASSERT_TRUE(BuildRequest(request, expected));
    // The server reads at least to the body's end; the line end behind it is not counted.
    const std::string counted = expected.substr(0, expected.size() - 2);
    // Only the counted part is compared, as the server may or may not have read the last line end.
    EXPECT_EQ(seen[0].substr(0, counted.size()), counted);
}

TEST_F(HttpsRequestTest, AnUnverifiedServerIsRefusedWithTheReasonAndSeesNoRequest)
{
    // Each row breaks one condition and keeps the other: the first trusts the authority but
    // connects by address, the second uses the right name without the authority.
    struct Case
    {
        const char* name;
        bool byAddress; // the certificate names only "localhost"
        bool trustTestAuthority;
        // Compared as a prefix, because the text after "certificate not trusted: " is not fixed
        // here.
        const char* reason;
    };
    const Case cases[] = {
        {"host mismatch", true, true, "certificate does not match host 127.0.0.1"},
        {"unknown authority", false, false, "certificate not trusted: "},
    };
    for (const Case& c : cases)
    {
        TlsTestServer server(mCertificates, [](const std::string&) { return Reply("secret"); });
        ASSERT_TRUE(server.Start());
        const std::string port = std::to_string(server.Port());
        // Both spellings reach the same loopback server; they differ in whether the certificate
        // covers the name.
        VHttpRequest request = Post((c.byAddress ? "127.0.0.1:" : "localhost:") + port);
        if (!c.trustTestAuthority)
        {
            request.caFile = "";
        }
        HttpRecorder recorder;
        Run(request, recorder);
        // A lone "failure" also rules out a reply event, so the body "secret" never reached the
        // caller.
        EXPECT_EQ(recorder.Outcome(), std::vector<std::string>{"failure"}) << c.name;
        EXPECT_EQ(recorder.Reason().rfind(c.reason, 0), 0u) << c.name << ": " << recorder.Reason();
        // The refusal has to come before the POST is sent, otherwise the form data would already
        // be with an unverified server.
        EXPECT_TRUE(server.Requests().empty()) << c.name;
        server.Stop();
    }
}

TEST_F(HttpsRequestTest, APlainRequestToATlsServerFailsWithoutAReply)
{
    TlsTestServer server(mCertificates, [](const std::string&) { return Reply("x"); });
    ASSERT_TRUE(server.Start());
    VHttpRequest request = Post("localhost:" + std::to_string(server.Port()));
    // The client now speaks plain HTTP to a port that expects a TLS handshake.
    request.secure = false;
    // Shorter than the usual 10, to limit the wait should the server stay silent.
    request.timeout = 3.0f;
    HttpRecorder recorder;
    Run(request, recorder);
    const std::vector<std::string> outcome = recorder.Outcome();
    ASSERT_FALSE(outcome.empty());
    // Only the last event is fixed; others may precede it. bodyNull starts out true and turns
    // false only when a reply brings a body.
    EXPECT_EQ(outcome.back(), "failure");
    EXPECT_TRUE(recorder.bodyNull);
}

// Needs no server, hence no fixture. The scheme is matched without regard to case, and a missing
// one means plain HTTP. One trailing slash is dropped, while a port and IPv6 brackets stay in the
// host. Other schemes, paths, user names, blanks, line breaks and ports outside 1 to 65535 are
// refused.
TEST(ServerAddress, SchemeHostAndPortOfASetting)
{
    struct Case
    {
        const char* address;
        bool ok;
        const char* host;
        bool secure;
    };
    const Case cases[] = {
        {"https://dailies.example.org", true, "dailies.example.org", true},
        {"HTTPS://dailies.example.org:8443/", true, "dailies.example.org:8443", true},
        {"http://127.0.0.1:8080", true, "127.0.0.1:8080", false},
        {"dailies.example.org", true, "dailies.example.org", false},
        {"https://[::1]:443", true, "[::1]:443", true},
        {"ftp://dailies.example.org", false, "", false},
        {"https://dailies.example.org/other/path", false, "", false},
        {"https://user@dailies.example.org", false, "", false},
        {"https://", false, "", false},
        {"https://host:0", false, "", false},
        {"https://host:99999", false, "", false},
        {"https://ho st", false, "", false},
        {"https://host\r\nX: y", false, "", false},
        {"", false, "", false},
    };
    for (const Case& c : cases)
    {
        VString host("untouched");
        // Starts as the opposite of the expected value, so an accepted row passes only if the
        // function really wrote the flag.
        bool secure = !c.secure;
        ASSERT_EQ(SplitServerAddress(VString(c.address), host, secure), c.ok) << c.address;
        if (c.ok)
        {
            EXPECT_STREQ(host.GetText(), c.host) << c.address;
            EXPECT_EQ(secure, c.secure) << c.address;
        }
        else
        {
            // On refusal the caller's host keeps its previous value.
            EXPECT_STREQ(host.GetText(), "untouched") << c.address;
        }
    }
}

} // namespace
