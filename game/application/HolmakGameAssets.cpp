// HolmakGame: the glyph atlases and fonts the game adds to the engine's
// assets: the controller atlases and the HUD icon atlas in "Glyph Group",
// two menu fonts in the engine's menu group and the statistics font in
// "Font Group", with the glyph sets their inline images use.
#include "game/application/HolmakGame.h"

#include "game/application/GameFont.h"
#include "game/application/GameFontMaterial.h"
#include "game/application/GenGlyphMaterial.h"
#include "game/application/HolmakRenderObjects.h"
#include "game/application/HudGlyphMaterial.h"
#include "game/application/HudIconAtlas.h"
#include "game/application/MenuFontMaterial.h"
#include "game/application/PlainFontMaterial.h"
#include "game/application/PsGlyphMaterial.h"
#include "game/application/XboxGlyphMaterial.h"
#include "renderer/VEngineFont.h"
#include "renderer/VFont.h"
#include "renderer/VGlyphAtlas.h"
#include "renderer/VGlyphSetMgr.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VXboxGlyphAtlas.h"

namespace
{
// Builds the atlases and fonts once and keeps them in HolmakRenderObjects until they are released.
// Each new object gets its own material and is offered to a render group; the atlases are also
// registered with the glyph set manager under a set and a variant name. The menu and statistics
// fonts carry their own map from set to variant, which ties their inline images to such names.
// Release undoes this in a fixed order: the game's font pointers, the manager's entries and the
// group memberships go before the objects are deleted.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Without a renderer or a group of that name the renderable is not added and nothing is reported.
// The caller still holds the pointer, so it is released normally later.
void AddTo(const char* group, VRenderableInterface* renderable)
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (VRenderGroup* found = renderer != nullptr ? renderer->FindRenderGroup(Id(group)) : nullptr)
    {
        found->Add(renderable);
    }
}

void Release(VRenderableInterface* renderable)
{
    if (renderable == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        // Leaving the groups must come before the delete, or a group would go on holding a freed
        // pointer.
        renderer->RemoveFromAllRenderGroups(renderable);
    }
    // The material is deleted separately and its field cleared before the renderable goes, so the
    // renderable's destructor cannot meet a stale pointer. This needs each renderable to have a
    // material of its own.
    delete renderable->GetMaterial();
    renderable->material = nullptr;
    delete renderable;
}
} // namespace

void HolmakGame::PreLoadEngineAssets()
{
    VBaseGame::PreLoadEngineAssets();
    if (mRender == nullptr)
    {
        mRender = new HolmakRenderObjects();
    }
    HolmakRenderObjects& r = *mRender;
    // The first atlas slot marks the whole set as loaded. A second call would otherwise overwrite
    // the stored pointers, leaking the objects and adding duplicates to the groups.
    if (r.glyphAtlases[0] != nullptr)
    {
        return;
    }
    struct Atlas
    {
        const char* set;
        const char* variant;
    };
    // Row i names glyphAtlases[i], so the rows must stay in the order of the assignments below.
    static const Atlas kAtlases[4] = {
        {"xbox", "xbox_pixel"}, {"ps", "ps_pixel"}, {"gen", "gen_pixel"}, {"hud", "hud_glyphs"}};
    r.glyphAtlases[0] = new VXboxGlyphAtlas();
    r.glyphAtlases[0]->material = XboxGlyphMaterial::Create();
    r.glyphAtlases[1] = new VGlyphAtlas();
    r.glyphAtlases[1]->material = PsGlyphMaterial::Create();
    r.glyphAtlases[2] = new VXboxGlyphAtlas();
    r.glyphAtlases[2]->material = GenGlyphMaterial::Create();
    r.glyphAtlases[3] = new HudIconAtlas();
    r.glyphAtlases[3]->material = HudGlyphMaterial::Create();
    VGlyphSetMgr* sets = VGlyphSetMgr::GetInstance();
    for (int32_t i = 0; i < 4; ++i)
    {
        AddTo("Glyph Group", r.glyphAtlases[i]);
        if (sets != nullptr)
        {
            // For i = 1 this registers the second atlas as variant "ps_pixel" of set "ps".
            sets->SetGlyphSet(Id(kAtlases[i].set), Id(kAtlases[i].variant), r.glyphAtlases[i]);
        }
    }

    VFont* menu = new VEngineFont();
    menu->Load(GameFont::kStructiaGlyphFile);
    menu->material = MenuFontMaterial::Create();
    // Atlas serves here only as a pair of names. This font picks the menu variants, not the pixel
    // ones registered above.
    for (const Atlas& pair : {Atlas{"xbox", "xbox_menu"}, Atlas{"ps", "ps_menu"}, Atlas{"gen", "gen_menu"},
                              Atlas{"ui", "ui_menu"}})
    {
        menu->glyphSetVariants.Set(Id(pair.set), Id(pair.variant));
    }
    VFont* plain = new VEngineFont();
    plain->Load(GameFont::kStructiaGlyphFile);
    plain->material = PlainFontMaterial::Create();
    // The group name arrives already hashed, so AddTo, which hashes a text, cannot be used for
    // these two fonts.
    const HashedString menuGroup = GetMenuGroupName();
    for (VFont* font : {menu, plain})
    {
        VRenderer* renderer = VRenderer::GetExisting();
        if (VRenderGroup* group = renderer != nullptr ? renderer->FindRenderGroup(menuGroup) : nullptr)
        {
            group->Add(font);
        }
    }
    VFont* stats = new GameFont();
    stats->material = GameFontMaterial::Create();
    stats->keepImageColours = true;
    // These variant names must match the registered ones: "hud" leads to "hud_glyphs", the name
    // given to glyphAtlases[3].
    for (const Atlas& pair : {Atlas{"xbox", "xbox_pixel"}, Atlas{"ps", "ps_pixel"}, Atlas{"gen", "gen_pixel"},
                              Atlas{"stat", "stat_glyphs"}, Atlas{"hud", "hud_glyphs"}})
    {
        stats->glyphSetVariants.Set(Id(pair.set), Id(pair.variant));
    }
    AddTo("Font Group", stats);
    // The slots keep the fonts for ReleasePreloadedAssets, which deletes whatever they hold.
    r.fonts[0] = menu;
    r.fonts[1] = plain;
    r.fonts[2] = stats;
    SetMenuFont(menu);
    // Dialog texts stand in the 256 x 240 game picture beside the HUD, so
    // they take its pixel font; the 40-pixel menu font would fill the pane
    // with a word a line.
    SetTextFont(stats);
    SetHudFont(stats);
}

void HolmakGame::ReleasePreloadedAssets(HolmakRenderObjects& r)
{
    // The game lets go of its fonts first, since the loops below delete the objects behind these
    // pointers.
    SetMenuFont(nullptr);
    SetTextFont(nullptr);
    SetHudFont(nullptr);
    VGlyphSetMgr* sets = VGlyphSetMgr::GetExisting();
    // Taken by reference, so clearing the pointer reaches the array. The emptied first slot also
    // lets PreLoadEngineAssets build everything again.
    for (VSpriteBatch*& atlas : r.glyphAtlases)
    {
        if (sets != nullptr && atlas != nullptr)
        {
            sets->RemoveSheet(atlas);
        }
        Release(atlas);
        atlas = nullptr;
    }
    for (VFont*& font : r.fonts)
    {
        Release(font);
        font = nullptr;
    }
}
