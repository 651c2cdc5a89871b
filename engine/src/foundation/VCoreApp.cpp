// The bare application object and the flags every accessor shares.
#include "foundation/VCoreApp.h"

#include <atomic>
#include <new>

namespace
{
// Keeps one process-wide application pointer and two flags, and supplies the neutral answers a
// plain VCoreApp gives: null handles, zero sizes, fixed names and empty hooks. GetInstance creates
// the object on demand, SetStored puts a chosen one in its place, and DestroyInstance removes and
// deletes whichever is stored. The exiting flag must be set before that teardown, or a later
// GetInstance builds a new object. Each global is atomic by itself, but nothing keeps them
// consistent as a group.
std::atomic<VCoreApp*> gApp{nullptr};
// Stops creation only: an object already stored is still returned while this is true.
std::atomic<bool> gExiting{false};
std::atomic<bool> gHandleRegistryGone{false};
} // namespace

VCoreApp::~VCoreApp() = default;

const char* VCoreApp::GetConfigFolder() const
{
    // Ends in a separator, so a file name can be appended directly; the game, company and user
    // folder names have none.
    return "Config\\";
}

const char* VCoreApp::GetLocalizationFolder() const
{
    return "Localization\\";
}

const char* VCoreApp::GetLogFolder() const
{
    return "Logs\\";
}

const char* VCoreApp::GetGameFolderName() const
{
    return "VOST Core";
}

const char* VCoreApp::GetCompanyName() const
{
    return "Vost Works";
}

const char* VCoreApp::GetUserFolderName() const
{
    return "My Games";
}

bool VCoreApp::UseUtf8Text() const
{
    return true;
}

bool VCoreApp::IsCoreApp() const
{
    return true;
}

void VCoreApp::Notify()
{
}

bool VCoreApp::DoLogging() const
{
    return false;
}

// The argument is dropped, so DoLogging still returns false after SetDoLogging(true).
void VCoreApp::SetDoLogging(bool)
{
}

bool VCoreApp::HasWindowFocus() const
{
    return true;
}

// Callers must handle null, which comes back when nothing is stored during exit or when the
// allocation fails.
VCoreApp* VCoreApp::GetInstance()
{
    VCoreApp* app = gApp.load();
    if (app != nullptr || gExiting.load())
    {
        return app;
    }
    VCoreApp* fresh = new (std::nothrow) VCoreApp();
    if (fresh == nullptr)
    {
        return nullptr;
    }
    // Another thread may have stored an object meanwhile; theirs wins.
    VCoreApp* expected = nullptr;
    if (!gApp.compare_exchange_strong(expected, fresh))
    {
        delete fresh;
        // The failed exchange has written the stored pointer into expected. If threads A and B
        // both allocate and A stores first, B deletes its own object and returns A's.
        return expected;
    }
    return fresh;
}

VCoreApp* VCoreApp::GetStored()
{
    return gApp.load();
}

// Takes over the pointer without deleting the one it replaces. The new object must come from new,
// because DestroyInstance deletes it.
void VCoreApp::SetStored(VCoreApp* app)
{
    gApp.store(app);
}

void VCoreApp::DestroyInstance()
{
    // The pointer is swapped out before the delete, so GetStored gives null while the destructor
    // runs and two simultaneous calls cannot delete the same object. With nothing stored, deleting
    // null does nothing.
    delete gApp.exchange(nullptr);
}

bool VCoreApp::IsExiting()
{
    return gExiting.load();
}

void VCoreApp::SetExiting(bool exiting)
{
    gExiting.store(exiting);
}

bool VCoreApp::IsHandleRegistryGone()
{
    return gHandleRegistryGone.load();
}

void VCoreApp::SetHandleRegistryGone(bool gone)
{
    gHandleRegistryGone.store(gone);
}

platform::Window* VCoreApp::GetAppWindow() const
{
    return nullptr;
}

int32_t VCoreApp::GetScreenWidth() const
{
    // Code that divides by the width or height has to allow for zero here.
    return 0;
}

