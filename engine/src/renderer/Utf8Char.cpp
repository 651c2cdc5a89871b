// Decoding one character of engine text.
#include "renderer/Utf8Char.h"

#include "foundation/VCoreApp.h"

uint16_t DecodeTextChar(const char* text, int32_t& length, int32_t available, bool utf8)
{
    length = 0;
    if (text == nullptr || available == 0)
    {
        return 0;
    }
    const auto lead = static_cast<uint8_t>(text[0]);
    length = 1;
    int32_t more = 0;
    uint32_t code = lead;
    if (utf8)
    {
        if ((lead & 0xE0) == 0xC0)
        {
            more = 1;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            more = 2;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            more = 3;
            code = lead & 0x07;
        }
    }
    for (int32_t i = 1; i <= more; ++i)
    {
        // A zero byte is no continuation, so the terminator is never passed.
        if ((available >= 0 && i >= available) || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80)
        {
            length = i;
            return kReplacementChar;
        }
        code = (code << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
    }
    length = 1 + more;
    return static_cast<uint16_t>(code & 0xFFFF);
}

uint16_t DecodeUtf8Char(const char* text, int32_t& length, int32_t available)
{
    // Without an application object texts are UTF-8, as this program's are.
    const VCoreApp* app = VCoreApp::GetStored();
    return DecodeTextChar(text, length, available, app == nullptr || app->UseUtf8Text());
}
