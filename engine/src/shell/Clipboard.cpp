// Clipboard text through the platform's desktop services.
#include "shell/Clipboard.h"

#include "platform/System.h"

#include <string>

// Converts between VString and the platform's strings by explicit length, and filters out text
// that does not have the shape of a code.
VString GetClipboardText()
{
    std::string text = platform::System::Get().GetClipboardText();
    return VString(text.c_str(), static_cast<int32_t>(text.size()));
}

void SetClipboardText(const VString& text)
{
    platform::System::Get().SetClipboardText(
        std::string(text.GetText(), static_cast<size_t>(text.GetLength())));
}

VString GetClipboardCode()
{
    VString code = GetClipboardText().Trim();
    if (code.GetLength() != 29)
    {
        return VString();
    }
    const char* s = code.GetText();
    // The length test above keeps these indexes in range. The characters between the dashes are
    // not checked.
    for (int32_t dash : {5, 11, 17, 23})
    {
        if (s[dash] != '-')
        {
            return VString();
        }
    }
    return code;
}
