// The base game's video options: the Video variables turned into the game
// resolution, the back buffer and the window's style and place; full-screen
// is a borderless window that covers the display. Also the display modes.
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "platform/Window.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"
#include "shell/VListener.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The largest side of a picture the renderer is asked to make.
constexpr int32_t kMaxRenderSide = VBaseGame::kMaxVideoSide;

// A nested SetAllVideoOptions (from a change callback or the window
// procedure during a reset) does nothing.
int32_t gVideoOptionsDepth = 0;

// The section name and the variable names, hashed once and shared by the helpers below.
// Full-screen and windowed sizes have separate variables, so a switch of mode finds the size last
// used there.
struct VideoKeys
{
    HashedString video = HashedString::FromText("Video");
    HashedString widthWindowed = HashedString::FromText("WidthWindowed");
    HashedString heightWindowed = HashedString::FromText("HeightWindowed");
    HashedString widthFullscreen = HashedString::FromText("WidthFullscreen");
    HashedString heightFullscreen = HashedString::FromText("HeightFullscreen");
    HashedString fullscreen = HashedString::FromText("Fullscreen");
    HashedString fxaa = HashedString::FromText("FXAA");
    HashedString vsync = HashedString::FromText("VSync");
    HashedString tate = HashedString::FromText("Tate");
    HashedString fixedAspectRatio = HashedString::FromText("FixedAspectRatio");
    HashedString pixelSize = HashedString::FromText("PixelSize");
};

const VideoKeys& Keys()
{
    // Built on the first call, not at program load, so nothing here depends on the order in which
    // other files' globals are set up.
    static const VideoKeys keys;
    return keys;
}

// A variable that is missing or of another type gives def, so callers never read the wrong member
// of the value.
int32_t ReadInt(HashedString key, int32_t def)
{
    const VConfigVar* var = FindConfigVar(Keys().video, key);
    return var != nullptr && var->type == VConfigVarType::Int ? var->value.i : def;
}

bool ReadBool(HashedString key, bool def)
{
    return ReadConfigBool(Keys().video, key, def);
}

// Each set notifies only when the value changed.
void WriteInt(HashedString key, int32_t value)
{
    // A missing variable or one of another type is left alone and the write is dropped without a
    // message; the caller gets no result to check.
    VConfigVar* var = FindConfigVar(Keys().video, key);
    if (var == nullptr || var->type != VConfigVarType::Int || var->value.i == value)
    {
        return;
    }
    var->value.i = value;
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(*var);
    }
}

void WriteBool(HashedString key, bool value)
{
    WriteConfigBool(Keys().video, key, value);
}

void Log(const char* text)
{
    VLog::Log(text);
}

// The first of 1024x768, 800x600, 640x480 strictly inside the display, else 320x240.
void DefaultWindowedSize(int32_t monitorWidth, int32_t monitorHeight, int32_t& width, int32_t& height)
{
    // The outputs are set before the test, so the last row stays when nothing fits. Because the
    // test is strict, a 1024x768 display gets 800x600 and leaves room for the window's frame.
    static const int32_t sizes[4][2] = {{1024, 768}, {800, 600}, {640, 480}, {320, 240}};
    for (const auto& s : sizes)
    {
        width = s[0];
        height = s[1];
        if (s[0] < monitorWidth && s[1] < monitorHeight)
        {
            return;
        }
    }
}

// The picture size the Video variables ask for: the full-screen one, where
// -1 stands for the display's, or the windowed one, absent: def.
void ReadConfiguredSize(bool fullscreen, const platform::WindowRect& monitor, int32_t defWidth,
                        int32_t defHeight, int32_t& width, int32_t& height)
{
    const VideoKeys& k = Keys();
    if (fullscreen)
    {
        width = ReadInt(k.widthFullscreen, -1);
        height = ReadInt(k.heightFullscreen, -1);
        // One negative side is enough to take both from the display. If the display is unknown its
        // sides are not positive, and the callers' range checks deal with the result.
        if (width < 0 || height < 0)
        {
            width = monitor.Width();
            height = monitor.Height();
        }
    }
    else
    {
        width = ReadInt(k.widthWindowed, defWidth);
        height = ReadInt(k.heightWindowed, defHeight);
    }
}

