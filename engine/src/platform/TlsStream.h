// A TLS client stream over a connected TCP socket.
//
// The server's certificate chain must lead to a trusted authority (the
// system's set, or the one bundle file given) and the certificate must name
// the host that was asked for (a DNS name, or an IP address literal), else
// the handshake fails with the reason in words. TLS 1.2 or later only.
// Every wait is bounded by the caller's time-out, as on TcpSocket.
#pragma once

#include "platform/NetResult.h"
#include "platform/TcpSocket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{

class TlsStream
{
public:
    TlsStream();
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // Takes the connected socket and runs the handshake for host. caFile
    // empty: the system's trusted authorities. Ok when the peer is verified;
    // TimedOut when the handshake did not finish in time; Error otherwise,
    // with reason set ("certificate does not match host ...", "certificate
    // not trusted: ...", "TLS handshake failed: ...").
    NetResult Start(TcpSocket&& socket, const std::string& host, const std::string& caFile,
                    std::int32_t timeoutMilliseconds, std::string& reason);

    // As TcpSocket::SendAll, through the TLS layer.
    bool SendAll(const void* data, std::size_t size);
    // As TcpSocket::Receive: Ok with received > 0, Closed at the end of the
    // stream, TimedOut when nothing came in time, Error on a broken stream.
    NetResult Receive(void* buffer, std::size_t capacity, std::int32_t timeoutMilliseconds,
                      std::size_t& received);

    void Close();
    bool IsOpen() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace platform
