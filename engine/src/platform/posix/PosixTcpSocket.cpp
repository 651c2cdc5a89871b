// TCP streams on POSIX sockets.
#include "platform/TcpSocket.h"

#include "platform/posix/PosixSockets.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform
{

// Owns one TCP stream descriptor, with -1 standing for none. Connect opens it within a time limit;
// after that SendAll blocks until the system has taken the data, while Receive waits for a limited
// time. Moving passes the descriptor on and leaves -1 behind, so a single object closes it.
TcpSocket::~TcpSocket()
{
    Close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : mHandle(other.mHandle)
{
    other.mHandle = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other)
    {
        Close();
        mHandle = other.mHandle;
        other.mHandle = -1;
    }
    return *this;
}

NetResult TcpSocket::Connect(const NetAddress& address, std::int32_t timeoutMilliseconds)
{
    Close();
    int handle = socket(address.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0)
    {
        return NetResult::Error;
    }
    sockaddr_storage storage;
    socklen_t length = posix::ToSockAddr(address, storage);
    int result = connect(handle, reinterpret_cast<sockaddr*>(&storage), length);
    // EINPROGRESS is the normal answer of a non-blocking connect; the wait below then keeps the
    // attempt within the caller's timeout.
    if (result != 0 && errno != EINPROGRESS)
    {
        close(handle);
        return NetResult::Error;
    }
    if (result != 0)
    {
        int ready = posix::WaitFor(handle, POLLOUT, timeoutMilliseconds);
        if (ready <= 0)
        {
            close(handle);
            return ready == 0 ? NetResult::TimedOut : NetResult::Error;
        }
        int error = 0;
        socklen_t size = sizeof error;
        // A socket also turns writable when the connection attempt failed, so SO_ERROR has to tell
        // the two apart.
        if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        {
            close(handle);
            return NetResult::Error;
        }
    }
    // Waits are done with poll; the descriptor itself blocks again.
    int flags = fcntl(handle, F_GETFL);
    fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    // Small messages go out at once instead of being held back for merging with later ones.
    int one = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    mHandle = handle;
    return NetResult::Ok;
}

// Tries the resolved addresses in order until one connects and returns the last result. The
// timeout counts per address: three silent ones at 1000 ms take about 3 seconds, besides the name
// lookup.
NetResult TcpSocket::Connect(const std::string& host, std::uint16_t port, std::int32_t timeoutMilliseconds)
{
    Close();
    std::vector<NetAddress> addresses;
    if (!ResolveHost(host, port, addresses))
    {
        return NetResult::Error;
    }
    NetResult last = NetResult::Error;
    for (const NetAddress& address : addresses)
    {
        last = Connect(address, timeoutMilliseconds);
        if (last == NetResult::Ok)
        {
            break;
        }
    }
    return last;
}

bool TcpSocket::SendAll(const void* data, std::size_t size)
{
    if (mHandle < 0 || (data == nullptr && size > 0))
    {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        // send may take less than asked: if 600 of 1000 bytes go, the next round offers the other
        // 400. MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE.
        // When this fails, earlier parts may already have been sent.
        ssize_t sent = send(mHandle, bytes, size, MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

NetResult TcpSocket::Receive(void* buffer, std::size_t capacity, std::int32_t timeoutMilliseconds,
                             std::size_t& received)
{
    received = 0;
    if (mHandle < 0 || buffer == nullptr || capacity == 0)
    {
        return NetResult::Error;
    }
    int ready = posix::WaitFor(mHandle, POLLIN, timeoutMilliseconds);
    if (ready == 0)
    {
        return NetResult::TimedOut;
    }
    if (ready < 0)
    {
        return NetResult::Error;
    }
    for (;;)
    {
        // The descriptor itself blocks, so MSG_DONTWAIT is what keeps this call from hanging past
        // the timeout when the announced data is not there.
        ssize_t got = recv(mHandle, buffer, capacity, MSG_DONTWAIT);
        if (got > 0)
        {
            received = static_cast<std::size_t>(got);
            return NetResult::Ok;
        }
        // Zero bytes means the peer finished sending; it cannot stem from an empty buffer, since
        // capacity 0 was refused above.
        if (got == 0)
        {
            return NetResult::Closed;
        }
        if (errno == EINTR)
        {
            continue;
        }
        // Woken without data (rare): report it as nothing in time.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? NetResult::TimedOut : NetResult::Error;
    }
}

void TcpSocket::ShutdownSending()
{
    if (mHandle >= 0)
    {
        shutdown(mHandle, SHUT_WR);
    }
}

void TcpSocket::Close()
{
    if (mHandle >= 0)
    {
        close(mHandle);
        mHandle = -1;
    }
}

} // namespace platform