// Game pixels per screen pixel; never below 1.
float ReadPixelSize(float def)
{
    // The test is written so that a NaN fails it too and becomes 1. Callers divide by the result,
    // so it must not be zero.
    const float pixel = ReadConfigFloat(Keys().video, Keys().pixelSize, def);
    return pixel >= 1.0f ? pixel : 1.0f;
}

int32_t TateTurns(int32_t tate)
{
    // The remainder of a negative number is negative in C++, hence the added 4: -1 gives 3 and 5
    // gives 1.
    return ((tate % 4) + 4) % 4;
}
} // namespace

void VBaseGame::OnVideoOptionChanged()
{
    // Goes through the stored application because a variable's callback carries no game object.
    // With no application stored, or one that is not a VBaseGame, the change has no effect here.
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->ApplyVideoConfig();
    }
}

void VBaseGame::CachePrimaryMonitor()
{
    platform::WindowRect r;
    // Display 0 is read before any window exists. On failure the cached edges keep their earlier
    // values.
    if (platform::GetDisplayBounds(0, r))
    {
        mMonitorLeft = r.left;
        mMonitorTop = r.top;
        mMonitorRight = r.right;
        mMonitorBottom = r.bottom;
    }
}

// Hands out the cached edges, first refreshed from the display the window is on unless useCached
// is set. Without a window, as in the first UpdateVideoMode of init, or when the query fails, out
// still gets the last known edges.
void VBaseGame::GetWindowMonitorInfo(platform::WindowRect& out, bool useCached)
{
    platform::WindowRect r;
    if (!useCached && mWindow != nullptr && platform::GetDisplayBounds(mWindow->GetDisplayIndex(), r))
    {
        mMonitorLeft = r.left;
        mMonitorTop = r.top;
        mMonitorRight = r.right;
        mMonitorBottom = r.bottom;
    }
    out = {mMonitorLeft, mMonitorTop, mMonitorRight, mMonitorBottom};
}

