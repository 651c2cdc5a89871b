// Shared set-up of the window and video tests.
#include "VideoTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "platform/null/NullWindow.h"
#include "shell/ConfigLookup.h"
#include "shell/SplashWindow.h"

namespace videotest
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Registers the variables at known values. The four size variables get no callback, and a
// full-screen size of -1 stands for the display's size.
void RegisterVideoVars(int32_t windowedWidth, int32_t windowedHeight, bool fullscreen)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    const HashedString video = Id("Video");
    mgr->RegisterInt(video, Id("WidthWindowed"), windowedWidth);
    mgr->RegisterInt(video, Id("HeightWindowed"), windowedHeight);
    mgr->RegisterInt(video, Id("WidthFullscreen"), -1);
    mgr->RegisterInt(video, Id("HeightFullscreen"), -1);
    mgr->RegisterBool(video, Id("Fullscreen"), fullscreen);
    mgr->RegisterInt(video, Id("FXAA"), 0);
    mgr->RegisterBool(video, Id("VSync"), true);
    mgr->RegisterInt(video, Id("Tate"), 0);
    mgr->RegisterFloat(video, Id("FixedAspectRatio"), 0.0f);
    mgr->RegisterFloat(video, Id("PixelSize"), 1.0f);
    // The callbacks go on afterwards, so the tests start from a quiet state.
    for (const char* key : {"Fullscreen", "FXAA", "VSync", "Tate", "FixedAspectRatio", "PixelSize"})
    {
        // The result is used without a null check, which holds because these keys were registered
        // just above.
        FindConfigVar(video, Id(key))->callback = &VBaseGame::OnVideoOptionChanged;
    }
}

int32_t VideoInt(const char* key)
{
    VConfigVar* var = FindConfigVar(Id("Video"), Id(key));
    // A missing variable reads as -12345, which no test expects, so it shows up as a failed
    // comparison.
    return var != nullptr ? var->value.i : -12345;
}

bool VideoBool(const char* key)
{
    VConfigVar* var = FindConfigVar(Id("Video"), Id(key));
    // A missing variable reads as false, the same as one that is switched off.
    return var != nullptr && var->value.b;
}

// Writes the stored value directly and runs no callback, so a test has to call UpdateVideoMode or
// ApplyVideoConfig afterwards. The variable must be registered already. The two setters below work
// the same way.
void SetVideoInt(const char* key, int32_t value)
{
    FindConfigVar(Id("Video"), Id(key))->value.i = value;
}

void SetVideoFloat(const char* key, float value)
{
    FindConfigVar(Id("Video"), Id(key))->value.f = value;
}

void SetVideoBool(const char* key, bool value)
{
    FindConfigVar(Id("Video"), Id(key))->value.b = value;
}

VideoFixture::VideoFixture() : game(*env.game)
{
    platform::SetNullDisplays({});
    platform::SetNullDisplays(
        {{{0, 0, 1920, 1080},
          {{640, 480, 32, 60}, {800, 600, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}}}});
    // Has to follow the display set-up, as it caches the monitor found at that time.
    game.CachePrimaryMonitor();
}

VideoFixture::~VideoFixture()
{
    CloseSplashWindow();
    // Drops the window while env and its game still exist; members are destroyed after this body.
    // The display list is then set for whatever test runs next.
    game.SetWindow(std::unique_ptr<platform::Window>());
    platform::SetNullDisplays({{{0, 0, 1920, 1080},
                                {{640, 480, 32, 60},
                                 {800, 600, 32, 60},
                                 {1280, 720, 32, 60},
                                 {1280, 960, 32, 60},
                                 {1920, 1080, 32, 60},
                                 {1920, 1080, 32, 144}}}});
}

// The game owns the window. The returned pointer is valid until SetWindow is called again, at the
// latest in the destructor.
platform::NullWindow* VideoFixture::GiveWindow()
{
    platform::WindowDesc desc;
    desc.x = 100;
    desc.y = 100;
    desc.width = 640;
    desc.height = 480;
    game.SetWindow(platform::CreateWindow(desc));
    auto* window = static_cast<platform::NullWindow*>(game.GetWindow());
    window->Show();
    window->SimulateFocus(true);
    game.SetWindowShown(true);
    platform::WindowEvent e;
    // Throws away the events queued by creating, showing and focusing the window, so a test starts
    // with an empty queue.
    while (window->PollEvent(e))
    {
    }
    return window;
}

} // namespace videotest
