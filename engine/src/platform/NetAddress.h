// Network addresses and host name resolution.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct NetAddress
{
    bool ipv6 = false;
    // IPv4 uses the first 4 bytes, in network order.
    std::array<std::uint8_t, 16> bytes{};
    std::uint16_t port = 0;

    // "127.0.0.1:80" or "[::1]:80".
    std::string ToString() const;
};

// TCP addresses of the host for the port, in the resolver's order with IPv4
// first. False (and out emptied) when the name does not resolve.
bool ResolveHost(const std::string& host, std::uint16_t port, std::vector<NetAddress>& out);

} // namespace platform
