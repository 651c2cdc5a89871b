// Fuzz target: the INI tokenizer and the store, given an exact length.
#include "foundation/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    // An exact copy without terminator, so a read past the length is caught.
    std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(text.get(), data, size);
    }
    IniFile ini;
    ini.ReadText(text.get(), static_cast<int32_t>(size));
    std::string written = ini.ToText();
    IniFile back;
    back.ReadText(written.data(), static_cast<int32_t>(written.size()));
    return 0;
}
