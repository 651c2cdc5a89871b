// Fuzz target: the INI tokenizer and the store, given an exact length.
#include "foundation/IniFile.h"

#include "ExactCopy.h"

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
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    IniFile ini;
    ini.ReadText(text.get(), static_cast<int32_t>(size));
    std::string written = ini.ToText();
    IniFile back;
    back.ReadText(written.data(), static_cast<int32_t>(written.size()));
    return 0;
}
