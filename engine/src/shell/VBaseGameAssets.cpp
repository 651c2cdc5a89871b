// The engine's default assets: the glyph sheets, the three fonts, the
// console's backdrop, the engine camera and the two full-screen quads, made
// before the first frame and released by Shutdown before the renderer goes.
//
// A renderable whose render group does not exist is kept but not drawn; a
// missing texture, effect or glyph file is the renderer's loaders' concern.
#include "shell/VBaseGame.h"

#include "foundation/VConfigVar.h"
#include "foundation/VLog.h"
#include "input/VInputHandler.h"
#include "renderer/VBackdropMaterial.h"
#include "renderer/VBackdropQuad.h"
#include "renderer/VCamera.h"
#include "renderer/VEngineFont.h"
#include "renderer/VGlyphAtlas.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VGuiMaterial.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderer.h"
#include "renderer/VScreenQuad.h"
#include "renderer/VUiGlyphSheet.h"
#include "renderer/VXboxGlyphAtlas.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/VEntityServices.h"

#include <new>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Writes only when an application is stored and its logging is on; otherwise the text is dropped.
void AssetLog(const char* text)
{
    if (VCoreApp* app = VCoreApp::GetStored(); app != nullptr && app->DoLogging())
    {
        VLog::Log(text);
    }
}

// The GUI material factories: the texture each sheet or font samples, and
// whether it follows the menus' placement.
struct GuiMaterialKind
{
    bool menu;
    const char* effectFile;
    const char* effectName;
    const char* textureFile;
    const char* textureName;
};

constexpr GuiMaterialKind kXboxGlyphs{false, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader", "xbox_dxt5.dds",
                                      "XBOX_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kXboxMenuGlyphs{true, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader",
                                          "xbox_dxt5.dds", "XBOX_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kPsGlyphs{false, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader", "ps_dxt5.dds",
                                    "PS_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kPsMenuGlyphs{true, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader", "ps_dxt5.dds",
                                        "PS_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kGenGlyphs{false, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader", "gen_dxt5.dds",
                                     "GEN_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kGenMenuGlyphs{true, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader",
                                         "gen_dxt5.dds", "GEN_BUTTONS_GLYPHS"};
constexpr GuiMaterialKind kUiGlyphs{true, "__VOST_Default_Glyph.fxo", "__Default_Glyph Shader", "uiglyphs.dds",
                                    "UI_GLYPHS"};
constexpr GuiMaterialKind kFont{false, "__VOST_Default_HUD.fxo", "__Default_Font Shader", "Font_Tahoma_8_256.dds",
                                "__Default_Font_Tahoma_8"};
constexpr GuiMaterialKind kMenuFont{true, "__VOST_Default_HUD.fxo", "__Default_Font Shader",
                                    "Font_Tahoma_8_256.dds", "__Default_Font_Tahoma_8"};

// Every call allocates a new material, even for a kind that several sheets use, such as
// kXboxGlyphs for both HUD and console. DestroyRenderable deletes one material per renderable, so
// sharing one here would lead to a double delete. The fields are filled in before Load is called.
VGuiMaterial* NewGuiMaterial(const GuiMaterialKind& kind)
{
    VGuiMaterial* material = kind.menu ? new VMenuGuiMaterial() : new VGuiMaterial();
    material->effectFile = kind.effectFile;
    material->effectName = Id(kind.effectName);
    material->techniqueName = Id("HUD");
    material->texture1File = kind.textureFile;
    material->texture1Name = Id(kind.textureName);
    material->texture2File = "mod_white.dds";
    material->texture2Name = Id("__Default_Mod");
    material->Load();
    return material;
}

// A missing renderer, renderable or group makes this a silent no-op; the caller still owns the
// renderable either way.
void AddToGroup(VRenderableInterface* renderable, HashedString group)
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr || renderable == nullptr)
    {
        return;
    }
    if (VRenderGroup* found = renderer->FindRenderGroup(group))
    {
        found->Add(renderable);
    }
}

