/*
 * Runs VMartenClient against a scripted HTTP server and checks the requests it sends, the lines on
 * its console and the clipboard. An exchange is two POSTs: a handshake that brings back a key,
 * then the caller's fields sent with that key, whose XML reply goes to the handler given to
 * SendMartenRequest. FakeMarten builds both replies from fields a test may change first.
 * SendMartenRequest returns before the exchange is over, so a test must call
 * VHttpMgr::WaitUntilIdle before it reads the results of a request that was accepted.
 */
#include "ConsoleTestSupport.h"
#include "engine/shell/http/ScriptedHttpServer.h"

#include "foundation/TextUtils.h"
#include "shell/Clipboard.h"
#include "shell/VConsole.h"
#include "shell/VMartenClient.h"
#include "shell/http/VHttpMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace consoletest;
using namespace httptest;

namespace
{

// Takes what follows the first blank line, or an empty string when there is none. One closing line
// break is dropped so that bodies can be compared exactly: "POST ...\r\n\r\na=1\r\n" gives "a=1".
std::string Body(const std::string& request)
{
    size_t at = request.find("\r\n\r\n");
    std::string body = at == std::string::npos ? "" : request.substr(at + 4);
    // The length test comes first because size() - 2 would wrap round for a body of zero or one
    // byte.
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0)
    {
        body.resize(body.size() - 2);
    }
    return body;
}

std::string Xml(const std::string& xml)
{
    return SizedReply(200, xml, "text/xml");
}

// A stand-in for the service: a key per handshake, an event reply echoing
// the action's body.
struct FakeMarten
{
    // Used as a printf format with the handshake's number, so the first key is K1 and the second
    // K2. A replacement text may hold one %d or none, but no other percent sign.
    std::string handshakeReply = "<?xml version=\"1.0\"?>\n<marten><mart_action key=\"K%d\"/></marten>";
    std::string actionReply = "<marten><mart_event url=\"http://events.test/e/7\">done</mart_event></marten>";
    int32_t actionStatus = 200;
    // Applies to the first handshake alone; later ones are answered at once.
    int32_t handshakeDelayMs = 0;
    // Atomic so that replies built on different threads still get different numbers.
    std::atomic<int> handshakes{0};

    ScriptedReply operator()(const std::string& request)
    {
        std::string body = Body(request);
        // Whatever is not a handshake counts as the action request.
        if (body.find("action=handshake") != std::string::npos)
        {
            int n = ++handshakes;
            char text[256];
            std::snprintf(text, sizeof text, handshakeReply.c_str(), n);
            ScriptedReply reply{Xml(text)};
            reply.holdMs = 0;
            // Sleeping before the reply is returned holds back K1, which gives a second exchange
            // time to run in between.
            if (handshakeDelayMs > 0 && n == 1)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(handshakeDelayMs));
            }
            return reply;
        }
        return ScriptedReply{SizedReply(actionStatus, actionReply, "text/xml")};
    }
};

// The name "%player" starts with a percent sign so that the encoding of names is tested as well as
// that of values; it arrives as "%25player".
WebForm EventForm()
{
    WebForm form;
    form.SetField("action", "createevent");
    form.SetField("id_game", "12");
    form.SetField("id_event", "2");
    form.SetField("%player", "Placeholdermans");
    return form;
}

class MartenExchangeTest : public ::testing::Test
{
protected:
    // A known text lets a test tell "nothing was copied" from "something was copied".
    void SetUp() override { SetClipboardText("untouched"); }
    // A failed ASSERT can leave a test early with an exchange still running. Waiting here lets it
    // finish before console and fake are destroyed and before the next test starts.
    void TearDown() override { ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000)); }

    FakeMarten fake;
    VConsole console;
};

} // namespace

