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

// Splits "name", "name:port", "[v6]" or "[v6]:port". False for an empty
// name, a port that is not 1..65535 or a malformed bracket.
bool SplitHostPort(const VString& host, std::string& name, uint16_t& port);

// The request text as it goes out in one send: the GET or POST template with
// "Authorization: Basic" only when user and password are both set, then for a
// POST the body and a CR LF that Content-Length does not count. False (out
// emptied) when the method is unknown or host, path, referer or content type
// would break a line.
bool BuildRequest(const VHttpRequest& request, std::string& out);
