// The daily-challenge client against loopback servers: the form it posts,
// the reply it prints, TLS verified against a test authority, the settings
// it refuses, the reply's limits and the client token.
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/http/ScriptedHttpServer.h"
#include "engine/shell/http/TlsTestServer.h"

#include "foundation/TempStringPool.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/XmlElement.h"
#include "game/application/DailyChallenge.h"
#include "game/application/HolmakGame.h"
#include "shell/VConsole.h"
#include "shell/http/VHttpMgr.h"
#include "shell/http/WebForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace httptest;

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string XmlReply(const std::string& body)
{
    return SizedReply(200, body, "text/xml");
}

// Returns what follows the blank line that ends the headers, less one trailing line break, so
// "...\r\n\r\na=1\r\n" gives "a=1". A request with no blank line gives an empty body.
std::string BodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    std::string body = end == std::string::npos ? "" : request.substr(end + 4);
    // The size is tested first because size() - 2 is unsigned and would wrap for a body of none or
    // one character.
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0)
    {
        body.resize(body.size() - 2);
    }
    return body;
}

// Each test gets its own game, console and user folder, and drives the client through Run or
// straight through the game. The config values live in a singleton, so TearDown destroys it to
// keep one test's Dailies settings out of the next.
class DailyChallengeTest : public ::testing::Test
{
protected:
    // The game is stored as the application before its config variables and commands are
    // registered. From then on VCoreApp holds it, and TearDown ends it there, not with a delete.
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        game = new HolmakGame();
        VCoreApp::SetStored(game);
        game->SetForceLogging(false);
        game->registerConfigVars();
        game->RegisterConsoleCommands();
        Set("", "DevMode", "1");
    }
    // The wait comes first because a reply's callback is handed the game by reference, so no
    // request may still be running when the instance is destroyed.
    void TearDown() override
    {
        EXPECT_TRUE(VHttpMgr::WaitUntilIdle(20000));
        VCoreApp::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        // The flag is static and would otherwise carry over whatever the destruction left in it.
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }

    // An empty section name stands for HashedString::None(), which is how SetUp sets DevMode
    // outside of any section. Other names are hashed as they are.
    static void Set(const char* section, const char* key, const std::string& value)
    {
        VConfigVarMgr::GetInstance()->ParseValue(*section != '\0' ? Id(section) : HashedString::None(), Id(key),
                                                 value.c_str());
    }

    // Runs the line, waits for its request and returns the lines printed.
    std::vector<std::string> Run(const char* line)
    {
        // Lines left by an earlier command would otherwise be returned with this one's.
        game->GetConsole().ClearOutput();
        game->RunConsoleLine(line);
        EXPECT_TRUE(VHttpMgr::WaitUntilIdle(20000));
        std::vector<std::string> lines;
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            const VString text = game->GetConsole().GetOutputLine(i);
            // Blank slots and lines starting with '>' are left out, so the expected lists hold
            // only the remaining lines, in the order of their output index. The length test comes
            // first, so the first character is read only from a line that has one.
            if (text.GetLength() > 0 && text.GetText()[0] != '>')
            {
                lines.push_back(text.GetText());
            }
        }
        return lines;
    }

    std::string TokenFile() const { return mUser.Path("My Games/Tamberly Solvane Zero/Config/ClientToken.txt"); }

    foundationtest::UserFolder mUser;
    HolmakGame* game = nullptr;
};

// The reply's tree is printed with four more spaces for each level: elements in brackets,
// attributes as "name: value" and text on its own line. So ok="1" comes out under [dailies] as "
// ok: 1", and the text "yes" one level below [result].
TEST_F(DailyChallengeTest, CheckAndClaimPostTheirFormToAPlainLoopbackServerAndPrintItsReply)
{
    ScriptedHttpServer server([](const std::string&)
                              { return ScriptedReply{XmlReply("<dailies ok=\"1\"><result>yes</result></dailies>")}; });
    ASSERT_TRUE(server.Start());
    Set("Dailies", "Server", "http://" + server.Host());

    // The mixed case here and in "CLAIM" below checks that the action word is matched whatever its
    // case.
    const std::vector<std::string> printed = Run("daily Check");
    EXPECT_EQ(printed, (std::vector<std::string>{"[dailies]", "    ok: 1", "    [result]", "        yes"}));
    Run("daily CLAIM");

    const std::vector<std::string> seen = server.Requests();
    // An assertion, not an expectation, because the indexing of seen[0] and seen[1] below needs
    // both requests.
    ASSERT_EQ(seen.size(), 2u);
    // The token is read back from the user's file and expected in both bodies, which shows that
    // the two requests sent the one stored token and not a fresh one each.
    std::ifstream in(TokenFile());
    std::string token;
    std::getline(in, token);
    ASSERT_TRUE(DailyChallenge::IsToken(VString(token.c_str()))) << token;
    // The form encoder escapes the underscore too, so id_client travels as id%5Fclient.
    EXPECT_EQ(BodyOf(seen[0]), "action=canclaimdaily&context=fts%5Fclient&id%5Fclient=" + token);
    EXPECT_EQ(BodyOf(seen[1]), "action=claimdaily&context=fts%5Fclient&id%5Fclient=" + token);
    for (const std::string& request : seen)
    {
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // request line must come first and Host right after it.
        EXPECT_EQ(request.rfind("POST /dailies/index.php HTTP/1.1\r\nHost: " + server.Host() + "\r\n", 0), 0u);
        EXPECT_NE(request.find("\r\nReferer: HolDailies\r\n"), std::string::npos);
        EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    }
}

