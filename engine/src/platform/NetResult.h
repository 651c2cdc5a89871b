// Outcome of a socket operation that may wait.
#pragma once

namespace platform
{

enum class NetResult
{
    Ok,       // done; for a receive: bytes arrived
    Closed,   // the peer ended the stream in order
    TimedOut, // nothing happened within the time allowed
    Error,    // refused, reset, or not connected
};

} // namespace platform