// Works out the picture, game and back-buffer sizes from the variables in that order, then tells
// the listeners. It neither resizes the window nor resets the renderer itself; SetAllVideoOptions
// does both afterwards from the members set here.
void VBaseGame::UpdateVideoMode()
{
    const VideoKeys& k = Keys();
    platform::WindowRect monitor;
    GetWindowMonitorInfo(monitor, false);
    const bool monitorKnown = monitor.Width() > 0 && monitor.Height() > 0;

    int32_t defWidth = 1024;
    int32_t defHeight = 768;
    if (monitorKnown)
    {
        DefaultWindowedSize(monitor.Width(), monitor.Height(), defWidth, defHeight);
    }
    int32_t width;
    int32_t height;
    const bool fullscreenVar = ReadBool(k.fullscreen, true);
    ReadConfiguredSize(fullscreenVar, monitor, defWidth, defHeight, width, height);
    // A damaged or hand-edited size, or the size of a display not known,
    // falls back to the default window.
    if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide)
    {
        width = defWidth;
        height = defHeight;
    }

    // Stored before the turn, ratio and pixel size are applied: the window is sized from these
    // members, and CursorToGame starts from the same unturned picture.
    mChosenWidth = width;
    mChosenHeight = height;

    const int32_t tate = ReadInt(k.tate, 0);
    // For Tate 1 or 3 the game picture lies on its side, so 1280x720 becomes 720x1280 before the
    // ratio is applied to it.
    if (tate % 2 == 1)
    {
        std::swap(width, height);
    }
    const float ratio = ReadConfigFloat(k.video, k.fixedAspectRatio, GetDefaultFixedAspectRatio());
    if (ratio > 0.0f)
    {
        // One side is cut so that the picture stays inside the chosen size. At 1024x768 a ratio of
        // 16:9 is wider than 4:3 and gives 1024x576; at 1920x1080 a ratio of 4:3 gives 1440x1080.
        if (ratio > static_cast<float>(width) / static_cast<float>(height))
        {
            height = static_cast<int32_t>(static_cast<float>(width) / ratio + 0.5f);
        }
        else
        {
            width = static_cast<int32_t>(ratio * static_cast<float>(height) + 0.5f);
        }
    }
    // The division cuts fractions off: 1280x720 with a pixel size of 3 gives a game picture of
    // 426x240.
    const float pixel = ReadPixelSize(GetDefaultPixelSize());
    // Never a game picture without area.
    mGameWidth = std::max(static_cast<int32_t>(static_cast<float>(width) / pixel), 1);
    mGameHeight = std::max(static_cast<int32_t>(static_cast<float>(height) / pixel), 1);

    // Decided with this mode's game resolution: the previous mode's would
    // keep a full-screen back buffer in the window after leaving full screen.
    if (fullscreenVar || IsFullscreen(true))
    {
        // In full screen the buffer matches the display even when a smaller picture was chosen;
        // CursorToGame undoes the scaling this causes.
        mBackBufferWidth = monitorKnown ? monitor.Width() : mChosenWidth;
        mBackBufferHeight = monitorKnown ? monitor.Height() : mChosenHeight;
    }
    else
    {
        mBackBufferWidth = mChosenWidth;
        mBackBufferHeight = mChosenHeight;
    }

    // Fits the largest centred 4:3 frame into the game picture and measures it as 1024x768 units,
    // whatever the real resolution. The margins are the share of the picture outside the frame,
    // and the offsets are half of that in game pixels, negated.
    const float a = static_cast<float>(mGameWidth);
    const float b = static_cast<float>(mGameHeight);
    const float d = a / b;
    VFrame43& f = mFrame43;
    // Wide pictures lose width. For 1920x1080 the frame is 1440 wide, marginX is 0.25, offsetX is
    // -240 and both unitsPerPixel values are about 0.711. At 1024x768 the margins are zero.
    if (d >= 1.3333334f)
    {
        const float frameWidth = 4.0f * b / 3.0f;
        f.unitSizeX = 1.0f / (384.0f * d);
        f.unitSizeY = 1.0f / 384.0f;
        f.marginX = 1.0f - frameWidth / a;
        f.marginY = 0.0f;
        f.unitsPerPixelX = 1024.0f / frameWidth;
        f.unitsPerPixelY = 768.0f / b;
        f.offsetX = -(a - frameWidth) / 2.0f;
        f.offsetY = 0.0f;
    }
    else
    {
        // Narrow pictures lose height instead. For 600x800 the frame is 450 high, marginY is
        // 0.4375 and offsetY is -175.
        const float frameHeight = 3.0f * a / 4.0f;
        f.unitSizeX = 1.0f / 512.0f;
        f.unitSizeY = d / 512.0f;
        f.marginX = 0.0f;
        f.marginY = 1.0f - frameHeight / b;
        f.unitsPerPixelX = 1024.0f / a;
        f.unitsPerPixelY = 768.0f / frameHeight;
        f.offsetX = 0.0f;
        f.offsetY = -(b - frameHeight) / 2.0f;
    }

    // Called once every size and the 4:3 frame are final, and before the listeners, so both see
    // one consistent mode.
    OnVideoModeChanged();

    // A copy, so that a listener destroyed or made inside OnResize neither
    // shifts the walk nor is told twice; one gone already is skipped.
    const VArray<VListener*> listeners = mResolutionListeners;
    for (VListener* listener : listeners)
    {
        if (mResolutionListeners.Contains(listener))
        {
            listener->OnResize(mGameWidth, mGameHeight);
        }
    }
}