// The debug name decides the id when it is set, and the machine name is hashed only when it is
// empty. The id is "0x" and eight hex digits, ten characters, which fit the buffer of 16.
TEST(VMartenClient, ClientIdHashesTheDebugNameOrTheMachineName)
{
    char expect[16];
    std::snprintf(expect, sizeof expect, "0x%08x", ElfHash("tester"));
    EXPECT_STREQ(VMartenClient::MakeClientId("tester", "MACHINE").GetText(), expect);
    std::snprintf(expect, sizeof expect, "0x%08x", ElfHash("MACHINE"));
    EXPECT_STREQ(VMartenClient::MakeClientId("", "MACHINE").GetText(), expect);

    VConsole console;
    VMartenClient client(console, "127.0.0.1:1");
    client.SetDebugName("tester");
    // The machine name "x" is arbitrary: with a debug name set it must not affect the result.
    EXPECT_STREQ(client.GetClientId().GetText(), VMartenClient::MakeClientId("tester", "x").GetText());
}

TEST_F(MartenExchangeTest, TwoStepsThenTheReplyIsPrintedAndItsUrlCopied)
{
    ScriptedHttpServer server([this](const std::string& request) { return fake(request); });
    ASSERT_TRUE(server.Start());
    VMartenClient client(console, server.Host().c_str());
    client.SetDebugName("tester");
    const std::string id = client.GetClientId().GetText();

    WebForm form = EventForm();
    ASSERT_TRUE(client.SendMartenRequest(form, OnMartenEventReply));
    // Sending empties the caller's form at once, before any reply, so a form must be filled again
    // before it is reused.
    EXPECT_EQ(form.GetCount(), 0);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));

    std::vector<std::string> requests = server.Requests();
    // An ASSERT, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& r : requests)
    {
        // With a start position of 0, rfind can match only at the very beginning, so this checks
        // the request line itself.
        EXPECT_EQ(r.rfind("POST /mart/dev/index.php HTTP/1.1\r\n", 0), 0u);
        EXPECT_NE(r.find("\r\nReferer: Marten\r\n"), std::string::npos);
        EXPECT_NE(r.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    }
    // Fields go in name order, "_" percent-encoded like every listed byte.
    EXPECT_EQ(Body(requests[0]), "action=handshake&context=fts%5Fclient&id%5Fclient=" + id);
    // The kept fields join the three of the keyed request; the kept "action" wins.
    EXPECT_EQ(Body(requests[1]),
              "%25player=Placeholdermans&action=createevent&context=fts%5Fclient&id%5Fclient=" + id +
                  "&id%5Fevent=2&id%5Fgame=12&key%5Fact=K1");

    // Each level of the document is indented by four spaces, and an element's attributes and text
    // stand one level below its name.
    EXPECT_EQ(Lines(console),
              (std::vector<std::string>{"[marten]", "    [mart_event]", "        url: http://events.test/e/7",
                                        "        done"}));
    EXPECT_STREQ(GetClipboardText().GetText(), "http://events.test/e/7");
}

// An empty url attribute is neither printed nor copied. The sibling element still appears, since
// the whole reply is printed and not just the event.
TEST_F(MartenExchangeTest, AnEmptyUrlLeavesTheClipboard)
{
    fake.actionReply = "<marten><mart_event url=\"\"/><other/></marten>";
    ScriptedHttpServer server([this](const std::string& request) { return fake(request); });
    ASSERT_TRUE(server.Start());
    VMartenClient client(console, server.Host().c_str());
    WebForm form = EventForm();
    ASSERT_TRUE(client.SendMartenRequest(form, OnMartenEventReply));
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
    EXPECT_STREQ(GetClipboardText().GetText(), "untouched");
    EXPECT_EQ(Lines(console), (std::vector<std::string>{"[marten]", "    [mart_event]", "    [other]"}));
}

