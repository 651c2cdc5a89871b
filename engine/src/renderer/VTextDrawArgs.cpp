// Text requests.
#include "renderer/VTextDrawArgs.h"

#include "renderer/VFont.h"

#include <vector>

// Passes a filled request on to a font. Draw picks the shadowed or the plain queue call, and
// Measure runs the font's layout without queuing, optionally storing the wrapped text back in the
// request. Both limit the bytes with ByteCount: for a text of 4 bytes, counts of -1 and 10 both
// give 4, and 0 gives 0.
int32_t VTextDrawArgs::ByteCount() const
{
    // Never more than the text holds.
    return count < 0 || count > text.GetLength() ? text.GetLength() : count;
}

void VTextDrawArgs::Draw(VFont* font) const
{
    if (font == nullptr)
    {
        return;
    }
    const int32_t bytes = ByteCount();
    // Compares squared lengths, so an offset must be longer than about 0.01 to count as a shadow.
    if (shadowX * shadowX + shadowY * shadowY > 0.0001f)
    {
        font->QueueTextShadowed(text.GetText(), bytes, x, y, scaleX, scaleY, colour, bottomColour, gradient,
                                boxWidth, boxHeight, letterSpacing, lineSpacing, shadowX, shadowY);
        return;
    }
    VTextQueueParams params;
    params.x = x;
    params.y = y;
    params.scaleX = scaleX;
    params.scaleY = scaleY;
    params.colour = colour;
    params.bottomColour = bottomColour;
    params.boxWidth = boxWidth;
    params.boxHeight = boxHeight;
    params.letterSpacing = letterSpacing;
    params.lineSpacing = lineSpacing;
    params.reuse = false;
    font->QueueText(params, gradient, text.GetText(), bytes);
}

int32_t VTextDrawArgs::Measure(VFont* font, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (font == nullptr)
    {
        return 0;
    }
    const int32_t bytes = ByteCount();
    if (!insertBreaks)
    {
        return font->MeasureText(text.GetText(), bytes, bytes, width, height, scaleX, scaleY, boxWidth,
                                 boxHeight, letterSpacing, lineSpacing);
    }
    // Breaks replace single bytes, so the text keeps its length.
    std::vector<char> copy(text.GetText(), text.GetText() + text.GetLength() + 1);
    // MeasureText writes the line feeds into its buffer, so it works on a copy that includes the
    // closing zero. A later Draw then uses the broken text.
    const int32_t stop = font->MeasureText(copy.data(), bytes, bytes, width, height, scaleX, scaleY, boxWidth,
                                           boxHeight, letterSpacing, lineSpacing, true);
    text = VString::FromOutside(copy.data(), static_cast<size_t>(text.GetLength()));
    return stop;
}
