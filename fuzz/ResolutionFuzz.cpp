// Fuzz target: the reader of "<width>x<height>" settings and console words.
#include "shell/VBaseGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t width = -1;
    int32_t height = -1;
    if (VBaseGame::ParseResolution(text.c_str(), width, height))
    {
        // What is accepted is two numbers; written back they read the same.
        if (width < 0 || height < 0)
        {
            std::abort();
        }
        int32_t w = -1;
        int32_t h = -1;
        const std::string again = std::to_string(width) + "x" + std::to_string(height);
        if (!VBaseGame::ParseResolution(again.c_str(), w, h) || w != width || h != height)
        {
            std::abort();
        }
    }
    return 0;
}
