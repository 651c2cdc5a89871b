// Addresses and name resolution on getaddrinfo.
#include "platform/NetAddress.h"

#include "platform/posix/PosixSockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform
{

// Turns host names into numeric addresses, converts these to and from the socket layer's
// structures, and waits on descriptors. ResolveHost passes each getaddrinfo result through
// FromSockAddr and returns a list without duplicates, while ToSockAddr goes the other way. Ports
// are in host order in NetAddress and in network order in the structures. The text form puts IPv6
// in brackets, as in "[::1]:80", so the port's colon stands apart.
std::string NetAddress::ToString() const
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(ipv6 ? AF_INET6 : AF_INET, bytes.data(), text, sizeof text);
    return ipv6 ? "[" + std::string(text) + "]:" + std::to_string(port)
                : std::string(text) + ":" + std::to_string(port);
}

bool ResolveHost(const std::string& host, std::uint16_t port, std::vector<NetAddress>& out)
{
    out.clear();
    if (host.empty())
    {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
    {
        return false;
    }
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
    {
        NetAddress address;
        if (posix::FromSockAddr(entry->ai_addr, address))
        {
            bool seen = std::any_of(out.begin(), out.end(),
                                    [&](const NetAddress& a) {
                                        return a.ipv6 == address.ipv6 && a.bytes == address.bytes &&
                                               a.port == address.port;
                                    });
            if (!seen)
            {
                out.push_back(address);
            }
        }
    }
    freeaddrinfo(found);
    // IPv4 moves to the front, and within each family the resolver's order of preference is kept.
    std::stable_partition(out.begin(), out.end(), [](const NetAddress& a) { return !a.ipv6; });
    return !out.empty();
}

namespace posix
{

socklen_t ToSockAddr(const NetAddress& address, sockaddr_storage& storage)
{
    // Clears the fields not set below, such as the IPv6 flow and scope.
    std::memset(&storage, 0, sizeof storage);
    if (address.ipv6)
    {
        auto* six = reinterpret_cast<sockaddr_in6*>(&storage);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(address.port);
        std::memcpy(&six->sin6_addr, address.bytes.data(), 16);
        return sizeof(sockaddr_in6);
    }
    auto* four = reinterpret_cast<sockaddr_in*>(&storage);
    four->sin_family = AF_INET;
    four->sin_port = htons(address.port);
    std::memcpy(&four->sin_addr, address.bytes.data(), 4);
    return sizeof(sockaddr_in);
}

bool FromSockAddr(const sockaddr* raw, NetAddress& out)
{
    // Reset first, so a false result leaves a default address and no old values.
    out = NetAddress{};
    if (raw == nullptr)
    {
        return false;
    }
    if (raw->sa_family == AF_INET)
    {
        sockaddr_in four;
        // Copied into a local of the right type, which avoids reading through a pointer that may
        // not be aligned for it.
        std::memcpy(&four, raw, sizeof four);
        std::memcpy(out.bytes.data(), &four.sin_addr, 4);
        out.port = ntohs(four.sin_port);
        return true;
    }
    if (raw->sa_family == AF_INET6)
    {
        sockaddr_in6 six;
        std::memcpy(&six, raw, sizeof six);
        out.ipv6 = true;
        std::memcpy(out.bytes.data(), &six.sin6_addr, 16);
        out.port = ntohs(six.sin6_port);
        return true;
    }
    return false;
}

int WaitFor(int handle, short events, std::int32_t timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    // A fixed end point keeps interruptions from stretching the wait: 100 ms interrupted after 30
    // ms goes on with about 70. For a negative time-out it is not used.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(std::max<std::int32_t>(timeoutMilliseconds, 0));
    for (;;)
    {
        int wait = -1;
        if (timeoutMilliseconds >= 0)
        {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd entry{};
        entry.fd = handle;
        entry.events = events;
        int ready = poll(&entry, 1, wait);
        // poll also reports errors and hang-ups that were not asked for, so 1 can mean that the
        // next socket call will fail at once.
        if (ready > 0)
        {
            return 1;
        }
        if (ready == 0)
        {
            return 0;
        }
        if (errno != EINTR)
        {
            return -1;
        }
    }
}

} // namespace posix

} // namespace platform
