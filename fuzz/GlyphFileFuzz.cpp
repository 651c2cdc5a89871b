// Fuzz target: the ".uv" glyph file reader.
#include "ExactCopy.h"

#include "renderer/GlyphFile.h"

// Refuses inputs above 1 MiB, then traps if an accepted file reports more glyphs than size / 29,
// so 58 bytes may yield at most two.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    GlyphFile file;
    std::string error;
    if (ReadGlyphFile(reinterpret_cast<const uint8_t*>(bytes.get()), size, file, error) &&
        static_cast<size_t>(file.glyphs.GetCount()) > size / 29)
    {
        __builtin_trap();
    }
    return 0;
}
