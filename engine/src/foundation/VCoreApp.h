// VCoreApp: the bare application object and the process-wide application state.
//
// Engine code that only needs the user folders or the logging question asks
// VCoreApp::GetInstance, so it works before a game object exists, in programs
// that never make one, and while one is being torn down. The game's base class
// derives from VCoreApp; the order of the virtual operations below is the
// start of its table and must stay as it is.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

namespace platform
{
class Window;
}
class VFont;
class VMaterialInterface;

class VCoreApp
{
public:
    VCoreApp() = default;
    VCoreApp(const VCoreApp&) = delete;
    VCoreApp& operator=(const VCoreApp&) = delete;

    virtual ~VCoreApp();

    // Subfolders of the user's game folder, each with its trailing "\".
    virtual const char* GetConfigFolder() const;
    virtual const char* GetLocalizationFolder() const;
    virtual const char* GetLogFolder() const;
    // The folder below the user folder that holds this program's files.
    virtual const char* GetGameFolderName() const;
    virtual const char* GetCompanyName() const;
    // The folder below the documents folder that holds the games' folders.
    virtual const char* GetUserFolderName() const;
    virtual bool UseUtf8Text() const;
    virtual bool IsCoreApp() const;
    virtual void Notify();
    // Whether callers that log should write their message at all.
    virtual bool DoLogging() const;
    virtual void SetDoLogging(bool enabled);

    // --- what the renderer, input and audio ask of the application ---
    // These libraries sit below the shell; the base game answers here. A
    // bare application has no window, no screen and no menus.
    virtual platform::Window* GetAppWindow() const;
    // The game picture in pixels; 0 without one.
    virtual int32_t GetScreenWidth() const;
    virtual int32_t GetScreenHeight() const;
    // The shift of the interface quads, in normalised device units.
    virtual float GetScreenOffsetX() const;
    virtual float GetScreenOffsetY() const;
    // Reset hooks the renderer's callback lists reach.
    virtual void OnPreResetRenderer();
    virtual void OnPostResetRenderer();
    virtual void OnLostDevice();
    // Keeps the cursor's visibility and clip in step with the game's mode.
    virtual void UpdateCursorClip(bool force);
    // True while a running sequence blocks the blockable input sets.
    virtual bool IsInputBlocked() const;
    // The menu manager's values the GUI materials read: the horizontal slide
    // offset, whether a menu is open, the top menu's adjustment of that
    // offset and its vertical offset.
    virtual float GetMenuSlideOffset() const;
    virtual bool IsMenuOpen() const;
    virtual float AdjustTopMenuXOffset(float offset) const;
    virtual float GetTopMenuYOffset() const;

    // --- what the audio manager asks of the application ---
    // Whether the program's window has the focus (sounds made with
    // "MuteWhenUnfocused" fall silent without it). True without a window.
    virtual bool HasWindowFocus() const;

    // --- what the input actions and the input recorder ask of the application ---
    // Binds the default bindings of the engine and the game (the bindings
    // loader calls it after clearing every binding); a bare application has
    // none.
    virtual void SetUpDefaultControlBindings();
    // True while a menu or the console holds the game (input playback and
    // recording pause); never for a bare application.
    virtual bool IsModalUIActive() const;

    // --- render pipeline ---
    // Called by the frame walk before each render-target change; empty.
    virtual void OnRenderTargetChange();

    // --- what the built-in effect wrappers read ---
    // The screen fade level the pre-HUD pass passes as "FadeOut" (1.0 for a
    // bare application) and the brightness factor of the final pass (1.0).
    virtual float GetFadeOutAmount() const;
    virtual float GetScreenBrightness() const;
    // The menu manager's pause opacity (0 without menus), its tint colour
    // (ARGB; opaque white without menus) and the title offset its top menu
    // reports (0 without a menu).
    virtual float GetMenuPauseOpacity() const;
    virtual uint32_t GetMenuTintColor() const;
    virtual float GetTopMenuTitleYOffset() const;
    // The title and calibration images and their placement.
    virtual const char* GetTitleTextureName() const;
    virtual float GetTitleScreenScale() const;
    virtual float GetTitleScreenYOffset() const;
    virtual const char* GetCalibrationTextureName() const;
    virtual float GetCalibrationScreenScale() const;
    virtual float GetCalibrationScreenYOffset() const;
    // Called by the maker-logo material when it is made; empty.
    virtual void OnLogoMaterialCreated();

    // --- what the menu framework asks of the application ---
    // The menus' font; null (nothing measured or drawn) without a game.
    virtual VFont* GetMenuFont() const;
    // A localised text; a bare application has no tables and answers the
    // key's own text.
    virtual VString GetMenuString(HashedString file, HashedString section, HashedString key) const;
    // The counted pause request the first menu raises and the last one drops.
    virtual void SetPaused(bool paused);
    // The pointer in game pixels, and how menus map that onto their
    // 1024 x 768 screen: (p + offset) * scale per axis.
    virtual void GetMenuPointer(float& x, float& y) const;
    virtual void GetMenuPointerMapping(float& offsetX, float& offsetY, float& scaleX, float& scaleY) const;
    // Render groups of the menu element quads, the backdrop and the underlays.
    virtual HashedString GetTitleScreenGroupName() const;
    virtual HashedString GetMenuBackdropGroupName() const;
    virtual HashedString GetMenuUnderlayGroupName() const;
    // The underlays' material, owned by the caller; null: the engine's own.
    virtual VMaterialInterface* CreateMenuUnderlayMaterial();
    // Whether menus may show their underlay panels.
    virtual bool AllowsMenuVisibility() const;

    // The application object. When none is stored and the exiting flag is
    // clear, a bare VCoreApp is created and stored; when the exiting flag is
    // set, null is returned and nothing is created. Safe from any thread.
    static VCoreApp* GetInstance();

    // The stored application object, or null; never creates one.
    static VCoreApp* GetStored();

    // Stores the application object (the game's accessor stores its own
    // object here; the entry point stores null after deleting it). The
    // previous object is not deleted.
    static void SetStored(VCoreApp* app);

    // Deletes the stored object (whatever its class) and stores null.
    static void DestroyInstance();

    // Set while the program shuts down: accessors then stop creating objects.
    static bool IsExiting();
    static void SetExiting(bool exiting);

    // Set by the teardown just before the handle registry is destroyed; code
    // that would touch the registry skips it while this is set.
    static bool IsHandleRegistryGone();
    static void SetHandleRegistryGone(bool gone);
};
