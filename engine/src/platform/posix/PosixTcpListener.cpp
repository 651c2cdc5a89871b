// Listening TCP sockets on POSIX sockets.
#include "platform/TcpListener.h"

#include "platform/posix/PosixSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform
{

// Opens a non-blocking listening socket on a numeric address and hands accepted connections to
// TcpSocket objects. Listen builds the socket in a local handle and stores it once the whole setup
// has succeeded, Accept waits on it with a time limit, and Close or the destructor gives it back.
// After a failed Listen the object is closed and its port is 0.
TcpListener::~TcpListener()
{
    Close();
}

bool TcpListener::Listen(const std::string& address, std::uint16_t port)
{
    Close();
    NetAddress wanted;
    wanted.port = port;
    if (inet_pton(AF_INET, address.c_str(), wanted.bytes.data()) != 1)
    {
        if (inet_pton(AF_INET6, address.c_str(), wanted.bytes.data()) != 1)
        {
            return false;
        }
        wanted.ipv6 = true;
    }
    int handle = socket(wanted.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0)
    {
        return false;
    }
    int one = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage storage;
    socklen_t length = posix::ToSockAddr(wanted, storage);
    if (bind(handle, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(handle, 16) != 0)
    {
        close(handle);
        return false;
    }
    // With port 0 the system picks the port, so the real one is read back from the bound socket.
    length = sizeof storage;
    NetAddress bound;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&storage), &length) != 0 ||
        !posix::FromSockAddr(reinterpret_cast<sockaddr*>(&storage), bound))
    {
        close(handle);
        return false;
    }
    mHandle = handle;
    mPort = bound.port;
    return true;
}

NetResult TcpListener::Accept(TcpSocket& out, std::int32_t timeoutMilliseconds)
{
    if (mHandle < 0)
    {
        return NetResult::Error;
    }
    int ready = posix::WaitFor(mHandle, POLLIN, timeoutMilliseconds);
    if (ready <= 0)
    {
        return ready == 0 ? NetResult::TimedOut : NetResult::Error;
    }
    int handle = -1;
    do
    {
        // The listener does not block, so a client that left after the wait gives EAGAIN, reported
        // as TimedOut, instead of a hang. The accepted socket does block, which TcpSocket::SendAll
        // relies on.
        handle = accept4(mHandle, nullptr, nullptr, SOCK_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0)
    {
        return errno == EAGAIN ? NetResult::TimedOut : NetResult::Error;
    }
    out.Close();
    out.mHandle = handle;
    return NetResult::Ok;
}

void TcpListener::Close()
{
    if (mHandle >= 0)
    {
        close(mHandle);
        mHandle = -1;
    }
    mPort = 0;
}

} // namespace platform
