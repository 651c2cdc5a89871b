// The request side of the HTTP client: checks of what goes on the wire,
// the request text and the split of "host:port".
#pragma once

#include "shell/http/VHttpRequest.h"

#include <cstdint>
#include <string>

// False when the text holds a CR or an LF (it would start a header line of
// its own).
bool IsSafeHeaderText(const VString& text);

// False when the path has a ".." component (between "/" or "\") or a byte
// below 0x20 or 0x7F.
bool IsSafeTargetPath(const VString& path);

// Splits "name", "name:port", "[v6]" or "[v6]:port"; without a port, port is
// defaultPort. False for an empty name, a port that is not 1..65535 or a
// malformed bracket.
bool SplitHostPort(const VString& host, std::string& name, uint16_t& port, uint16_t defaultPort = 80);

// A server address from a setting: "https://host[:port]", "http://host[:port]"
// or a bare "host[:port]" (plain), with at most one "/" after it. host gets
// the "host[:port]" part, secure whether it is https. False (both untouched)
// for any other scheme, a path, or a host SplitHostPort refuses.
bool SplitServerAddress(const VString& address, VString& host, bool& secure);

// The request text as it goes out in one send: the GET or POST template with
// "Authorization: Basic" only when user and password are both set, then for a
// POST the body and a CR LF that Content-Length does not count. False (out
// emptied) when the method is unknown or host, path, referer or content type
// would break a line.
bool BuildRequest(const VHttpRequest& request, std::string& out);
