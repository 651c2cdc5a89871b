// Fuzz target: the console line tokeniser and completion over any bytes.
#include "shell/ConsoleLine.h"
#include "shell/VConsoleCommandRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    // An exact copy without terminator, so a read past the length is caught.
    std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(text.get(), data, size);
    }
    ConsoleArgs args;
    TokenizeConsoleLine(args, text.get(), static_cast<int32_t>(size));
    size_t total = 0;
    for (const char* word : args)
    {
        total += std::strlen(word) + 1;
    }
    if (total > size + 1)
    {
        std::abort();
    }

    // Completion tokenises the zero-terminated form itself.
    std::unique_ptr<char[]> line(new char[size + 1]);
    if (size > 0)
    {
        std::memcpy(line.get(), data, size);
    }
    line[size] = 0;
    static VConsoleCommandRegistry registry;
    if (registry.GetCommands().IsEmpty())
    {
        registry.AddConsoleCommand(HashedString::FromText("setres"), nullptr, "w h", false);
        registry.AddConsoleCommand(HashedString::FromText("quit"), nullptr, "", false);
    }
    VArray<ConsoleMatch> matches;
    registry.MatchConsoleCommands(line.get(), matches);
    registry.RunConsoleLine(line.get());
    TokenizeConsoleLine(args, nullptr);
    return 0;
}
