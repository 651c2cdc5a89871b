// Fuzz target: the console line tokeniser and completion over any bytes.
#include "shell/ConsoleLine.h"
#include "shell/VConsole.h"
#include "shell/VConsoleCommandRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

    // The same bytes as a typed line and as printed output: both stay in
    // their bounds, and the picture's texts are built from them.
    static VConsole console;
    console.SetInput(std::string(reinterpret_cast<const char*>(data), size));
    if (console.GetInput().size() > static_cast<size_t>(VConsole::kInputChars))
    {
        std::abort();
    }
    console.InsertHistory(line.get());
    console.Print(line.get());
    for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
    {
        if (console.GetOutputLine(i).GetLength() > VConsole::kLineBytes)
        {
            std::abort();
        }
    }
    console.BuildDrawRuns(10.0f, [](const std::string& text, float& width, float& height) {
        width = static_cast<float>(text.size());
        height = 10.0f;
    });
    return 0;
}
