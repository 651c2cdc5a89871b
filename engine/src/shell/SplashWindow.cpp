// The splash window.
#include "shell/SplashWindow.h"

#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/Window.h"
#include "shell/SplashBitmap.h"
#include "shell/VWindow.h"

#include <memory>

namespace
{
// The one owner of the splash window. It is created empty at first use, and the three public
// functions all go through it.
std::unique_ptr<VWindow>& Splash()
{
    static std::unique_ptr<VWindow> splash;
    return splash;
}

// A file that is not found or cannot be read gives a quiet false; only one that was read but
// refused by ReadSplashBitmap is logged.
bool LoadSplash(const char* fileName, SplashBitmap& out)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr || fileName == nullptr || streams->FindSource(fileName, false) < 0)
    {
        return false;
    }
    char* buffer = nullptr;
    int64_t size = 0;
    if (!streams->ReadFile(fileName, &buffer, &size))
    {
        return false;
    }
    const bool ok =
        ReadSplashBitmap(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size), out);
    // The array from ReadFile is released here on both outcomes; out holds its own copy of the
    // pixels.
    delete[] buffer;
    if (!ok)
    {
        VLog::Log(
            std::string(FormatTemp("Splash %s is not an uncompressed 24-bit bitmap; no splash", fileName)));
    }
    return ok;
}
} // namespace

// Any earlier splash is closed first, so a failure further down leaves no splash at all.
void ShowSplashWindow(const char* fileName)
{
    CloseSplashWindow();
    SplashBitmap image;
    if (!LoadSplash(fileName, image))
    {
        return;
    }
    platform::WindowRect screen{0, 0, 0, 0};
    platform::GetDisplayBounds(0, screen);

    VWindowDesc desc;
    desc.showCommand = VWindowDesc::kShowNormal;
    // Centred on display 0: a 600 wide picture on a 1920 wide screen starts 660 from its left
    // edge.
    desc.x = screen.left + (screen.Width() - image.width) / 2;
    desc.y = screen.top + (screen.Height() - image.height) / 2;
    desc.width = image.width;
    desc.height = image.height;
    desc.className = "Splash Screen Window Class";
    desc.style = VWindowDesc::kStylePopup;
    desc.exStyle = VWindowDesc::kExStyleToolWindow;
    desc.graphics = false;
    std::unique_ptr<VWindow> window = CreateEngineWindow(desc);
    if (window == nullptr || window->GetWindow() == nullptr)
    {
        return;
    }
    platform::Window* shown = window->GetWindow();
    // The row length is width * 3 without padding, matching the rows ReadSplashBitmap packs.
    shown->ShowPixels(image.pixels.data(), image.width, image.height, image.width * 3,
                      platform::PixelLayout::Bgr24);
    shown->Raise();
    Splash() = std::move(window);
}

// The pointer stays owned here and is null without a splash; it must not be kept past
// CloseSplashWindow or the next ShowSplashWindow.
VWindow* GetSplashWindow()
{
    return Splash().get();
}

// Does nothing without a splash, so it can be called repeatedly. The window is hidden before its
// owner is destroyed.
void CloseSplashWindow()
{
    std::unique_ptr<VWindow>& splash = Splash();
    if (splash == nullptr)
    {
        return;
    }
    if (platform::Window* window = splash->GetWindow())
    {
        window->Hide();
    }
    splash.reset();
}