enum class SheetClass
{
    XboxLayout,
    Plain,
    Interface
};

// One row per glyph sheet: row i describes the sheet that PreLoadEngineAssets stores in
// mGlyphSheets[i], so reordering rows also moves the members.
struct SheetRow
{
    SheetClass sheetClass;
    const GuiMaterialKind* material;
    // Indexes the groups array in PreLoadEngineAssets, so both must keep the same order.
    int group; // 0 HUD, 1 menu, 2 console glyph group
    const char* family;
    // Has to match the names that NewDefaultFont builds from family and suffix, or the fonts will
    // refer to a sheet that is not registered.
    const char* sheet;
};

// In the order of the members.
const SheetRow kSheets[VBaseGame::kGlyphSheetCount] = {
    {SheetClass::XboxLayout, &kXboxGlyphs, 0, "xbox", "xbox_hud"},
    {SheetClass::XboxLayout, &kXboxMenuGlyphs, 1, "xbox", "xbox_menu"},
    {SheetClass::XboxLayout, &kXboxGlyphs, 2, "xbox", "xbox_console"},
    {SheetClass::Plain, &kPsGlyphs, 0, "ps", "ps_hud"},
    {SheetClass::Plain, &kPsMenuGlyphs, 1, "ps", "ps_menu"},
    {SheetClass::Plain, &kPsGlyphs, 2, "ps", "ps_console"},
    {SheetClass::XboxLayout, &kGenGlyphs, 0, "gen", "gen_hud"},
    {SheetClass::XboxLayout, &kGenMenuGlyphs, 1, "gen", "gen_menu"},
    {SheetClass::XboxLayout, &kGenGlyphs, 2, "gen", "gen_console"},
    {SheetClass::Interface, &kUiGlyphs, 1, "ui", "ui_menu"},
};

// Inline pad images follow the controller in use.
void ResolveDeviceGlyphSet(HashedString& set)
{
    if (const VInputHandler* input = VInputHandler::GetExisting())
    {
        input->ResolveGlyphSet(set);
    }
}

// Destroys the renderable's material, takes it out of every group, destroys it.
template <typename T>
void DestroyRenderable(T*& renderable)
{
    if (renderable == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        // Leaves the groups before anything is deleted, so that no group is left holding a
        // dangling pointer.
        renderer->RemoveFromAllRenderGroups(renderable);
    }
    delete renderable->GetMaterial();
    // Cleared before the renderable is deleted, so its destructor cannot see the freed material.
    renderable->material = nullptr;
    delete renderable;
    // The parameter is a reference, so this resets the caller's own pointer and a second call
    // returns early.
    renderable = nullptr;
}
} // namespace

void VBaseGame::PreLoadEngineAssets()
{
    AssetLog("VBaseGame::PreLoadEngineAssets");
    // The order is fixed by SheetRow::group: 0 HUD, 1 menu, 2 console.
    const HashedString groups[3] = {GetHudGlyphGroupName(), GetMenuGlyphGroupName(), GetConsoleGlyphGroupName()};
    VGlyphSetMgr* sets = VGlyphSetMgr::GetInstance();
    if (sets != nullptr)
    {
        // Installed before any sheet is registered.
        sets->SetDeviceResolver(&ResolveDeviceGlyphSet);
    }
    for (int32_t i = 0; i < kGlyphSheetCount; ++i)
    {
        const SheetRow& row = kSheets[i];
        VSpriteBatch* sheet = nullptr;
        switch (row.sheetClass)
        {
        case SheetClass::XboxLayout:
            sheet = new VXboxGlyphAtlas();
            break;
        case SheetClass::Plain:
            sheet = new VGlyphAtlas();
            break;
        case SheetClass::Interface:
            sheet = new VUiGlyphSheet();
            break;
        }
        // The material is set before the sheet joins its group, so the sheet is never listed there
        // without one.
        sheet->material = NewGuiMaterial(*row.material);
        AddToGroup(sheet, groups[row.group]);
        if (sets != nullptr)
        {
            // Registers the sheet under its family and its own name, for example "xbox" and
            // "xbox_hud". The manager gets the same pointer that mGlyphSheets keeps, which is why
            // ReleaseEngineAssets must unregister it before deleting it.
            sets->SetGlyphSet(Id(row.family), Id(row.sheet), sheet);
        }
        mGlyphSheets[i] = sheet;
    }
}

