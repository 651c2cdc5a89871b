// Fuzz target: the element tree reader on arbitrary replies.
#include "foundation/XmlElement.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a zero-terminated text.
    std::string text(reinterpret_cast<const char*>(data), size);
    XmlElement doc;
    const char* cursor = text.c_str();
    doc.ParseContent(cursor, true);
    XmlElement copy = doc;
    copy.GetChild("a").GetChild("b");
    return 0;
}
