// Request text and the checks on what a caller asks to send or write.
#include "shell/http/HttpRequestText.h"

#include "shell/http/HttpEncoding.h"

#include <string>

// Builds the text of an HTTP request and checks the strings that go into it. BuildRequest tests
// the method and the header strings before it writes anything, then appends the request line, the
// headers and, for a POST, the body. SplitServerAddress strips the scheme and leaves the rest to
// SplitHostPort, which passes the digits after the colon to ParsePort. Failure is reported by
// returning false.
bool IsSafeHeaderText(const VString& text)
{
    const char* s = text.GetText();
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if (s[i] == '\r' || s[i] == '\n')
        {
            return false;
        }
    }
    return true;
}

bool IsSafeTargetPath(const VString& path)
{
    const char* s = path.GetText();
    int32_t length = path.GetLength();
    int32_t partStart = 0;
    // Runs one step past the end and treats that as a slash, so the last part is tested too:
    // "a/.." is refused at i = 4, where the part starting at 2 is two characters long.
    for (int32_t i = 0; i <= length; ++i)
    {
        unsigned char c = i < length ? static_cast<unsigned char>(s[i]) : '/';
        if (c < 0x20 || c == 0x7F)
        {
            return false;
        }
        if (c == '/' || c == '\\')
        {
            // Just a part of exactly two dots is refused; "..." and "a..b" pass.
            if (i - partStart == 2 && s[partStart] == '.' && s[partStart + 1] == '.')
            {
                return false;
            }
            partStart = i + 1;
        }
    }
    return true;
}

static bool ParsePort(const char* text, int32_t length, uint16_t& port)
{
    // Five digits at most keep value at 99999 or less, so it cannot overflow. Leading zeros are
    // accepted: "00080" gives 80.
    if (length < 1 || length > 5)
    {
        return false;
    }
    int32_t value = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 65535)
    {
        return false;
    }
    // Written on success only, so a refused text leaves the caller's port as it was.
    port = static_cast<uint16_t>(value);
    return true;
}

bool SplitHostPort(const VString& host, std::string& name, uint16_t& port, uint16_t defaultPort)
{
    const char* s = host.GetText();
    int32_t length = host.GetLength();
    name.clear();
    port = defaultPort;
    int32_t nameEnd = length;
    int32_t rest = length;
    if (length > 0 && s[0] == '[')
    {
        int32_t close = host.Find("]");
        // In "[::1]:8080" the bracket closes at 4, the name is "::1" and rest is 5, the colon.
        // "[]" closes at 1 and is refused as an empty name.
        if (close < 2)
        {
            return false;
        }
        name.assign(s + 1, static_cast<size_t>(close - 1));
        rest = close + 1;
        if (rest < length && s[rest] != ':')
        {
            return false;
        }
    }
    else
    {
        for (int32_t i = 0; i < length; ++i)
        {
            // The first colon ends the name, so an IPv6 address needs its brackets: "fe80::1"
            // would leave ":1" as the port, which ParsePort refuses.
            if (s[i] == ':')
            {
                nameEnd = i;
                rest = i;
                break;
            }
        }
        name.assign(s, static_cast<size_t>(nameEnd));
    }
    if (name.empty())
    {
        return false;
    }
    if (rest < length)
    {
        // Steps over the colon. A host ending in a colon leaves a length of 0 and fails.
        return ParsePort(s + rest + 1, length - rest - 1, port);
    }
    return true;
}

bool BuildRequest(const VHttpRequest& request, std::string& out)
{
    out.clear();
    if (request.method != kHttpGet && request.method != kHttpPost)
    {
        return false;
    }
    // Each of these is copied into the request as it stands, and a line break inside one would end
    // its line early and turn the rest into further header lines. User and password need no such
    // test, as Base64 output holds no line breaks.
    if (!IsSafeHeaderText(request.host) || !IsSafeHeaderText(request.path) ||
        !IsSafeHeaderText(request.referer) || !IsSafeHeaderText(request.contentType))
    {
        return false;
    }
    const bool post = request.method == kHttpPost;
    const VString contentType = request.contentType.IsEmpty() ? VString("text/plain") : request.contentType;
    VString credentials;
    // A user without a password, or the reverse, sends no authorisation line.
    if (!request.user.IsEmpty() && !request.password.IsEmpty())
    {
        VString pair = request.user + ":" + request.password;
        credentials = Base64Encode(reinterpret_cast<const uint8_t*>(pair.GetText()), pair.GetLength());
    }

    out.reserve(static_cast<size_t>(request.host.GetLength() + request.path.GetLength() +
                                    request.referer.GetLength() + contentType.GetLength() +
                                    credentials.GetLength()) +
                request.body.size() + 256);
    out += post ? "POST " : "GET ";
    out += request.path.GetText();
    out += " HTTP/1.1\r\nHost: ";
    out += request.host.GetText();
    out += "\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\nTE: identity, chunked\r\n";
    if (!credentials.IsEmpty())
    {
        out += "Authorization: Basic ";
        out += credentials.GetText();
        out += "\r\n";
    }
    // The range is sent even without a resume: offset 0 asks for "bytes=0-", the whole content,
    // and 1000 for everything from byte 1000 on.
    out += "Connection: Close\r\nRange: bytes=";
    out += std::to_string(request.resumeOffset);
    out += "-\r\nReferer: ";
    out += request.referer.GetText();
    out += "\r\n";
    if (post)
    {
        out += "Content-Type: ";
        out += contentType.GetText();
        out += "\r\nContent-Length: ";
        out += std::to_string(request.body.size());
        out += "\r\n\r\n";
        // Appended by size, so zero bytes in the body are kept.
        out.append(reinterpret_cast<const char*>(request.body.data()), request.body.size());
    }
    out += "\r\n";
    return true;
}

bool SplitServerAddress(const VString& address, VString& host, bool& secure)
{
    std::string text = address.GetText() != nullptr ? address.GetText() : "";
    bool https = false;
    const auto startsWith = [&text](const char* prefix)
    {
        const size_t n = std::char_traits<char>::length(prefix);
        if (text.size() < n)
        {
            return false;
        }
        for (size_t i = 0; i < n; ++i)
        {
            const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
            if (c != prefix[i])
            {
                return false;
            }
        }
        return true;
    };
    if (startsWith("https://"))
    {
        https = true;
        text.erase(0, 8);
    }
    else if (startsWith("http://"))
    {
        text.erase(0, 7);
    }
    else if (text.find("://") != std::string::npos)
    {
        // Some other scheme. An address with no scheme at all goes on and counts as not secure.
        return false;
    }
    // Drops a single closing slash; after a second one, the loop below still finds a slash and
    // refuses the address.
    if (!text.empty() && text.back() == '/')
    {
        text.pop_back();
    }
    for (char c : text)
    {
        // A path, a user part, a query or white space is no server address.
        if (c == '/' || c == '@' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
        {
            return false;
        }
    }
    const VString bare(text.c_str(), static_cast<int32_t>(text.size()));
    std::string name;
    uint16_t port = 0;
    // Called as a check: the name and port are thrown away, and host keeps the port in its text.
    if (!SplitHostPort(bare, name, port))
    {
        return false;
    }
    host = bare;
    secure = https;
    return true;
}
