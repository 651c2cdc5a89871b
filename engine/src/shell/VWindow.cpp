// The engine's top-level window wrapper.
#include "shell/VWindow.h"

#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "platform/Backend.h"

#include <algorithm>
#include <vector>

namespace
{
// Makes a top-level window from a description in steps: CreateEngineWindow fills the defaults in a
// copy, records the class name, works out provisional rectangles, creates the platform window and
// then shows or hides it. A registered class is no more than a name in a list shared by all
// windows; Create uses it just for its log line. Create also stores the procedure that
// DispatchEvents later calls for each polled event.
std::vector<std::string>& RegisteredClasses()
{
    static std::vector<std::string> classes;
    return classes;
}

const char* ClassName(const VWindowDesc& desc)
{
    return desc.className != nullptr ? desc.className : "";
}
} // namespace

VWindow::~VWindow() = default;

void VWindow::SetDefaults(VWindowDesc& desc)
{
    if (desc.procedure == nullptr)
    {
        desc.procedure = &VWindow::DefaultProc;
    }
    if (desc.style == 0)
    {
        desc.style = VWindowDesc::kStyleOverlappedWindow;
    }
    if (desc.title == nullptr)
    {
        desc.title = "";
    }
}

bool VWindow::IsClassRegistered(const char* className)
{
    // Null counts as the empty name, as in ClassName, so a null and an empty class name share one
    // entry.
    const std::string name = className != nullptr ? className : "";
    const auto& classes = RegisteredClasses();
    return std::find(classes.begin(), classes.end(), name) != classes.end();
}

void VWindow::RegisterClass(const VWindowDesc& desc)
{
    const bool log = VLog::ShouldLog();
    if (log)
    {
        VLog::Log(FormatTemp("Window class: %s", ClassName(desc)));
    }
    if (IsClassRegistered(desc.className))
    {
        return;
    }
    if (log)
    {
        VLog::Log("Registering window class");
    }
    RegisteredClasses().push_back(ClassName(desc));
}

void VWindow::ComputeRect(const VWindowDesc& desc)
{
    // Provisional: x = 100 and width = 800 give a right edge of 900. Create replaces both
    // rectangles with what the platform window reports.
    mClientRect = {desc.x, desc.y, desc.x + desc.width, desc.y + desc.height};
    mWindowRect = mClientRect;
    if (!VLog::ShouldLog())
    {
        return;
    }
    VLog::Log("Window dimensions:");
    VLog::Log(FormatTemp("    Left: %d", mWindowRect.left));
    VLog::Log(FormatTemp("    Right: %d", mWindowRect.right));
    VLog::Log(FormatTemp("    Top: %d", mWindowRect.top));
    VLog::Log(FormatTemp("    Bottom: %d", mWindowRect.bottom));
    VLog::Log(FormatTemp("    Width: %d", mWindowRect.Width()));
    VLog::Log(FormatTemp("    Height: %d", mWindowRect.Height()));
}

bool VWindow::Create(const VWindowDesc& desc)
{
    VLog::Log(FormatTemp("Creating window on %s", platform::GetBackendDescription()));
    platform::WindowDesc p;
    p.title = desc.title != nullptr ? desc.title : "";
    p.x = desc.x;
    p.y = desc.y;
    p.width = desc.width;
    p.height = desc.height;
    // The style, title and procedure defaults are applied here again, so Create also works on a
    // description that never went through SetDefaults.
    const uint32_t style = desc.style != 0 ? desc.style : VWindowDesc::kStyleOverlappedWindow;
    // The caption is two bits and both must be set, hence the comparison with the whole mask:
    // 0x00CF0000 has both and gets a frame, while kStyleGameFullscreen has neither.
    p.bordered = (style & VWindowDesc::kStyleCaption) == VWindowDesc::kStyleCaption;
    p.resizable = (style & VWindowDesc::kStyleThickFrame) != 0;
    p.toolWindow = (desc.exStyle & VWindowDesc::kExStyleToolWindow) != 0;
    p.visible = false; // Show decides
    p.graphics = desc.graphics;
    mTitle = p.title;
    mProcedure = desc.procedure != nullptr ? desc.procedure : &VWindow::DefaultProc;
    // An earlier platform window is destroyed by this assignment, after the new one has been
    // attempted; if that fails the wrapper is left empty, but with the new title and procedure.
    mWindow = platform::CreateWindow(p);
    if (mWindow == nullptr)
    {
        VLog::Log(FormatTemp("Window of class %s could not be created", ClassName(desc)));
        return false;
    }
    mWindowRect = mWindow->GetFrameRect();
    mClientRect = mWindow->GetClientRect();
    return true;
}

void VWindow::Show(const VWindowDesc& desc)
{
    if (mWindow == nullptr)
    {
        return;
    }
    if (VLog::ShouldLog())
    {
        const bool shown = desc.showCommand != VWindowDesc::kShowHide;
        VLog::Log(FormatTemp("%s window (%s)", shown ? "Showing" : "Hiding", ClassName(desc)));
    }
    if (desc.showCommand != VWindowDesc::kShowHide)
    {
        mWindow->Show();
    }
    else
    {
        mWindow->Hide();
    }
}

// Gives DispatchEvents something to call for windows without a procedure of their own, so their
// queue is still drained.
void VWindow::DefaultProc(VWindow&, const platform::WindowEvent&)
{
}

void VWindow::DispatchEvents()
{
    if (mWindow == nullptr)
    {
        return;
    }
    platform::WindowEvent event;
    // The window is tested on each turn because the procedure may call Release, which empties the
    // wrapper in the middle of the loop.
    while (mWindow != nullptr && mWindow->PollEvent(event))
    {
        mProcedure(*this, event);
    }
}

VString VWindow::GetText() const
{
    // The title stored by the last Create, not one read back from the platform window; empty
    // before that.
    return VString::FromOutside(mTitle.data(), mTitle.size());
}

std::unique_ptr<VWindow> CreateEngineWindow(const VWindowDesc& desc)
{
    // A shallow copy: the caller's record stays unchanged, but className and title still point to
    // the caller's text, which must last until this returns.
    VWindowDesc copy = desc;
    auto window = std::make_unique<VWindow>();
    window->SetDefaults(copy);
    window->RegisterClass(copy);
    window->ComputeRect(copy);
    if (!window->Create(copy))
    {
        return nullptr;
    }
    window->Show(copy);
    return window;
}
