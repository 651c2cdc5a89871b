// Fuzz target: text layout over arbitrary bytes. The first byte picks the box
// and spacing; the rest is the text, measured (with and without line breaks
// written into it), queued and drawn by a font on the null device, with an
// inline-image sheet registered. Layout must stay within the text's bytes,
// end, and never leave its measured stop past the count.
#include "ExactCopy.h"

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/Utf8Char.h"
#include "renderer/VFont.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VRenderer.h"
#include "renderer/VSpriteBatch.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
platform::Window* gWindow = nullptr;
VSpriteBatch* gSheet = nullptr;

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Every code below 0x300 and the replacement character, 5 wide on an
// 8-pixel line.
VFont* Font()
{
    static VFont* font = nullptr;
    if (font != nullptr)
        return font;
    platform::SetBackendKind(platform::BackendKind::Null);
    platform::WindowDesc desc;
    desc.width = 64;
    desc.height = 32;
    gWindow = platform::CreateWindow(desc).release();
    VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
    VRenderer* renderer = VRenderer::GetInstance();
    int32_t width = 64, height = 32;
    bool vsync = false;
    VArray<HashedString> warnings;
    renderer->init(gWindow, width, height, vsync, warnings);
    std::vector<uint8_t> file = {'f', 'o', 'n', 't'};
    Put32(file, 1);
    Put32(file, 0x301);
    Put32(file, 8);
    file.resize(file.size() + 52, 0);
    for (uint32_t c = 0; c <= 0x300; ++c)
    {
        const uint32_t code = c == 0x300 ? 0xFFFD : c;
        file.push_back(static_cast<uint8_t>(code));
        file.push_back(static_cast<uint8_t>(code >> 8));
        Put32(file, 5);
        for (int k = 0; k < 4; ++k)
            Put32(file, 0);
        Put32(file, 0);
        Put32(file, 1);
    }
    font = new VFont();
    std::string error;
    font->LoadFromBytes(file.data(), file.size(), error);
    // Image codes whose set and image ids are the bytes 1..4 and 5..8 of
    // "\x01\0\0\0\x02\0\0\0" reach this sheet.
    gSheet = new VSpriteBatch();
    gSheet->AddRect({0, 0, 1, 1, 1.5f, 1, 0, 0}, HashedString(2));
    VGlyphSetMgr::GetInstance()->SetGlyphSet(HashedString(1), HashedString(), gSheet);
    return font;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 14)
        return 0;
    VFont* font = Font();
    const uint8_t mode = data[0];
    const float boxWidth = (mode & 1) != 0 ? static_cast<float>(mode & 0x70) : 0.0f;
    const float boxHeight = (mode & 2) != 0 ? static_cast<float>((mode & 0x0C) * 8) : 0.0f;
    const float lineSpacing = (mode & 0x80) != 0 ? 0.0f : 1.0f;
    const size_t length = size - 1;
    std::unique_ptr<char[]> text = ExactCopy(data + 1, length);
    const auto count = static_cast<int32_t>(length);

    for (int32_t at = 0; at < count;)
    {
        int32_t bytes = 0;
        DecodeUtf8Char(text.get() + at, bytes, count - at);
        if (bytes < 1 || bytes > count - at)
            __builtin_trap();
        at += bytes;
    }
    float width = 0, height = 0;
    const int32_t stop = font->MeasureText(text.get(), count, 1 << 20, width, height, 1, 1, boxWidth,
                                           boxHeight, 0.25f, lineSpacing, true);
    if (stop < 0 || stop > count)
        __builtin_trap();
    VTextQueueParams params;
    params.boxWidth = boxWidth;
    params.boxHeight = boxHeight;
    params.lineSpacing = lineSpacing;
    font->QueueText(params, (mode & 4) != 0, text.get(), count);
    font->QueueTextShadowed(text.get(), count, 1, 1, 1, 1, 0xFFFFFFFFu, 0xFF000000u, false, boxWidth,
                            boxHeight, 0, lineSpacing, 1, 1);
    font->Draw(VRenderer::GetInstance(), nullptr);
    gSheet->Draw(VRenderer::GetInstance(), nullptr);
    font->ResetFrame();
    return 0;
}
