// Helpers shared by the socket sources: address conversion and waiting.
#pragma once

#include "platform/NetAddress.h"

#include <sys/socket.h>

#include <cstdint>

namespace platform::posix
{

// Fills storage from the address; returns the length used.
socklen_t ToSockAddr(const NetAddress& address, sockaddr_storage& storage);

// False for families other than IPv4 and IPv6.
bool FromSockAddr(const sockaddr* raw, NetAddress& out);

// Waits for the events on the descriptor: 1 ready, 0 timed out, -1 error.
// A negative time-out waits without limit; interrupted waits go on with the
// time that is left.
int WaitFor(int handle, short events, std::int32_t timeoutMilliseconds);

} // namespace platform::posix
