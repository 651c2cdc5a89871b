// Fuzz target: the event service's replies: the handshake key, the action
// reply shown on the console (PrintWebReply) and its link for the clipboard.
#include "shell/VConsole.h"
#include "shell/VMartenClient.h"
#include "shell/WebReply.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
    {
        return 0;
    }
    const std::unique_ptr<char[]> body = ExactCopy(data, size);
    const int32_t length = static_cast<int32_t>(size);
    VMartenClient::ReadHandshakeKey(body.get(), length);
    XmlElement document;
    VMartenClient::ParseReply(body.get(), length, document);
    static VConsole console;
    static VMartenClient client(console, "127.0.0.1:9");
    OnMartenEventReply(document, client);
    PrintWebReply(console, document, 3);
    for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
    {
        if (console.GetOutputLine(i).GetLength() > 255)
        {
            std::abort();
        }
    }
    return 0;
}