// Checks the size, writes the variables, then lets UpdateVideoMode derive the mode from them and
// applies it to renderer and window. The variables are the source of the mode, so a value that was
// not stored has no effect.
void VBaseGame::SetAllVideoOptions(int32_t width, int32_t height, bool vsync, bool fullscreen, int32_t fxaa,
                                   int32_t tate)
{
    // Each way out must lower the counter again; one missed decrement would turn all later calls
    // into no-ops.
    if (gVideoOptionsDepth++ != 0)
    {
        --gVideoOptionsDepth;
        return;
    }
    const VideoKeys& k = Keys();
    platform::WindowRect monitor;
    GetWindowMonitorInfo(monitor, false);
    const bool monitorKnown = monitor.Width() > 0 && monitor.Height() > 0;
    // The limit is the window's own display, or the renderer's largest side if that is smaller. A
    // refused size returns before any variable is written, so the current mode stays intact.
    const int32_t maxWidth = monitorKnown ? std::min(monitor.Width(), kMaxRenderSide) : kMaxRenderSide;
    const int32_t maxHeight = monitorKnown ? std::min(monitor.Height(), kMaxRenderSide) : kMaxRenderSide;
    if (width < 1 || height < 1 || width > maxWidth || height > maxHeight)
    {
        if (VLog::ShouldLog())
        {
            VLog::Log(FormatTemp("SetAllVideoOptions(): size %dx%d refused (1x1 to %dx%d)", width, height,
                                 maxWidth, maxHeight));
        }
        --gVideoOptionsDepth;
        return;
    }

    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    // A caller that defers already (start-up) keeps its queue to itself.
    const bool deferHere = mgr != nullptr && !mgr->GetDeferCallbacks();
    if (deferHere)
    {
        // Holds the callbacks back until the four options are written, so none of them sees a
        // half-changed set.
        mgr->SetDeferCallbacks(true);
    }
    Log("SetAllVideoOptions() called");
    WriteBool(k.vsync, vsync);
    WriteBool(k.fullscreen, fullscreen);
    WriteInt(k.fxaa, std::clamp(fxaa, 0, 4));
    WriteInt(k.tate, tate);
    if (deferHere)
    {
        // A callback that reaches ApplyVideoConfig from here finds the depth above zero and
        // returns, so the reset below happens once.
        mgr->SetDeferCallbacks(false);
    }

    // A window whose picture would fill the display is turned into full screen: 1920x1080 windowed
    // on a 1920x1080 display sets Fullscreen. The branch below reads the variable again to follow
    // this.
    if (!ReadBool(k.fullscreen, true) && width == monitor.Width() && height == monitor.Height())
    {
        WriteBool(k.fullscreen, true);
    }
    if (ReadBool(k.fullscreen, true))
    {
        WriteInt(k.widthFullscreen, width);
        WriteInt(k.heightFullscreen, height);
        GetWindowMonitorInfo(monitor, false);
        // The display's own size is stored as -1, so the setting follows the display if the game
        // later runs on another one.
        if (width == monitor.Width() && height == monitor.Height())
        {
            WriteInt(k.widthFullscreen, -1);
            WriteInt(k.heightFullscreen, -1);
        }
    }
    else
    {
        WriteInt(k.widthWindowed, width);
        WriteInt(k.heightWindowed, height);
    }

    // Must come before the reset and the window style: it sets the back-buffer size and the chosen
    // size that AdjustWindowSize and CenterWindow read.
    UpdateVideoMode();

    Log("Setting window style on video options applied. (Pre-reset)");
    Log("Resetting renderer (SetAllVideoOptions())");
    ResetRenderer();
    Log("Setting window style on video options applied. (Post-reset)");
    ApplyWindowStyle(false);
    ClipCursorToClient(false);
    // Lowered last, so window events raised by the reset, resize or move above cannot start a
    // second round.
    --gVideoOptionsDepth;
}

void VBaseGame::ApplyVideoConfig()
{
    const VideoKeys& k = Keys();
    platform::WindowRect monitor;
    GetWindowMonitorInfo(monitor, false);
    int32_t width;
    int32_t height;
    const bool fullscreen = ReadBool(k.fullscreen, true);
    // A stored -1 is resolved to the display's size here, since SetAllVideoOptions refuses
    // negative sizes, and is turned back into -1 there. A missing windowed size keeps the present
    // one.
    ReadConfiguredSize(fullscreen, monitor, mChosenWidth, mChosenHeight, width, height);
    SetAllVideoOptions(width, height, ReadBool(k.vsync, true), fullscreen, ReadInt(k.fxaa, 0),
                       ReadInt(k.tate, 0));
}

// Changes the size alone and passes the other options through as stored. Which pair of size
// variables receives it depends on the Fullscreen variable.
void VBaseGame::ApplyResolution(int32_t width, int32_t height)
{
    const VideoKeys& k = Keys();
    SetAllVideoOptions(width, height, ReadBool(k.vsync, true), ReadBool(k.fullscreen, true),
                       ReadInt(k.fxaa, 0), ReadInt(k.tate, 0));
}

