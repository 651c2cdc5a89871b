// The base game's per-frame overlays in the HUD font: the frame rate, the
// mute flag, the input recorder's state, what the player stands on and the
// developer's stopwatch, one line each from the top-left corner down.
#include "shell/VBaseGame.h"

#include "foundation/Handle.h"
#include "foundation/PlayerBaseProbe.h"
#include "input/VInputRecorder.h"
#include "renderer/VFont.h"
#include "shell/ConfigLookup.h"
#include "shell/VLocMgr.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace
{
// Queues short status lines in the HUD font, each shown only when its configuration flag or state
// asks for it. DrawOverlays reads the flags afresh on every call, Label fetches the localised
// words and Line places the text by row number. Rows are fixed, so a line that is switched off
// leaves a gap and the others do not move up.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr float kLeft = 8.0f;
constexpr float kTop = 8.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kStopwatchColour = 0xFF0080FFu;

// The engine's own label of "General"; bracketed when the table lacks it.
std::string Label(const char* key)
{
    static const HashedString general = Id("General");
    const VLocMgr* loc = VLocMgr::GetInstance();
    // Without a localisation manager the label is empty and the rest of the line is still drawn.
    const VString text = loc != nullptr ? loc->GetString(general, HashedString::None(), Id(key)) : VString();
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

void Line(VFont& font, const std::string& text, int32_t row, uint32_t colour = kWhite)
{
    // Row 2 with a line height of 20 lands at 8 + 40 = 48.
    const float y = kTop + static_cast<float>(row * font.GetLineHeight());
    font.QueueTextShadowed(text.data(), static_cast<int32_t>(text.size()), kLeft, y, 1.0f, 1.0f, colour, colour,
                           false, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace

void VBaseGame::DrawOverlays()
{
    VFont* font = GetHudFont();
    if (font == nullptr)
    {
        return;
    }
    static const HashedString audio = Id("Audio");
    const bool devMode = ReadConfigBool(HashedString::None(), Id("DevMode"), false);
    if (ReadConfigBool(HashedString::None(), Id("ShowFPS"), false))
    {
        // The cast drops the fraction: 59.9 shows as 59.
        const int32_t fps = static_cast<int32_t>(GetAverageFrameRate());
        Line(*font, Label("FPS") + ": " + std::to_string(fps) + "\n", 0);
    }
    if (ReadConfigBool(audio, Id("Mute"), false))
    {
        Line(*font, Label("Mute"), 1);
    }
    // Needs DevMode and an existing recorder; a recorder that neither records nor plays draws
    // nothing.
    if (const VInputRecorder* recorder = VInputRecorder::GetExisting(); devMode && recorder != nullptr)
    {
        if (recorder->state == VInputRecorder::kRecording)
        {
            Line(*font, Label("RM_Rec"), 2);
        }
        else if (recorder->state == VInputRecorder::kPlaying)
        {
            Line(*font, Label("RM_Play"), 2);
        }
    }
    uintptr_t base = 0;
    VRTTIBase* player = GetPlayerHandle().Resolve();
    // The tests run left to right, so the probe is called only with a live player and only when
    // one is installed. If it returns false there is no line.
    if (ReadConfigBool(HashedString::None(), Id("ShowPlayerBase"), false) && player != nullptr &&
        GetPlayerBaseProbe() != nullptr && GetPlayerBaseProbe()(player, base))
    {
        char text[64];
        // A successful probe with address 0 means the player stands on nothing.
        if (base != 0)
        {
            // PRIxPTR fits the platform's pointer size, and 08 is only a minimum width: 0x1234
            // prints as 0x00001234. Text beyond 63 characters is cut.
            std::snprintf(text, sizeof text, "%s: 0x%08" PRIxPTR, Label("Base").c_str(), base);
        }
        else
        {
            std::snprintf(text, sizeof text, "%s: %s", Label("Base").c_str(), Label("NoBase").c_str());
        }
        Line(*font, text, 3);
    }
    if (devMode && IsStopwatchRunning())
    {
        char text[1024];
        const size_t length =
            BuildStopwatchText(Label("Stopwatch").c_str(), Label("Lap").c_str(), text, sizeof text);
        // One call draws all laps, since the text carries its own newlines.
        Line(*font, std::string(text, length), 3, kStopwatchColour);
    }
}
