/*
 * Runs TCP connections over the loopback address and checks host lookup. The fixture listens on a
 * port chosen by the system, and its helpers make a connected pair and read a stream to its end.
 * The tests then look at one outcome at a time: data, time-out, orderly close, refusal or misuse.
 * Waits that should expire use the short limit, and waits that should succeed use the long one, so
 * a fault ends in a failed check and not in a hang.
 */
#include "platform/NetAddress.h"
#include "platform/TcpListener.h"
#include "platform/TcpSocket.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using platform::NetResult;

constexpr std::int32_t kShort = 200; // time-outs of the silent-peer cases
constexpr std::int32_t kLong = 5000; // bound for things that should happen

class Loopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so runs side by side do not collide; GetPort
        // then has to give the real number.
        ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
        ASSERT_NE(listener.GetPort(), 0);
    }

    // Connects a client and accepts its peer.
    void Pair(platform::TcpSocket& client, platform::TcpSocket& server)
    {
        // Connect can finish before Accept is called, because the system completes the connection
        // in the listener's queue. That is why one thread can do both.
        ASSERT_EQ(client.Connect("127.0.0.1", listener.GetPort(), kLong), NetResult::Ok);
        ASSERT_EQ(listener.Accept(server, kLong), NetResult::Ok);
    }

    // Reads until a result other than Ok. The peer must close or shut down its sending side, or
    // the call waits out the long limit. A time-out or error also ends the loop, so callers
    // compare the whole text.
    std::string ReceiveAll(platform::TcpSocket& socket)
    {
        std::string text;
        char buffer[7]; // small on purpose: replies come in pieces
        std::size_t got = 0;
        while (socket.Receive(buffer, sizeof buffer, kLong, got) == NetResult::Ok)
        {
            text.append(buffer, got);
        }
        return text;
    }

    platform::TcpListener listener;
};

TEST_F(Loopback, ExchangesBytesBothWaysUntilShutdown)
{
    platform::TcpSocket client;
    platform::TcpSocket server;
    Pair(client, server);
    std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(client.SendAll(request.data(), request.size()));
    // Closes one direction only: the server sees the end of the request, while the client can
    // still receive the reply.
    client.ShutdownSending();
    EXPECT_EQ(ReceiveAll(server), request);

    std::string reply(100000, 'r');
    platform::Thread sender;
    // The reply may be larger than the socket buffers. Sent from this thread, it could block with
    // nobody reading, so a second thread sends while this one receives.
    ASSERT_TRUE(sender.Start("Sender",
                             [&]
                             {
                                 server.SendAll(reply.data(), reply.size());
                                 server.Close();
                             }));
    EXPECT_EQ(ReceiveAll(client), reply);
    // The thread uses reply and server by reference, so it must end before they go out of scope.
    sender.Join();
}

TEST_F(Loopback, ReceiveFromSilentPeerTimesOut)
{
    platform::TcpSocket client;
    platform::TcpSocket server;
    Pair(client, server);
    char buffer[16];
    // The 99 shows that a time-out sets the count to 0 and does not leave it untouched.
    std::size_t got = 99;
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, kShort, got), NetResult::TimedOut);
    EXPECT_EQ(got, 0u);
    // The connection still works afterwards.
    ASSERT_TRUE(server.SendAll("late", 4));
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, kLong, got), NetResult::Ok);
    EXPECT_EQ(std::string(buffer, got), "late");
}

TEST_F(Loopback, PeerThatNeverAcceptsAlsoTimesOut)
{
    platform::TcpSocket client;
    // The connection stands in the listener's queue although nobody accepts it, so it is the
    // receive that times out, not the connect.
    ASSERT_EQ(client.Connect("127.0.0.1", listener.GetPort(), kLong), NetResult::Ok);
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, kShort, got), NetResult::TimedOut);
}

TEST_F(Loopback, ClosedPeerEndsStreamAndFailsSends)
{
    platform::TcpSocket client;
    platform::TcpSocket server;
    Pair(client, server);
    server.Close();
    char buffer[16];
    std::size_t got = 0;
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, kLong, got), NetResult::Closed);
    // Sending into a closed connection fails rather than killing the program.
    std::string chunk(65536, 'x');
    bool failed = false;
    // The first sends may still succeed, as the system buffers them before it learns that the peer
    // is gone. Up to 100 chunks of 64 KB give the failure time to show.
    for (int i = 0; i < 100 && !failed; ++i)
    {
        failed = !client.SendAll(chunk.data(), chunk.size());
    }
    EXPECT_TRUE(failed);
}

TEST_F(Loopback, AcceptWithoutPeerTimesOut)
{
    platform::TcpSocket server;
    EXPECT_EQ(listener.Accept(server, kShort), NetResult::TimedOut);
    EXPECT_FALSE(server.IsOpen());
}

TEST_F(Loopback, ConnectToClosedPortIsRefused)
{
    // The number is read while the listener is open. Once it closes, nothing listens there, and
    // the refusal must come back as Error, not as a time-out.
    std::uint16_t port = listener.GetPort();
    listener.Close();
    platform::TcpSocket client;
    EXPECT_EQ(client.Connect("127.0.0.1", port, kLong), NetResult::Error);
    EXPECT_FALSE(client.IsOpen());
}

TEST(Network, UnusableSocketsReportErrors)
{
    // Never connected, so sending and receiving must fail at once; Error keeps this apart from a
    // peer that is merely silent.
    platform::TcpSocket socket;
    char buffer[4];
    std::size_t got = 0;
    EXPECT_FALSE(socket.SendAll("x", 1));
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, kShort, got), NetResult::Error);
    EXPECT_EQ(socket.Connect("", 80, kShort), NetResult::Error);
    platform::TcpListener listener;
    EXPECT_FALSE(listener.Listen("not an address", 0));
    platform::TcpSocket out;
    EXPECT_EQ(listener.Accept(out, kShort), NetResult::Error);
}

TEST(Network, ResolvesLoopbackNamesIpv4First)
{
    std::vector<platform::NetAddress> addresses;
    ASSERT_TRUE(platform::ResolveHost("127.0.0.1", 8080, addresses));
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].ToString(), "127.0.0.1:8080");

    ASSERT_TRUE(platform::ResolveHost("localhost", 80, addresses));
    // The name may resolve to several addresses, so only the first is checked: it has to be the
    // IPv4 one.
    EXPECT_FALSE(addresses[0].ipv6);
    EXPECT_EQ(addresses[0].ToString(), "127.0.0.1:80");

    EXPECT_FALSE(platform::ResolveHost("", 80, addresses));
    // A failed lookup also clears the results left from the call before.
    EXPECT_TRUE(addresses.empty());
}

} // namespace