// Reads a width, a separator and a height in one pass, as in "1280x720" or "1280 720". Scanning
// stops after the height, so "1280x720p" is accepted as well. The outputs may be partly written
// when it returns false, and zero passes: range checks are left to SetAllVideoOptions.
bool VBaseGame::ParseResolution(const char* text, int32_t& width, int32_t& height)
{
    if (text == nullptr)
    {
        return false;
    }
    bool valid = true;
    bool first = false;
    bool separator = false;
    bool second = false;
    // Reads the number at p; false when it does not fit 32 bits.
    auto readNumber = [](const char* p, int32_t& out)
    {
        int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + (*p - '0');
            // Tested after each digit, so the 64-bit value itself cannot overflow however long the
            // number is.
            if (value > INT32_MAX)
            {
                return false;
            }
        }
        out = static_cast<int32_t>(value);
        return true;
    };
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (!valid)
        {
            return false;
        }
        if (separator && first && second)
        {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= '0' && c <= '9')
        {
            // The number is read whole at its first digit; the flag makes the loop step over its
            // remaining digits.
            if (!separator && !first)
            {
                valid = readNumber(p, width);
                first = true;
            }
            else if (separator && !second)
            {
                valid = readNumber(p, height);
                second = true;
            }
        }
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        {
            // Leading blanks are skipped; after the width a blank counts as the separator.
            if (first)
            {
                separator = true;
            }
        }
        else if (c == 'x' || c == 'X' || c == 0xD7)
        {
            // The letter may not open the text or follow another separator, so "x720" and
            // "1280xx720" are refused.
            if (p == text || separator)
            {
                valid = false;
            }
            separator = true;
        }
        else
        {
            // Image codes (0x7F) included: nothing else belongs in a size.
            valid = false;
        }
    }
    return valid && first && second;
}

void VBaseGame::ApplyWindowStyle(bool skip)
{
    if (skip || mWindow == nullptr)
    {
        return;
    }
    if (IsFullscreen(false))
    {
        if (mWindow->IsBordered())
        {
            mWindow->SetBordered(false);
        }
        AdjustWindowSize();
        CenterWindow();
    }
    else
    {
        bool changed = false;
        if (!mWindow->IsBordered())
        {
            mWindow->SetBordered(true);
            changed = true;
        }
        // Resizing keeps the window's middle where it is. It is centred on the display only when
        // the frame has just come back, as after full screen; otherwise the user's placement
        // stays.
        AdjustWindowSize();
        if (changed)
        {
            CenterWindow();
        }
    }
    mWindow->Show();
}

void VBaseGame::AdjustWindowSize()
{
    Log("Window adjustment (resize)");
    if (mWindow == nullptr)
    {
        return;
    }
    // Read before the resize, because the new corner is worked out from the old rectangle.
    const platform::WindowRect client = mWindow->GetClientRect();
    int32_t width = mChosenWidth;
    int32_t height = mChosenHeight;
    if (IsFullscreen(false))
    {
        platform::WindowRect monitor;
        GetWindowMonitorInfo(monitor, false);
        width = monitor.Width();
        height = monitor.Height();
    }
    if (width < 1 || height < 1)
    {
        return;
    }
    // Half the difference goes to each side: a client area at 100 that grows from 800 to 1000 wide
    // moves to 0.
    const int32_t left = client.left + (client.Width() - width) / 2;
    const int32_t top = client.top + (client.Height() - height) / 2;
    mWindow->Resize(width, height);
    mWindow->Move(left, top);
    // The cursor's clip area follows the client area, which has just changed.
    ClipCursorToClient(false);
}

void VBaseGame::CenterWindow()
{
    Log("Window adjustment (center)");
    if (mWindow == nullptr)
    {
        return;
    }
    platform::WindowRect monitor;
    GetWindowMonitorInfo(monitor, false);
    int32_t width = mBackBufferWidth;
    int32_t height = mBackBufferHeight;
    if (IsFullscreen(false))
    {
        width = monitor.Width();
        height = monitor.Height();
    }
    if (width < 1 || height < 1)
    {
        return;
    }
    mWindow->Resize(width, height);
    // The display's corner is added because a second display need not start at zero: with left
    // 1920 and width 1920, a 1280 wide window goes to 2240.
    mWindow->Move(monitor.left + (monitor.Width() - width) / 2,
                  monitor.top + (monitor.Height() - height) / 2);
}

