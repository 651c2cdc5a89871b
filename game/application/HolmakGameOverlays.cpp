// HolmakGame: the play-time line and the speed-run split table drawn over
// the game each frame in the engine's default font.
#include "game/application/HolmakGame.h"

#include "entities/VEntity.h"
#include "renderer/VFont.h"
#include "shell/ConfigLookup.h"
#include "shell/VEntityServices.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGrey = 0xFFA0A0A0u;
constexpr const char* kNoTime = "----";

bool Flag(const char* key, bool def)
{
    return ReadConfigBool(HashedString::None(), Id(key), def);
}

// A VString without text becomes an empty string, since building a std::string from a null pointer
// is undefined.
std::string Text(const VString& text)
{
    return text.GetText() != nullptr ? std::string(text.GetText(), text.GetLength()) : std::string();
}

// Gives an empty string when there is no localisation manager, so labels may come out blank.
std::string GameString(const char* section, const char* key)
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    return loc != nullptr ? Text(loc->GetString(Id("HolmakGame"), Id(section), Id(key))) : std::string();
}

// Every occurrence of what in text replaced by with; the replacement is not
// searched again.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search text must not be empty: find would match at every position and the loop would not
    // end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    {
        text.replace(at, what.size(), with);
    }
}

// Both colours are set to the same value, so the text has one flat colour.
void Draw(VFont& font, const std::string& text, float x, float y, uint32_t colour)
{
    VTextQueueParams params;
    params.x = x;
    params.y = y;
    params.colour = colour;
    params.bottomColour = colour;
    font.QueueText(params, false, text.data(), static_cast<int32_t>(text.size()));
}

std::string TimeOrDash(float seconds)
{
    return seconds > 0.0f ? Text(HolmakGame::FormatRaceTime(seconds)) : std::string(kNoTime);
}

// The handle is resolved anew on each call, so no player pointer is kept from frame to frame;
// callers must expect null.
VEntity* LivePlayer(const HolmakGame& game)
{
    return VEntityServices::Get().AsLiveEntity(game.GetPlayerHandle().Resolve());
}
} // namespace

VString HolmakGame::FormatRaceTime(float seconds)
{
    double s = std::fabs(static_cast<double>(seconds));
    // NaN and infinity become 0 here, before the casts to integer, which are undefined for them.
    if (!std::isfinite(s))
    {
        s = 0.0;
    }
    const double whole = std::floor(s);
    // Cut off, not rounded, so 59.999 shows as 59.99 and cannot spill into the next second. The
    // cap below keeps the field at two digits.
    int hundredths = static_cast<int>(std::floor((s - whole) * 100.0));
    hundredths = hundredths > 99 ? 99 : hundredths;
    // Days are dropped; what is left of the hours counts in the minutes.
    const auto inDay = static_cast<int64_t>(std::fmod(whole, 86400.0));
    // Ample room: the longest text is "1439:59.99", the last moment of a day.
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", static_cast<int>(inDay / 60), static_cast<int>(inDay % 60),
                  hundredths);
    return VString(text);
}

// The row of the split now being run, counted from 1, or 0 once the sixth is set. It walks back
// from row 6 to the one after the last split set: with only the first two set it gives 3, with
// none it gives 1.
int32_t HolmakGame::FindCurrentSplitRow(const float current[6])
{
    if (current[5] > 0.0f)
    {
        return 0;
    }
    int32_t row = 6;
    while (row > 1 && !(current[row - 2] > 0.0f))
    {
        --row;
    }
    return row;
}