namespace
{
// Builds a font with its own material and a table from glyph family to sheet name. The suffix
// picks the variant that suits where the font is drawn: HUD, menu or console.
VFont* NewDefaultFont(const GuiMaterialKind& material, HashedString group, const char* suffix)
{
    VFont* font = new VEngineFont();
    font->material = NewGuiMaterial(material);
    AddToGroup(font, group);
    // "ui" is the menus' interface sheet (slider parts); only the menu variant exists.
    for (const char* family : {"xbox", "gen", "ps", "ui"})
    {
        // Joins family and suffix, so "xbox" with "_menu" gives "xbox_menu", the sheet name in
        // kSheets. The temporary string lives until the end of this statement, which covers the
        // hashing.
        font->glyphSetVariants.Set(Id(family), Id((std::string(family) + suffix).c_str()));
    }
    return font;
}
} // namespace

// Needs mConsole to exist already, since it is used without a check. The pointers are overwritten
// without freeing old ones, so a repeated call needs ReleaseEngineAssets in between.
void VBaseGame::LoadEngineAssets()
{
    AssetLog("VBaseGame::LoadEngineAssets");
    mHudFont = NewDefaultFont(kFont, GetHudGroupName(), "_hud");
    mMenuFont = NewDefaultFont(kMenuFont, GetMenuGroupName(), "_menu");

    // Hidden until the console opens.
    mConsoleBackdrop = new VBackdropQuad();
    mConsoleBackdrop->material = new VBackdropMaterial(false);
    AddToGroup(mConsoleBackdrop, GetConsoleBackdropGroupName());
    mConsoleBackdrop->visible = false;
    // The console only borrows the backdrop; this class keeps it and deletes it in
    // ReleaseEngineAssets.
    mConsole->SetBackdrop(mConsoleBackdrop);

    mConsoleFont = NewDefaultFont(kFont, GetConsoleGroupName(), "_console");

    CreateCamera();

    mPreHudQuad = new VScreenQuad();
    AddToGroup(mPreHudQuad, GetPreHudGroupName());
    mPreHudQuad->material = CreatePreHudMaterial();

    mFinalQuad = new VScreenQuad(1.0f, 1.0f);
    AddToGroup(mFinalQuad, GetFinalGroupName());
    mFinalQuad->material = CreateFinalPassMaterial();

    ApplyHighPerfMode();

    if (WantsDepthBackdrop())
    {
        // Creation may yield null, and then no "Depth Backdrop" name is recorded.
        if (VEntity* backdrop = CreateDepthBackdrop())
        {
            mNamedObjects.Set(Id("Depth Backdrop"), VEntityServices::Get().AsObject(backdrop));
        }
    }
}

// Undoes both loading steps. Members are reset to null as they go, so assets that were never made
// are skipped, but mConsole must still be alive.
void VBaseGame::ReleaseEngineAssets()
{
    DestroyRenderable(mPreHudQuad);
    DestroyRenderable(mFinalQuad);
    DestroyRenderable(mHudFont);
    DestroyRenderable(mMenuFont);
    VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting();
    for (VSpriteBatch*& sheet : mGlyphSheets)
    {
        if (sets != nullptr && sheet != nullptr)
        {
            // The glyph set manager has to forget the sheet while the pointer is still valid,
            // because DestroyRenderable frees it next.
            sets->RemoveSheet(sheet);
        }
        DestroyRenderable(sheet);
    }
    DestroyRenderable(mConsoleFont);
    // Detached first, so the console never holds a pointer to the deleted backdrop.
    mConsole->SetBackdrop(nullptr);
    DestroyRenderable(mConsoleBackdrop);
    delete mCamera;
    mCamera = nullptr;
}