TEST_F(MartenExchangeTest, FailuresPrintTheFailureLine)
{
    // The request count shows how far the exchange got: 1 means the action was never sent for lack
    // of a key, 2 means it was sent and its reply refused. In the last case the body is still a
    // well-formed event, so the status 500 alone causes the failure.
    const struct
    {
        const char* name;
        std::string handshake;
        int32_t actionStatus;
        size_t requests;
    } cases[] = {
        {"handshake without a key", "<marten><mart_action/></marten>", 200, 1},
        {"handshake that is no document", "Service down", 200, 1},
        {"error page for the action", "<marten><mart_action key=\"K%d\"/></marten>", 500, 2},
    };
    for (const auto& c : cases)
    {
        // Declared before the server, so it outlives the server whose callback refers to it.
        FakeMarten service;
        service.handshakeReply = c.handshake;
        service.actionStatus = c.actionStatus;
        ScriptedHttpServer server([&service](const std::string& request) { return service(request); });
        ASSERT_TRUE(server.Start());
        VConsole out;
        VMartenClient client(out, server.Host().c_str());
        WebForm form = EventForm();
        // The reply handler must not run after a failure; being called at all fails the test.
        ASSERT_TRUE(client.SendMartenRequest(form, [](const XmlElement&, VMartenClient&) { FAIL(); }));
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
        EXPECT_EQ(Lines(out), std::vector<std::string>{"MARTEN CONNECTION FAILED."}) << c.name;
        EXPECT_EQ(server.Requests().size(), c.requests) << c.name;
    }

    // No service at all.
    uint16_t port = 0;
    {
        // Starting a server and letting it go yields a port on which nothing should be listening
        // any more.
        ScriptedHttpServer gone([](const std::string&) { return ScriptedReply{}; });
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    VMartenClient client(console, ("127.0.0.1:" + std::to_string(port)).c_str());
    WebForm form = EventForm();
    // An unreachable service still returns true here, because the failure comes to light only once
    // the exchange runs.
    ASSERT_TRUE(client.SendMartenRequest(form, OnMartenEventReply));
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
    EXPECT_EQ(Lines(console), std::vector<std::string>{"MARTEN CONNECTION FAILED."});

    // A host that would break the request is refused at once.
    VConsole refused;
    // The line break in the host would add a header of its own to the request. The refusal is
    // immediate: false is returned and the line is printed without any wait.
    VMartenClient bad(refused, "evil\r\nX: 1");
    WebForm other = EventForm();
    EXPECT_FALSE(bad.SendMartenRequest(other, OnMartenEventReply));
    EXPECT_EQ(Lines(refused), std::vector<std::string>{"MARTEN CONNECTION FAILED."});
}

// Each action request must carry its own form's fields and none of the other's, even though the
// second exchange starts while the first still waits for its key.
TEST_F(MartenExchangeTest, OverlappingExchangesKeepTheirOwnForms)
{
    fake.handshakeDelayMs = 300; // the first exchange's key comes late
    ScriptedHttpServer server([this](const std::string& request) { return fake(request); });
    ASSERT_TRUE(server.Start());
    VMartenClient client(console, server.Host().c_str());

    WebForm first;
    first.SetField("action", "createevent");
    first.SetField("id_game", "1");
    ASSERT_TRUE(client.SendMartenRequest(first, OnMartenEventReply));
    // Gives the first handshake time to arrive first, so that the delay, which is tied to number
    // 1, falls on it. The 50 ms are well inside the 300 ms delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WebForm second;
    second.SetField("action", "redeemcode");
    second.SetField("key_code", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY");
    ASSERT_TRUE(client.SendMartenRequest(second, OnMartenEventReply));
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));

    int createEvents = 0;
    int redeems = 0;
    // Requests are told apart by their action, so their order of arrival does not matter;
    // handshakes match neither branch.
    for (const std::string& r : server.Requests())
    {
        std::string body = Body(r);
        if (body.find("action=createevent") != std::string::npos)
        {
            ++createEvents;
            EXPECT_NE(body.find("id%5Fgame=1"), std::string::npos);
            EXPECT_EQ(body.find("key%5Fcode"), std::string::npos);
        }
        if (body.find("action=redeemcode") != std::string::npos)
        {
            ++redeems;
            EXPECT_NE(body.find("key%5Fcode=ABCDE%2DFGHIJ%2DKLMNO%2DPQRST%2DUVWXY"), std::string::npos);
            EXPECT_EQ(body.find("id%5Fgame"), std::string::npos);
        }
    }
    EXPECT_EQ(createEvents, 1);
    EXPECT_EQ(redeems, 1);
    int printed = 0;
    for (const std::string& line : Lines(console))
    {
        // The root element is printed once per reply, so two such lines mean that both exchanges
        // were completed.
        printed += line == "[marten]" ? 1 : 0;
    }
    EXPECT_EQ(printed, 2);
}
