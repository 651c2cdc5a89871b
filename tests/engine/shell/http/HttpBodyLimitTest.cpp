// A text request's body limit: a reply up to it arrives, one past it fails
// with the reason, whatever its framing.
#include "engine/shell/http/HttpRecorder.h"
#include "engine/shell/http/ScriptedHttpServer.h"

#include "shell/http/VHttpMgr.h"

#include <gtest/gtest.h>

#include <string>

using namespace httptest;

// Runs each row against its own server and recorder. The limit is inclusive: 1000 bytes arrive,
// 1001 fail.
TEST(HttpBodyLimit, RepliesPastTheLimitFailWithTheReason)
{
    const struct
    {
        const char* name;
        size_t bytes;
        bool chunked;
        bool arrives;
    } cases[] = {
        {"at the limit", 1000, false, true},
        {"one past", 1001, false, false},
        {"chunked past", 5000, true, false},
        {"chunked within", 999, true, true},
    };
    for (const auto& c : cases)
    {
        const std::string body(c.bytes, 'b');
        ScriptedHttpServer server(
            [&](const std::string&)
            {
                // A chunked body is sent in two halves without a length up front, so the client
                // has to count as it reads. The 999 bytes go out as 499 and 500, and their sum is
                // what matters.
                return ScriptedReply{c.chunked ? ChunkedReply({body.substr(0, c.bytes / 2), body.substr(c.bytes / 2)})
                                               : SizedReply(200, body)};
            });
        ASSERT_TRUE(server.Start());
        VHttpRequest request;
        request.host = server.Host().c_str();
        request.path = "/";
        request.timeout = 5.0f;
        request.maxBodyBytes = 1000;
        HttpRecorder recorder;
        recorder.Attach(request);
        ASSERT_NE(VHttpMgr::StartRequest(request), nullptr);
        // The server and the recorder are locals of this pass, so the request has to be finished
        // before they are destroyed.
        ASSERT_TRUE(VHttpMgr::WaitUntilIdle(20000));
        const std::vector<std::string> outcome = recorder.Outcome();
        ASSERT_FALSE(outcome.empty()) << c.name;
        if (c.arrives)
        {
            EXPECT_EQ(recorder.body, body) << c.name;
        }
        else
        {
            // Failure is the whole outcome; the part of the body that did arrive is not reported
            // as a reply.
            EXPECT_EQ(outcome, std::vector<std::string>{"failure"}) << c.name;
            EXPECT_EQ(recorder.Reason(), "reply larger than 1000 bytes") << c.name;
        }
        server.Stop();
    }
}