// Replaces any current camera with one built from the configured FOV, or the game's default when
// none is set. The aspect is width over height, about 1.78 at 1920 x 1080, and 1 when the height
// is not positive.
void VBaseGame::CreateCamera()
{
    static const HashedString fov = Id("FOV");
    const float aspect = GetGameHeight() > 0 ? static_cast<float>(GetGameWidth()) / GetGameHeight() : 1.0f;
    delete mCamera;
    mCamera = VCamera::Create(ReadConfigFloat(HashedString::None(), fov, GetDefaultFieldOfView()), aspect, 0.01f,
                              1000.0f);
}

// Takes ownership of the camera passed in and deletes the previous one. Passing the current camera
// does nothing, since deleting it would leave the member dangling; passing null leaves the game
// without a camera.
void VBaseGame::SetCamera(VCamera* camera)
{
    if (camera != mCamera)
    {
        delete mCamera;
        mCamera = camera;
    }
}

// Finds the largest centred rectangle of the wanted aspect, as fractions of the given size. For
// 1920 x 1080 and 4:3 the picture is 1440 wide, so x is 240 / 1920 = 0.125 and width is 0.75.
VFinalViewport VBaseGame::FitFinalViewport(float width, float height, float aspect, int32_t tate)
{
    // An odd positive turn swaps the picture's sides, so 4:3 becomes 3:4; even, zero or negative
    // values leave the aspect alone.
    if (tate > 0 && tate % 2 == 1 && aspect > 0.0f)
    {
        aspect = 1.0f / aspect;
    }
    VFinalViewport out;
    if (width <= 0.0f || height <= 0.0f || aspect <= 0.0f)
    {
        // Nothing to divide by, so the default viewport is returned.
        return out;
    }
    if (width / height < aspect)
    {
        // The area is too narrow for the aspect, so bars go above and below. For 1000 x 1000 and
        // an aspect of 2 the picture is 500 high, giving y = 0.25 and height = 0.5.
        out.y = (height - width / aspect) * 0.5f / height;
        out.height = 1.0f - 2.0f * out.y;
    }
    else
    {
        out.x = (width - height * aspect) * 0.5f / width;
        out.width = 1.0f - 2.0f * out.x;
    }
    return out;
}

// Recomputes the fit from the back buffer size and the video settings, then writes it into the
// named viewport pass. Without a renderer or that pass it changes nothing.
void VBaseGame::UpdateFinalViewport()
{
    static const HashedString passName = Id("__VOST_Final_Pass_Viewport");
    static const HashedString video = Id("Video");
    static const HashedString fixedAspect = Id("FixedAspectRatio");
    static const HashedString tateKey = Id("Tate");
    VRenderer* renderer = VRenderer::GetExisting();
    auto* pass = renderer != nullptr ? renderer->FindPass<VRenderPass_SetViewport>(passName) : nullptr;
    if (pass == nullptr)
    {
        return;
    }
    const float fixed = ReadConfigFloat(video, fixedAspect, 0.0f);
    const VConfigVar* tate = FindConfigVar(video, tateKey);
    // The value's integer member is read only if the variable is of Int type; a missing or
    // differently typed one counts as no turn.
    const int32_t turn = tate != nullptr && tate->type == VConfigVarType::Int ? tate->value.i : 0;
    const VFinalViewport fit =
        FitFinalViewport(static_cast<float>(renderer->GetBackBufferWidth()),
                         static_cast<float>(renderer->GetBackBufferHeight()), fixed > 0.0f ? fixed : GetAspect(), turn);
    pass->x = fit.x;
    pass->y = fit.y;
    pass->width = fit.width;
    pass->height = fit.height;
}
