// The engine's diagnostic console commands: threads, audio, configuration,
// strings, video, platform and version reports.
#include "shell/EngineConsoleCommands.h"

#include "audio/VAudioMgr.h"
#include "foundation/HashedStringTable.h"
#include "foundation/PathUtils.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VThreadTagger.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"

#include <cstdarg>
#include <cstdio>

namespace enginecommands
{
namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The table may give no text for an id; building a std::string from a null pointer is undefined,
// so that case becomes the empty text.
std::string TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

// Reads a whole number or a switch from the configuration. A Bool gives 1 or 0, so callers can
// test "Fullscreen" or "VSync" against 0 whichever of the two types it has. A missing variable and
// one of another type both give 0, which callers cannot tell from a stored 0.
int32_t ReadInt(HashedString section, const char* key)
{
    const VConfigVar* var = FindConfigVar(section, Id(key));
    if (var == nullptr)
    {
        return 0;
    }
    if (var->type == VConfigVarType::Int)
    {
        return var->value.i;
    }
    if (var->type == VConfigVarType::Bool)
    {
        return var->value.b ? 1 : 0;
    }
    return 0;
}

// A quotient that is 0 instead of not a number when the divisor is 0.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}
} // namespace

// Still prints its line when there is no tagger, with nothing after the colon.
void ThreadCommand(const ConsoleArgs&)
{
    VThreadTagger* threads = VThreadTagger::GetInstance();
    const std::string name = threads != nullptr ? TextOf(threads->GetCurrentThreadName()) : "";
    Say("Current thread is: " + name);
}

void ThreadsCommand(const ConsoleArgs&)
{
    VThreadTagger* threads = VThreadTagger::GetInstance();
    const VString list = threads != nullptr ? threads->ListThreads() : VString();
    // The whole list goes out as one message. The text is built from pointer and length, so its
    // end does not depend on a terminator.
    Say("All threads are:\n" + std::string(list.GetText(), static_cast<size_t>(list.GetLength())));
}

// Combines the music thread's measured averages with two "Audio" settings into one message. The
// measurements are fetched only while the thread is flagged as running; otherwise the report is
// still printed, from the values a fresh VAudioThreadHealth holds, and the dropout count has no
// say in the verdict.
void AudioThreadCommand(const ConsoleArgs&)
{
    VAudioThreadHealth health;
    bool read = false;
    if (VAudioMgr* audio = VAudioMgr::GetExisting(); audio != nullptr && audio->musicThreadRunning.load())
    {
        audio->GetThreadHealth(health);
        read = true;
    }
    const HashedString section = Id("Audio");
    const float streamLength = ReadConfigFloat(section, Id("StreamLength"), 0.0f);
    const float updatePercent = ReadConfigFloat(section, Id("StreamUpdatePercent"), 0.0f);
    // Seconds of sound to refill per round; the percentage is used as a fraction and not divided
    // by 100. A length of 0.5 and a percentage of 0.5 give 0.25, printed below as 250.00ms and, at
    // 44100 bytes a second, as 10.77KB.
    const float target = streamLength * updatePercent;
    const float awake = health.timeAwake;
    const float asleep = health.timeAsleep;
    const float bytes = health.bytesWritten;
    const float write = health.writeDuration;
    // Dropouts that were really read decide first. After that the thread is in good health only if
    // the target is strictly longer than one awake and asleep round: 0.25 against 0.01 + 0.1
    // passes. Equal times fail, so with both settings missing the target is 0 and the verdict
    // cannot be good unless the times sum below 0.
    const char* verdict = (read && health.dropouts != 0) ? "Thread may be experiencing problems"
                          : target > awake + asleep      ? "Thread appears to be in good health"
                                                         : "Thread may be experiencing problems";
    // The arguments must stay in the order of the placeholders. Times are held in seconds and
    // shown in milliseconds, sizes are held in bytes and shown in KB. The constant minimum rate,
    // 43.06640625, equals 44100 / 1024. Ratio keeps the two quotients printable before anything
    // was written or counted: 3 dropouts in 600 frames show as 0.50%, and 0 frames show as 0.00%.
    Say(Fmt("Audio thread health:\n    Avg. bytes written: %4.2fKB\n    Avg. write duration: %4.2fms\n"
            "    Avg. Bps (from avgs): %4.2fKBps\n    Avg. Bps: %4.2fKBps\n    Avg. step/lock ratio: %4.2f\n"
            "    Avg. duration b/w play/write cursors: %4.2fms\n    Avg. stream duration written: %4.2fms\n"
            "    Avg. time awake: %4.2fms\n    Avg. time asleep: %4.2fms\n    Avg. thread time: %4.2fms\n"
            "    Target refill time: %4.2fms\n    Target refill bytes: %4.2fKB\n"
            "    Minimum refill rate: %4.2fKBps\n    Frames: %d\n    Dropouts: %d\n"
            "    Dropouts per frame: %4.2f%%\n%s",
            static_cast<double>(bytes / 1024.0f), static_cast<double>(write * 1000.0f),
            static_cast<double>(Ratio(bytes, write) / 1024.0f),
            static_cast<double>(health.bytesPerSecond / 1024.0f), static_cast<double>(health.stepLockRatio),
            static_cast<double>(health.cursorGap / 44100.0f * 1000.0f),
            static_cast<double>(bytes / 44100.0f * 1000.0f), static_cast<double>(awake * 1000.0f),
            static_cast<double>(asleep * 1000.0f), static_cast<double>((awake + asleep) * 1000.0f),
            static_cast<double>(target * 1000.0f), static_cast<double>(target * 44100.0f / 1024.0f),
            43.06640625, static_cast<int>(health.frames), static_cast<int>(health.dropouts),
            static_cast<double>(Ratio(static_cast<float>(health.dropouts), static_cast<float>(health.frames)) *
                                100.0f),
            verdict));
}

