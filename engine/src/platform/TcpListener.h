// A listening TCP socket: the server side of loopback tests and tools.
#pragma once

#include "platform/NetResult.h"
#include "platform/TcpSocket.h"

#include <cstdint>
#include <string>

namespace platform
{

class TcpListener
{
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on the numeric address ("127.0.0.1") and port; port 0 lets the
    // system choose one, which GetPort then tells.
    bool Listen(const std::string& address, std::uint16_t port);

    std::uint16_t GetPort() const { return mPort; }

    // Waits at most the given milliseconds (negative: without limit) for a
    // peer and hands its connection to out.
    NetResult Accept(TcpSocket& out, std::int32_t timeoutMilliseconds);

    void Close();
    bool IsOpen() const { return mHandle >= 0; }

private:
    int mHandle = -1;
    std::uint16_t mPort = 0;
};

} // namespace platform