// The server is running and set, so an empty request list means the command itself held back, not
// that a connection failed. "checkout" begins with "check" and must still not count as it.
TEST_F(DailyChallengeTest, UsageErrorsAndOtherWordsSendNothing)
{
    ScriptedHttpServer server([](const std::string&) { return ScriptedReply{XmlReply("<r/>")}; });
    ASSERT_TRUE(server.Start());
    Set("Dailies", "Server", "http://" + server.Host());
    EXPECT_EQ(Run("daily"), std::vector<std::string>{"\"daily\" command requires action"});
    EXPECT_TRUE(Run("daily checkout").empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DailyChallengeTest, OverTlsTheTestAuthorityIsTrustedAndAMismatchedHostRefused)
{
    platformtest::TempFolder folder;
    TestCertificates certificates;
    // The certificate names only localhost, which the second half of the test relies on.
    ASSERT_TRUE(MakeTestCertificates(folder.Path(), "DNS:localhost", certificates));
    TlsTestServer server(certificates, [](const std::string&) { return XmlReply("<daily><claimable>0</claimable></daily>"); });
    ASSERT_TRUE(server.Start());
    const std::string port = std::to_string(server.Port());
    Set("Dailies", "CaFile", certificates.caFile);

    Set("Dailies", "Server", "https://localhost:" + port);
    EXPECT_EQ(Run("daily check"), (std::vector<std::string>{"[daily]", "    [claimable]", "        0"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    // The blank line in front of the action pins the form to the start of the body. The token
    // after it is left unchecked here.
    EXPECT_NE(server.Requests()[0].find("\r\n\r\naction=canclaimdaily&context=fts%5Fclient&id%5Fclient="),
              std::string::npos);

    // The same server and port, now reached by address. The authority is still the trusted one, so
    // the host name alone causes the refusal.
    Set("Dailies", "Server", "https://127.0.0.1:" + port);
    EXPECT_EQ(Run("daily check"), (std::vector<std::string>{DailyChallenge::kFailureText,
                                                            "(certificate does not match host 127.0.0.1)"}));
    // The count stays at 1: the form was not sent to the server whose name did not match.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// No server runs here. Each refusal is told by its reason, which is printed on its own line after
// the general failure text.
TEST_F(DailyChallengeTest, ServerSettingsThatAreNoSafeServerSendNothing)
{
    const struct
    {
        const char* server;
        const char* reason;
    } cases[] = {
        {"", "(no server set (Dailies.Server))"},
        {"http://dailies.example.org", "(Dailies.Server must be an https address)"},
        {"http://10.0.0.1:8080", "(Dailies.Server must be an https address)"},
        {"ftp://dailies.example.org", "(Dailies.Server is no server address)"},
        {"https://dailies.example.org/x?y", "(Dailies.Server is no server address)"},
    };
    for (const auto& c : cases)
    {
        Set("Dailies", "Server", c.server);
        EXPECT_EQ(Run("daily claim"), (std::vector<std::string>{DailyChallenge::kFailureText, c.reason})) << c.server;
    }
    const struct
    {
        const char* host;
        bool loopback;
    } hosts[] = {{"localhost", true}, {"LOCALHOST:80", true}, {"127.0.0.1:9", true}, {"127.9.8.7", true},
                 {"[::1]:80", true},  {"128.0.0.1", false},   {"127.0.0.1.example.org", false},
                 {"localhost.example.org", false}, {"127.0.0.256", false}};
    for (const auto& h : hosts)
    {
        EXPECT_EQ(DailyChallenge::IsLoopbackHost(VString(h.host)), h.loopback) << h.host;
    }
}

// Replies of two requests in flight, each to its own callback.
std::mutex gRepliesMutex;
std::vector<std::string> gFirst;
std::vector<std::string> gSecond;
// Appends the key of each direct child. The root handed to a callback is the document above the
// reply's top element, so "<one/>" adds "one".
void Keys(const XmlElement& root, std::vector<std::string>& out)
{
    std::lock_guard<std::mutex> guard(gRepliesMutex);
    for (auto it = root.GetChildren().Begin(); it.IsValid(); it.Next())
    {
        out.push_back(it.node->key.GetText());
    }
}
// One function for each request, each with its own list, so a reply given to the wrong callback
// shows up in the wrong list.
void First(const XmlElement& root, HolmakGame&)
{
    Keys(root, gFirst);
}
void Second(const XmlElement& root, HolmakGame&)
{
    Keys(root, gSecond);
}

TEST_F(DailyChallengeTest, TwoRequestsInFlightEachReachTheirOwnCallback)
{
    ScriptedHttpServer server(
        [](const std::string& request)
        {
            // The first reply is the slow one, so the second ends first.
            if (request.find("action=one") != std::string::npos)
            {
                return ScriptedReply{XmlReply("<one/>"), 8, 60};
            }
            return ScriptedReply{XmlReply("<two/>")};
        });
    ASSERT_TRUE(server.Start());
    Set("Dailies", "Server", "http://" + server.Host());
    // The lists are globals, so a repeated run in the same process would find the last run's keys
    // in them.
    gFirst.clear();
    gSecond.clear();
    WebForm one;
    one.SetField("action", "one");
    WebForm two;
    two.SetField("action", "two");
    // Both requests are posted before any waiting, so the second is under way while the slow first
    // reply is still coming.
    game->PostDailiesRequest(one, &First);
    game->PostDailiesRequest(two, &Second);
    ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
    EXPECT_EQ(gFirst, std::vector<std::string>{"one"});
    EXPECT_EQ(gSecond, std::vector<std::string>{"two"});
}

TEST_F(DailyChallengeTest, RepliesAreCutToTheLimitAndRefusedPastTheTransferLimit)
{
    // More children than the limit holds: the ones that fit are kept.
    std::string many = "<r>";
    int count = 0;
    // Building up to twice the limit makes sure that the cut falls among the children. Every key
    // is numbered, so it can be told which ones survived.
    while (many.size() < static_cast<size_t>(DailyChallenge::kMaxReplyBytes) * 2)
    {
        const std::string key = "k" + std::to_string(count++);
        many += "<" + key + ">v</" + key + ">";
    }
    many += "</r>";
    XmlElement document;
    DailyChallenge::ParseReply(many.c_str(), static_cast<int32_t>(many.size()), document);
    // The cut takes the closing tag of "r" away, yet the element must still be found with the
    // children read before the cut.
    const XmlElement* root = document.FindChild("r");
    ASSERT_NE(root, nullptr);
    const int kept = root->GetChildren().GetCount();
    // The lower bound keeps a nearly empty tree from passing. Together with k0 present and the
    // last key absent, it shows that the end is cut and not the start.
    EXPECT_GT(kept, 100);
    EXPECT_LT(kept, count);
    EXPECT_NE(root->FindChild("k0"), nullptr);
    EXPECT_EQ(root->FindChild(("k" + std::to_string(count - 1)).c_str()), nullptr);

    // One byte over the transfer limit. The server's handler refers to this string, so it is
    // declared first and outlives the server.
    const std::string huge(static_cast<size_t>(DailyChallenge::kMaxTransferBytes) + 1, 'x');
    ScriptedHttpServer server([&huge](const std::string&) { return ScriptedReply{XmlReply(huge)}; });
    ASSERT_TRUE(server.Start());
    Set("Dailies", "Server", "http://" + server.Host());
    EXPECT_EQ(Run("daily check"),
              (std::vector<std::string>{DailyChallenge::kFailureText,
                                        "(reply larger than " + std::to_string(DailyChallenge::kMaxTransferBytes) +
                                            " bytes)"}));
}

TEST_F(DailyChallengeTest, TheClientTokenIsMadeOnceAndKept)
{
    // Starts from no file, so the first call has to make the token. Removing a file that is not
    // there is no error.
    std::filesystem::remove(TokenFile());
    const VString first = DailyChallenge::GetClientToken();
    ASSERT_TRUE(DailyChallenge::IsToken(first));
    EXPECT_EQ(DailyChallenge::GetClientToken(), first);
    // Anything else in the file is replaced by a fresh token.
    std::ofstream(TokenFile(), std::ios::trunc) << "../../etc/passwd";
    // The temporary stream above closes at the end of its own statement, so the text is in the
    // file before it is read here.
    const VString second = DailyChallenge::GetClientToken();
    ASSERT_TRUE(DailyChallenge::IsToken(second));
    EXPECT_NE(second, first);
    // A token is exactly 32 lowercase hexadecimal digits. The rows that fail have capitals, 31
    // digits, 33 digits, an 'x' among the digits, and nothing at all.
    const struct
    {
        const char* text;
        bool token;
    } cases[] = {{"0123456789abcdef0123456789abcdef", true},
                 {"0123456789ABCDEF0123456789abcdef", false},
                 {"0123456789abcdef0123456789abcde", false},
                 {"0123456789abcdef0123456789abcdef0", false},
                 {"0x23456789abcdef0123456789abcdef", false},
                 {"", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(DailyChallenge::IsToken(VString(c.text)), c.token) << c.text;
    }
}
} // namespace