// Prints nothing, not even the heading, when there is no configuration manager. The manager fills
// an array of lines and each one is sent as its own message, the way the two list commands below
// do it too.
void ListConfigCommand(const ConsoleArgs& args)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    if (config == nullptr)
    {
        return;
    }
    // The section is the word at index 1, so it is read only when there are at least two words;
    // without it the manager is asked for the None section.
    const HashedString section = args.count >= 2 ? Id(args[1]) : HashedString::None();
    Say("Variables in config section [" + TextOf(section) + "] are:");
    VArray<VString> lines;
    config->ListSection(section, lines);
    for (const VString& line : lines)
    {
        Say(std::string(line.GetText(), static_cast<size_t>(line.GetLength())));
    }
}

void ListConfigSectionsCommand(const ConsoleArgs&)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    if (config == nullptr)
    {
        return;
    }
    Say("Config sections are:");
    VArray<VString> lines;
    config->ListSections(lines);
    for (const VString& line : lines)
    {
        Say(std::string(line.GetText(), static_cast<size_t>(line.GetLength())));
    }
}

void ListConfigDeltasCommand(const ConsoleArgs&)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    if (config == nullptr)
    {
        return;
    }
    // The heading goes out before the lines are collected, so an empty list still shows that the
    // command ran.
    Say("Config deltas are:");
    VArray<VString> lines;
    config->ListDeltas(lines);
    for (const VString& line : lines)
    {
        Say(std::string(line.GetText(), static_cast<size_t>(line.GetLength())));
    }
}

void StringCountCommand(const ConsoleArgs&)
{
    HashedStringTable* table = HashedStringTable::GetInstance();
    if (table == nullptr)
    {
        return;
    }
    // Taken once, so all six messages describe the same state of the table even if strings are
    // added while they are printed.
    const HashedStringTable::Stats stats = table->GetStats();
    Say(Fmt("The hashed string table contains %d strings across %d rows.", static_cast<int>(stats.strings),
            static_cast<int>(stats.rows)));
    Say(Fmt("Min: %d", static_cast<int>(stats.minimum)));
    Say(Fmt("Max: %d", static_cast<int>(stats.maximum)));
    Say(Fmt("Mean: %f", static_cast<double>(stats.mean)));
    Say(Fmt("Variance: %f", static_cast<double>(stats.variance)));
    Say(Fmt("Standard deviation: %f", static_cast<double>(stats.standardDeviation)));
}

