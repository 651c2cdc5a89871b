// Fuzz target: the console's history file ("ConsoleMemory.txt"), read, kept
// within its slots, and written and read back to the same history.
#include "shell/VConsole.h"

#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::filesystem::path file = ScratchFolder() / "ConsoleMemory.txt";
    WriteScratchFile(file, data, size);
    VConsole console;
    console.LoadHistory(file.string().c_str());
    for (int32_t i = 0; i < VConsole::kHistoryLines; ++i)
    {
        if (console.GetHistoryLine(i).GetLength() >= VConsole::kHistoryBytes)
        {
            std::abort();
        }
    }
    const std::filesystem::path again = ScratchFolder() / "ConsoleMemoryAgain.txt";
    if (!console.SaveHistory(again.string().c_str()))
    {
        return 0;
    }
    VConsole back;
    back.LoadHistory(again.string().c_str());
    // Saving packs the non-empty slots from slot 0; their texts keep their order.
    int32_t next = 0;
    for (int32_t i = 0; i < VConsole::kHistoryLines; ++i)
    {
        const VString line = console.GetHistoryLine(i);
        if (line.IsEmpty())
        {
            continue;
        }
        if (!(back.GetHistoryLine(next) == line))
        {
            std::abort();
        }
        ++next;
    }
    return 0;
}