int32_t VCoreApp::GetScreenHeight() const
{
    return 0;
}

float VCoreApp::GetScreenOffsetX() const
{
    return 0.0f;
}

float VCoreApp::GetScreenOffsetY() const
{
    return 0.0f;
}

void VCoreApp::OnPreResetRenderer()
{
}

void VCoreApp::OnPostResetRenderer()
{
}

void VCoreApp::OnLostDevice()
{
}

void VCoreApp::UpdateCursorClip(bool)
{
}

bool VCoreApp::IsInputBlocked() const
{
    return false;
}

float VCoreApp::GetMenuSlideOffset() const
{
    return 0.0f;
}

bool VCoreApp::IsMenuOpen() const
{
    return false;
}

float VCoreApp::AdjustTopMenuXOffset(float offset) const
{
    return offset;
}

float VCoreApp::GetTopMenuYOffset() const
{
    return 0.0f;
}

void VCoreApp::SetUpDefaultControlBindings()
{
}

bool VCoreApp::IsModalUIActive() const
{
    return false;
}

void VCoreApp::OnRenderTargetChange() {}

float VCoreApp::GetFadeOutAmount() const
{
    return 1.0f;
}

float VCoreApp::GetScreenBrightness() const
{
    return 1.0f;
}

float VCoreApp::GetMenuPauseOpacity() const
{
    return 0.0f;
}

uint32_t VCoreApp::GetMenuTintColor() const
{
    // Every byte is 255, so this is opaque white in any channel order.
    return 0xFFFFFFFFu;
}

float VCoreApp::GetTopMenuTitleYOffset() const
{
    return 0.0f;
}

const char* VCoreApp::GetTitleTextureName() const
{
    return "default_title.dds";
}

float VCoreApp::GetTitleScreenScale() const
{
    return 0.5f;
}

float VCoreApp::GetTitleScreenYOffset() const
{
    return 0.35f;
}

const char* VCoreApp::GetCalibrationTextureName() const
{
    return "default_calibration.dds";
}

float VCoreApp::GetCalibrationScreenScale() const
{
    return 0.4f;
}

float VCoreApp::GetCalibrationScreenYOffset() const
{
    return 0.35f;
}

void VCoreApp::OnLogoMaterialCreated() {}

VFont* VCoreApp::GetMenuFont() const
{
    return nullptr;
}

VString VCoreApp::GetMenuString(HashedString, HashedString, HashedString key) const
{
    // Both leading ids are ignored; the text is built from the key alone, so no string table is
    // needed.
    return VString(key);
}

void VCoreApp::SetPaused(bool)
{
}

void VCoreApp::GetMenuPointer(float& x, float& y) const
{
    x = 0.0f;
    y = 0.0f;
}

void VCoreApp::GetMenuPointerMapping(float& offsetX, float& offsetY, float& scaleX, float& scaleY) const
{
    // Zero offset and unit scale form the identity mapping: a coordinate of 320 stays 320.
    offsetX = 0.0f;
    offsetY = 0.0f;
    scaleX = 1.0f;
    scaleY = 1.0f;
}

HashedString VCoreApp::GetTitleScreenGroupName() const
{
    // The id is made on the first call, not during static initialisation, and then reused.
    static const HashedString id = HashedString::FromText("__VOST_Default_Title_Screen_Group");
    return id;
}

HashedString VCoreApp::GetMenuBackdropGroupName() const
{
    static const HashedString id = HashedString::FromText("__VOST_Menu_Backdrop_Group");
    return id;
}

HashedString VCoreApp::GetMenuUnderlayGroupName() const
{
    static const HashedString id = HashedString::FromText("__VOST_Menu_Underlay_Group");
    return id;
}

VMaterialInterface* VCoreApp::CreateMenuUnderlayMaterial()
{
    return nullptr;
}

bool VCoreApp::AllowsMenuVisibility() const
{
    return true;
}