// Prints what the monitors, the window, the game and the "Video" settings each report, so that
// differences between them show up side by side. Only a missing game stops it; a missing window or
// display still gets its line.
void VideoStatsCommand(const ConsoleArgs&)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    platform::WindowRect cached;
    game->GetWindowMonitorInfo(cached, true);
    Say(Fmt("(Legacy) Cached desktop (primary monitor) dimensions are %dx%d.", static_cast<int>(cached.Width()),
            static_cast<int>(cached.Height())));
    platform::WindowRect primary;
    // On failure the rectangle is set back to its defaults, so nothing half written is reported.
    if (!platform::GetDisplayBounds(0, primary))
    {
        primary = {};
    }
    Say(Fmt("(Legacy) Current primary monitor dimensions are %dx%d.", static_cast<int>(primary.Width()),
            static_cast<int>(primary.Height())));
    platform::WindowRect monitor;
    // Kept beyond its own message: the fullscreen size below falls back to this rectangle.
    game->GetWindowMonitorInfo(monitor, false);
    Say(Fmt("Current monitor dimensions are %dx%d.", static_cast<int>(monitor.Width()),
            static_cast<int>(monitor.Height())));
    platform::WindowRect client;
    if (const platform::Window* window = game->GetWindow())
    {
        client = window->GetClientRect();
    }
    Say(Fmt("Current window client dimensions are %dx%d.", static_cast<int>(client.Width()),
            static_cast<int>(client.Height())));
    Say(Fmt("Current game dimensions are %dx%d.", static_cast<int>(game->GetGameWidth()),
            static_cast<int>(game->GetGameHeight())));
    const HashedString video = Id("Video");
    int32_t fullWidth = ReadInt(video, "WidthFullscreen");
    int32_t fullHeight = ReadInt(video, "HeightFullscreen");
    // One negative side replaces both, so the pair always comes from a single source: -1 by 720 on
    // a 1920x1080 monitor prints 1920x1080. A missing setting reads as 0, which is not negative,
    // and is printed as it is.
    if (fullWidth < 0 || fullHeight < 0)
    {
        fullWidth = monitor.Width();
        fullHeight = monitor.Height();
    }
    Say(Fmt("Fullscreen game dimensions are %dx%d.", static_cast<int>(fullWidth), static_cast<int>(fullHeight)));
    Say(Fmt("Windowed game dimensions are %dx%d.", static_cast<int>(ReadInt(video, "WidthWindowed")),
            static_cast<int>(ReadInt(video, "HeightWindowed"))));
    Say(Fmt("Fullscreen is %s.", ReadInt(video, "Fullscreen") != 0 ? "enabled" : "disabled"));
    Say(Fmt("Anti-aliasing quality is %d.", static_cast<int>(ReadInt(video, "FXAA"))));
    Say(Fmt("VSync is %s.", ReadInt(video, "VSync") != 0 ? "enabled" : "disabled"));
    Say(Fmt("Aspect ratio is %f.", static_cast<double>(game->GetAspect())));
    // The setting counts quarter turns: 3 prints 270 degrees, and a missing one prints 0.
    Say(Fmt("Tate is %d degrees clockwise.", static_cast<int>(ReadInt(video, "Tate") * 90)));
    Say(Fmt("Window is %s.", game->IsMaximised() ? "maximized" : "not maximized"));
}

void VideoTestsCommand(const ConsoleArgs&)
{
    static const char* const kEscapes[] = {"    A. From window.", "    B. From exclusive fullscreen.",
                                           "    C. From windowed fullscreen."};
    Say("Repeat each test on every OS from XP SP2 to Windows 7:");
    Say("1. Alt+Enter to toggle to and from fullscreen.");
    Say("    A. In exclusive fullscreen mode.");
    Say("    B. In windowed fullscreen mode.");
    // The loop recognises the heading without variants by its first character, so renumbering
    // these texts means changing that test as well. The other four headings are each followed by
    // the three lines of kEscapes.
    const char* const headings[] = {"2. Windows key to escape game.", "3. Alt+Tab to escape game.",
                                    "4. Minimize window.", "5. Win+L to lock screen.",
                                    "6. Ctrl+Alt+Del to lock screen."};
    for (const char* heading : headings)
    {
        Say(heading);
        // Minimising has no variants.
        if (heading[0] == '4')
        {
            continue;
        }
        for (const char* line : kEscapes)
        {
            Say(line);
        }
    }
}