void HolmakGame::DrawPlayTime()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    VFont* font = VBaseGame::GetHudFont();
    VEntity* player = LivePlayer(*this);
    float seconds = 0.0f;
    // The pointer tests come before the hook call, which dereferences the player and fills
    // seconds.
    if (!Flag("ShowPlayTime", false) || font == nullptr || player == nullptr || hooks.readPlayTime == nullptr ||
        !hooks.readPlayTime(*player, seconds))
    {
        return;
    }
    // The label is looked up once and kept; a new text shows only after mPlayTimeLabelBuilt is
    // cleared.
    if (!mPlayTimeLabelBuilt)
    {
        mPlayTimeLabel = VString(GameString("Config", "PlayTime").c_str());
        mPlayTimeLabelBuilt = true;
    }
    char number[64];
    // Plain seconds here, not minutes: 75.5 shows as "75.50".
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(seconds));
    const std::string line = Text(mPlayTimeLabel) + ": " + number;
    const float y = static_cast<float>(font->GetLineHeight() * 4 + 8);
    font->QueueTextShadowed(line.data(), static_cast<int32_t>(line.size()), 8.0f, y, 1.0f, 1.0f, 0xFFFFFF00u, kWhite,
                            false, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

void HolmakGame::DrawSplits()
{
    VFont* font = VBaseGame::GetHudFont();
    VEntity* player = LivePlayer(*this);
    if (!Flag("SpeedrunWedge", false) || !Flag("ShowSplits", true) || font == nullptr || player == nullptr)
    {
        return;
    }
    // The table stays hidden during the splash cinematics; without a sequence manager it is drawn.
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        sequences != nullptr && (sequences->Contains(Id("Intro Splash Cinematic")) ||
                                 sequences->Contains(Id("Intro Splash Cinematic (PUBLIC_TEST_BUILD)"))))
    {
        return;
    }
    HolmakSplitTimes times;
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.readSplits == nullptr || !hooks.readSplits(*player, times))
    {
        // A hook that reports false may have written some fields, so all are cleared. The table is
        // still drawn, with dashes for the missing records.
        times = HolmakSplitTimes();
    }
    if (!mSplitLabelsBuilt)
    {
        // The table's texts are data: placeholders are replaced, never formatted.
        const std::string format = GameString("Splits", "Format");
        const std::string level = GameString("Splits", "Level");
        for (int32_t n = 1; n <= 6; ++n)
        {
            std::string label = format;
            // The level word goes in before the number, so a "%num" inside that word is filled in
            // too.
            ReplaceAll(label, "%level", level);
            ReplaceAll(label, "%num", std::to_string(n));
            mSplitLabels[n - 1] = VString(label.c_str());
        }
        mSplitLabelsBuilt = true;
    }
    const float lineHeight = static_cast<float>(font->GetLineHeight());
    const int32_t currentRow = FindCurrentSplitRow(times.current);
    for (int32_t r = 1; r <= 6; ++r)
    {
        const float y = lineHeight * static_cast<float>(r - 1) + 8.0f;
        const float current = times.current[r - 1];
        const float record = times.record[r - 1];
        Draw(*font, Text(mSplitLabels[r - 1]), 20.0f, y, kWhite);
        // A split already set shows its time in white and, if there is a record, the difference.
        // One not yet set shows the record in grey, or dashes.
        if (current > 0.0f)
        {
            if (record > 0.0f)
            {
                const float difference = current - record;
                // The sign is added by hand because FormatRaceTime drops it: 61.25 against a
                // record of 63.75 gives "-00:02.50" in green. A tie reads "+00:00.00", also green.
                const std::string text = (difference < 0.0f ? "-" : "+") + Text(FormatRaceTime(difference));
                Draw(*font, text, 72.0f, y, difference <= 0.0f ? kGreen : kRed);
            }
            Draw(*font, Text(FormatRaceTime(current)), 140.0f, y, kWhite);
        }
        else
        {
            Draw(*font, TimeOrDash(record), 140.0f, y, kGrey);
        }
        // Rows count from 1, so the 0 of a finished run matches none and no marker is drawn.
        if (r == currentRow)
        {
            Draw(*font, ">", 8.0f, y, kWhite);
        }
    }
    // White without a record, green until the play time passes the record, a tie included, and red
    // after that.
    const uint32_t totalColour = times.recordTime <= 0.0f                ? kWhite
                                 : times.recordTime >= times.playTime ? kGreen
                                                                       : kRed;
    Draw(*font, Text(FormatRaceTime(times.playTime)), 8.0f, lineHeight * 7.0f + 8.0f, totalColour);
    Draw(*font, TimeOrDash(times.recordTime), 8.0f, lineHeight * 8.0f + 8.0f, kGrey);
}
