// The console's picture: output text, prompt, blinking cursor and the
// completion list below the backdrop.
#include "shell/VConsole.h"

#include "foundation/FloatMath.h"
#include "foundation/Timer.h"
#include "platform/Mutex.h"
#include "renderer/VBackdropQuad.h"
#include "renderer/VFont.h"
#include "renderer/VTextEntry.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <climits>
#include <cstdint>
#include <mutex>

namespace
{
// Turns the console's state into a list of positioned text runs and then queues those runs on the
// console font. BuildDrawRuns does the layout under the console's mutex and needs just a line
// height and a measuring function, so it does not depend on a font object. It also leaves the
// console's height in mBackdropOffset, which Draw reads afterwards to size the backdrop; the
// layout must therefore come first. From top to bottom the runs are the output, the prompt row and
// the completion matches.
constexpr float kTwoPi = 6.28318530717958647692f;

VConsoleTextRun Run(const std::string& text, float x, float y, uint8_t grey, bool shadowed = false)
{
    VConsoleTextRun run;
    run.text = text;
    run.x = x;
    run.y = y;
    run.red = run.green = run.blue = grey;
    run.shadowed = shadowed;
    return run;
}
} // namespace

std::vector<VConsoleTextRun> VConsole::BuildDrawRuns(float lineHeight, const MeasureFn& measure)
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    const float h = lineHeight;
    std::vector<VConsoleTextRun> runs;

    std::string output;
    int32_t n = 0;
    for (const VString& line : mOutput)
    {
        // Empty lines are left out of both the text and the count, so n equals the line feeds
        // added and no blank rows open up above the prompt.
        if (!line.IsEmpty())
        {
            output.append(line.GetText(), static_cast<size_t>(line.GetLength()));
            output += '\n';
            ++n;
        }
    }
    const int32_t lineCount = n + 3;

    // The backdrop material stretches the quad to the console's height.
    mBackdropOffset = VMatrix();
    mBackdropOffset.m[0][0] = 1.0f;
    // The height is kept negated here and Draw negates it back: two output lines of height 16 give
    // lineCount 5, so -80 is stored and 80 reaches the backdrop.
    mBackdropOffset.m[1][1] = -static_cast<float>(lineCount) * h;
    mBackdropOffset.m[3][3] = 1.0f;

    runs.push_back(Run(output, h, h, 255));

    const std::string breaks(static_cast<size_t>(n), '\n');
    float width = 0.0f;
    float height = 0.0f;
    // The n line feeds push the measured text down past the output, so the height that comes back
    // serves as the prompt's row.
    measure(breaks + "> " + mGhostPrefix + mInput.substr(0, static_cast<size_t>(mCursor)), width, height);
    // The prompt's row lies below the output lines; the text before each
    // run places it in the row.
    float promptWidth = 0.0f;
    float ignored = 0.0f;
    const float y = height;
    runs.push_back(Run("> ", h, y, 255));
    measure("> ", promptWidth, ignored);
    runs.push_back(Run(mGhostPrefix, h + promptWidth, y, 128));
    float prefixWidth = 0.0f;
    // Each piece starts where the measured text before it ends: with prefix "Load", input "Ma" and
    // suffix "p" the row reads "> LoadMap", the completed parts in darker grey.
    measure("> " + mGhostPrefix, prefixWidth, ignored);
    runs.push_back(Run(mInput, h + prefixWidth, y, 255));
    float inputWidth = 0.0f;
    measure("> " + mGhostPrefix + mInput, inputWidth, ignored);
    runs.push_back(Run(mGhostSuffix, h + inputWidth, y, 128));

    float cursorWidth = 0.0f;
    measure("> " + mGhostPrefix + mInput.substr(0, static_cast<size_t>(mCursor)), cursorWidth, ignored);
    // The added quarter turn starts the sine near 1, so the cursor shows right after an edit; it
    // then blinks with a period of 2 pi / 8, about 0.79 on the timer's scale.
    const bool on = FastSin((gTimer.GetTime() - mEditTime) * 8.0f + kTwoPi / 4.0f) > 0.0f;
    runs.push_back(Run(on ? "_" : " ", h + cursorWidth, y, 255));

    for (uint32_t i = 0; i < mMatches.count; ++i)
    {
        const char* nameText = mMatches[i].name.GetText();
        const char* usageText = mMatches[i].usage.GetText();
        const std::string name = nameText != nullptr ? nameText : "";
        // With two output lines lineCount is 5, so the first match gets y = 6 * h while the
        // backdrop's height is 5 * h.
        const float rowY = static_cast<float>(lineCount + 1 + static_cast<int32_t>(i)) * h;
        runs.push_back(Run(name, h, rowY, 192, true));
        float nameWidth = 0.0f;
        float space = 0.0f;
        measure(name, nameWidth, ignored);
        measure(" ", space, ignored);
        runs.push_back(Run(usageText != nullptr ? usageText : "", h + nameWidth + space, rowY, 128, true));
    }
    return runs;
}

void VConsole::Draw()
{
    VFont* font = mGame != nullptr ? mGame->GetConsoleFont() : nullptr;
    if (font == nullptr)
    {
        return;
    }
    const auto measure = [font](const std::string& text, float& width, float& height)
    { font->MeasureText(text.data(), static_cast<int32_t>(text.size()), INT32_MAX, width, height); };
    const std::vector<VConsoleTextRun> runs = BuildDrawRuns(static_cast<float>(font->GetLineHeight()), measure);
    if (auto* backdrop = dynamic_cast<VBackdropQuad*>(mBackdrop))
    {
        // The console's height in pixels, as the runs above measured it.
        backdrop->SetOffset(-mBackdropOffset.m[1][1]);
    }
    for (const VConsoleTextRun& run : runs)
    {
        if (run.text.empty())
        {
            continue;
        }
        // Packed from the top byte down as alpha, red, green and blue with full alpha: grey 128
        // becomes 0xFF808080.
        const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(run.red) << 16) |
                                (static_cast<uint32_t>(run.green) << 8) | run.blue;
        const int32_t bytes = static_cast<int32_t>(run.text.size());
        if (run.shadowed)
        {
            font->QueueTextShadowed(run.text.data(), bytes, run.x, run.y, 1.0f, 1.0f, colour, colour, false, 0.0f,
                                    0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        }
        else
        {
            VTextQueueParams params;
            params.x = run.x;
            params.y = run.y;
            params.colour = colour;
            params.bottomColour = colour;
            font->QueueText(params, false, run.text.data(), bytes);
        }
    }
}