// Prints fixed texts and queries nothing, so the answer is the same on each run.
void SteamInfoCommand(const ConsoleArgs&)
{
    Say("Steam is not running.");
    Say(Fmt("Steam AppID is %d.", 0));
    Say(Fmt("Overlay is %s.", "inactive"));
}

// The sizes come from the table and not from sizeof, so they do not follow the build: "long" and
// "void*" print 4 on a 64-bit system too. The path report is appended by calling its handler
// directly.
void PlatformTestsCommand(const ConsoleArgs& args)
{
    // The sizes of the 32-bit Windows target the texts were written for.
    static const struct
    {
        const char* name;
        int size;
    } kSizes[] = {{"int", 4},    {"short", 2},       {"long", 4}, {"long long", 8}, {"float", 4}, {"double", 8},
                  {"long double", 8}, {"char", 1}, {"wchar_t", 2}, {"bool", 1},      {"void*", 4}};
    for (const auto& entry : kSizes)
    {
        Say(Fmt("sizeof(%s): %d", entry.name, entry.size));
    }
    PathCommand(args);
}

void PathCommand(const ConsoleArgs&)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    // The view given to MapPath below points into this text, so it has to stay alive and unchanged
    // until that call is done.
    VString folder;
    GetUserDataPath("", folder, game->GetGameFolderName(), false);
    // Shown as the system writes paths, so it can be pasted into a shell.
    Say("Game data path: " + platform::MapPath(std::string_view(folder.GetText(), static_cast<size_t>(folder.GetLength()))));
}

void VersionCommand(const ConsoleArgs&)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    // snprintf cuts a longer line to 259 characters and still terminates it, so long titles
    // shorten the message instead of overrunning the buffer.
    char text[260];
    std::snprintf(text, sizeof text, "%s (%s) %s (%s)", game->GetWindowTitle(), game->GetVersionText(),
                  game->GetEngineName(), game->GetEngineVersionText());
    Say(text);
}

void LibConfigCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        Say(game->GetLibraryConfigText());
    }
}

void LocStatsCommand(const ConsoleArgs&)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return;
    }
    // The language's name is itself a localised string, looked up under "Startup", so it is shown
    // as the loaded texts spell it.
    const VString name = loc->GetString(Id("Startup"), HashedString::None(), Id("Autoglottonym"));
    Say("Current language: " + std::string(name.GetText(), static_cast<size_t>(name.GetLength())));
    int32_t total = 0;
    int32_t translated = 0;
    // The call fills total first and translated second, while the message shows translated before
    // total. The result is scaled by 100 for display: 0.985 prints as 98.50%.
    const float fraction = loc->GetLocalizationPercent(total, translated);
    Say(Fmt("Percent of localization of known strings: %4.2f%% (%d / %d)", static_cast<double>(fraction * 100.0f),
            static_cast<int>(translated), static_cast<int>(total)));
    int32_t strings = 0;
    int32_t words = 0;
    loc->CountStrings(strings, words);
    Say(Fmt("Number of strings: %d\nNumber of words: %d", static_cast<int>(strings), static_cast<int>(words)));
}

void ShowFixedTimeSeedCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        // Padded to eight hexadecimal digits, so a seed of 255 prints as 0x000000ff.
        Say(Fmt("Fixed time seed: 0x%08x", static_cast<unsigned>(game->GetFixedTimeSeed())));
    }
}

// A debug name, when one is set, takes the place of the computer's name in the message.
void ShowNameCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        const VString& debugName = game->GetDebugName();
        const VString& name = debugName.IsEmpty() ? game->GetComputerName() : debugName;
        Say("PC name is " + std::string(name.GetText(), static_cast<size_t>(name.GetLength())) + ".");
    }
}
} // namespace enginecommands