void VBaseGame::ToggleFullscreen()
{
    Log("ToggleFullscreen() called");
    // Only the flag is flipped and saved; ApplyVideoConfig then picks the size stored for the new
    // mode.
    WriteBool(Keys().fullscreen, !ReadBool(Keys().fullscreen, true));
    SaveConfig();
    ApplyVideoConfig();
}

void VBaseGame::LeaveFullscreen()
{
    if (ReadBool(Keys().fullscreen, true))
    {
        ToggleFullscreen();
    }
}

// Takes the cursor from the window back to game pixels by undoing the presentation steps: bars and
// scaling, pixel size, then the turn. Nothing is clamped, so a cursor over a bar gives a position
// outside the game picture.
void VBaseGame::CursorToGame(float& outX, float& outY) const
{
    int32_t cx = 0;
    int32_t cy = 0;
    if (mWindow != nullptr)
    {
        mWindow->GetCursorPosition(cx, cy);
    }
    float x = static_cast<float>(cx);
    float y = static_cast<float>(cy);
    const float rw = static_cast<float>(mChosenWidth);
    const float rh = static_cast<float>(mChosenHeight);
    const float bbw = static_cast<float>(mBackBufferWidth);
    const float bbh = static_cast<float>(mBackBufferHeight);
    if (IsFullscreen(true) && rw > 0.0f && rh > 0.0f && bbw > 0.0f && bbh > 0.0f)
    {
        // The picture is scaled uniformly and centred in the back buffer.
        x *= rw / bbw;
        y *= rh / bbh;
        const float abb = bbw / bbh;
        const float ares = rw / rh;
        // A picture narrower than the buffer has bars at the sides. For 1024x768 in 1920x1080 they
        // are 240 wide: cursor 240 is first scaled to 128, then to about 170.7, and taking off the
        // same amount gives 0.
        if (ares < abb)
        {
            x = x * abb / ares - (abb * rh - rw) / 2.0f;
        }
        else
        {
            // A wider picture has bars above and below, handled the same way on y.
            y = y * ares / abb - (rw / abb - rh) / 2.0f;
        }
    }
    // Moved to the centre first, because the turn below is about the origin and the two sides may
    // swap.
    x -= rw / 2.0f;
    y -= rh / 2.0f;
    const float pixel = ReadPixelSize(GetDefaultPixelSize());
    x /= pixel;
    y /= pixel;
    // A turn by -Tate quarter turns.
    float rx = x;
    float ry = y;
    switch (TateTurns(ReadInt(Keys().tate, 0)))
    {
        case 1:
            rx = y;
            ry = -x;
            break;
        case 2:
            rx = -x;
            ry = -y;
            break;
        case 3:
            rx = -y;
            ry = x;
            break;
        default:
            break;
    }
    // The game size already has its sides swapped. For a 1280x720 picture with Tate 1 and a
    // 720x1280 game, cursor (1280, 360) is (640, 0) from the centre, turns to (0, -640) and ends
    // at (360, 0).
    outX = rx + static_cast<float>(mGameWidth) / 2.0f;
    outY = ry + static_cast<float>(mGameHeight) / 2.0f;
}

void VBaseGame::EnumerateDisplayModes(VArray<VDisplaySize>& list)
{
    const std::vector<platform::DisplayMode> modes = platform::GetDisplayModes(0);
    for (const platform::DisplayMode& m : modes)
    {
        // Skipped because a negative side would become a huge number in the unsigned cast.
        if (m.width <= 0 || m.height <= 0)
        {
            continue;
        }
        // Modes that differ only in something other than size, such as the refresh rate, collapse
        // into one entry.
        list.AddUnique({static_cast<uint32_t>(m.width), static_cast<uint32_t>(m.height)});
    }
    // Sorts the whole list, earlier entries included, by width and then height: 800x600, 1024x600,
    // 1024x768.
    std::sort(list.begin(), list.end(),
              [](const VDisplaySize& a, const VDisplaySize& b)
              { return a.width != b.width ? a.width < b.width : a.height < b.height; });
}
