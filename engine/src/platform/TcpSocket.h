// A connected TCP stream.
//
// Every wait is bounded by the caller's time-out, so a silent peer never holds
// a thread for ever. Sending to a peer that went away fails instead of
// raising a signal.
#pragma once

#include "platform/NetAddress.h"
#include "platform/NetResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

class TcpListener;

class TcpSocket
{
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to the address, waiting at most the given milliseconds
    // (negative: the system's own limit). Closes a previous connection first.
    NetResult Connect(const NetAddress& address, std::int32_t timeoutMilliseconds);

    // Resolves the host and tries its addresses in order until one connects.
    NetResult Connect(const std::string& host, std::uint16_t port, std::int32_t timeoutMilliseconds);

    // Sends every byte, waiting as long as the peer takes them. False when
    // the connection broke or the socket is not connected.
    bool SendAll(const void* data, std::size_t size);

    // Waits at most the given milliseconds (negative: without limit) for
    // bytes, then takes up to capacity of them. Ok with received > 0; Closed
    // when the peer ended the stream; TimedOut when nothing came in time.
    NetResult Receive(void* buffer, std::size_t capacity, std::int32_t timeoutMilliseconds,
                      std::size_t& received);

    // Tells the peer that nothing more will be sent; receiving goes on.
    void ShutdownSending();

    void Close();
    bool IsOpen() const { return mHandle >= 0; }

private:
    friend class TcpListener;
    friend class TlsStream;
    int mHandle = -1;
};

} // namespace platform
