// HolmakWorld: campaign preload, map load with its tile atlas, and the
// start-location lookups.
#include "game/world/HolmakWorld.h"

#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VColor.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VLog.h"
#include "game/application/HolmakGame.h"
#include "game/world/CampaignRegistry.h"
#include "game/world/SwatchFiles.h"
#include "game/world/TileAtlas.h"
#include "physics/VSpriteComponent.h"
#include "platform/System.h"
#include "renderer/Subpalettes.h"
#include "game/world/SubpaletteAtlas.h"
#include "renderer/VImage.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/VLocMgr.h"

#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Calls are chained without checks in between, so a missing node on the way ends in a null node
// rather than a failure.
const EZNode& Child(const EZNode& node, const char* name)
{
    return node.FindChild(0, Id(name));
}

// A missing key gives the shared empty string, which outlives the call. Callers that must tell a
// missing key from an empty value ask HasValue themselves.
const VString& ValueOf(const EZNode& node, const char* key)
{
    static const VString empty;
    const HashedString id = Id(key);
    return node.HasValue(id) ? node.GetValue(id) : empty;
}

const EZNode& Document(const VString& file)
{
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    // Without a cache or a file name the null node stands in, and callers then read empty lists
    // and values.
    return cache != nullptr && !file.IsEmpty() ? cache->Get(file.ToHashedId()) : EZNode::Null();
}

// Appends in document order and never empties the output; the caller does that first.
void CopyChildren(const EZNode& root, const char* top, const char* group, const char* item, VArray<EZNode>& out)
{
    const EZNode& list = Child(Child(root, top), group);
    const HashedString name = Id(item);
    for (EZNode::ChildIterator it(name, list); it.IsValid(); it.Next())
    {
        out.Add(it.Get());
    }
}

void RefreshRenderables(VEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    if (VRenderableComponent* renderable = entity->GetComponent<VRenderableComponent>())
    {
        renderable->RefreshAll();
    }
}

void ResolveSubpaletteOf(VEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    if (VSpriteComponent* sprite = entity->GetComponent<VSpriteComponent>())
    {
        sprite->ResolveSubpalette();
    }
}

// Takes the bytes in the blue, green, red, alpha order of WorldMap's BackColor. Without a renderer
// or a pass of this name, nothing is set.
void SetGameSceneClearColor(const uint8_t bgra[4])
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return;
    }
    if (auto* pass = renderer->FindPass<VRenderPass_Clear>(Id("Clear Pass (Game Scene)")))
    {
        pass->color = VPackedColor{bgra[0], bgra[1], bgra[2], bgra[3]};
    }
}

// The start room of the named map of the campaign document itself; the last
// matching map wins, each coordinate only when given.
void StartRoomOf(const VString& campaignFile, const VString& mapName, int32_t& x, int32_t& y)
{
    const EZNode& maps = Child(CampaignElementOf(campaignFile), "Maps");
    static const HashedString mapId = Id("Map");
    for (EZNode::ChildIterator it(mapId, maps); it.IsValid(); it.Next())
    {
        const EZNode& map = it.Get();
        if (!(ValueOf(map, "Name") == mapName))
        {
            continue;
        }
        const EZNode& entry = Child(Child(map, "Metadata"), "Entry");
        // A coordinate that is not given keeps what it had. The callers start from 0, so an entry
        // with only MapX = 4 gives room (4, 0).
        if (entry.HasValue(Id("MapX")))
        {
            x = entry.GetValue(Id("MapX")).ToInt();
        }
        if (entry.HasValue(Id("MapY")))
        {
            y = entry.GetValue(Id("MapY")).ToInt();
        }
    }
}
} // namespace

// Replaces the campaign's lists, prefixes and subpalettes. LoadCampaignMap searches these lists,
// so this has to run before a map of the campaign is loaded.
void HolmakWorld::PreloadCampaign(const VString& campaignFile)
{
    CreateSessionEntity();
    // A reseed asked for before the session entity existed applies now.
    mGame.ApplyPendingReseed();
    CreateWorldLootEntity();
    const EZNode& campaignRoot = Document(campaignFile);
    const EZNode& campaign = Child(campaignRoot, "Campaign");
    // The campaign names its kernel document under "Cooked". Without one the kernel root is a null
    // node and adds nothing to the lists.
    const EZNode& kernelRoot = Document(ValueOf(Child(campaign, "Kernel"), "Cooked"));

    mCampaignMaps.RemoveAll();
    mCampaignSwatches.RemoveAll();
    mCampaignPalettes.RemoveAll();
    // Campaign entries are added before kernel entries. LoadCampaignMap lets the last matching map
    // set the source file and back colour, so this order decides between maps of the same name.
    for (const EZNode* root : {&campaignRoot, &kernelRoot})
    {
        const char* top = root == &campaignRoot ? "Campaign" : "Kernel";
        CopyChildren(*root, top, "Maps", "Map", mCampaignMaps);
        CopyChildren(*root, top, "Swatches", "Swatch", mCampaignSwatches);
        CopyChildren(*root, top, "Palettes", "Palette", mCampaignPalettes);
    }
    // Room notes made under the former campaign must not carry over to this one.
    GetInstanceRooms().Clear();

    if (VDataTreeCache* cache = VDataTreeCache::GetInstance())
    {
        static const HashedString entity = Id("Entity");
        for (EZNode::ChildIterator it(entity, Child(campaign, "PreLoad")); it.IsValid(); it.Next())
        {
            const VString& name = ValueOf(it.Get(), "Name");
            const VString& file = ValueOf(it.Get(), "Filename");
            // Both keys are required; an entry with only one of them is skipped and makes no
            // alias.
            if (!it.Get().HasValue(Id("Name")) || !it.Get().HasValue(Id("Filename")))
            {
                continue;
            }
            // The name becomes an alias for the file's id. The result of the Get that follows is
            // not used: the call is there to have the cache fetch the document now.
            cache->GetAliasMap().Set(name.ToHashedId(), file.ToHashedId());
            cache->Get(file.ToHashedId());
        }
    }

    VEntity* player = mGame.GetPlayerEntity();
    // This reaches only a player that already exists and has both components. A player made later
    // by SpawnPlayerFor does not pass through here. The messages run before FinishEntitySpawn.
    if (player != nullptr && player->GetComponent<VScriptComponent>() != nullptr &&
        player->GetComponent<VDataComponent>() != nullptr)
    {
        const EZNode& messages = Child(Child(campaign, "Metadata"), "InitPlayer");
        VScriptComponent::RunMessages(player->GetHandle(), player->GetHandle(),
                                      player->GetComponent<VScriptComponent>(), messages);
        FinishEntitySpawn(player, HashedString(), Handle());
    }

    // An ID of "Abc" gives the prefix "Abc_", and from it "Abc_Subpalettes.vdd" and
    // "Abc_Subpalettes.bmp" below.
    const VString campaignPrefix = ValueOf(campaign, "ID") + "_";
    const VString kernelPrefix = ValueOf(Child(kernelRoot, "Kernel"), "ID") + "_";
    mGame.SetCampaignPrefixes(campaignPrefix, kernelPrefix);

    ReadCampaignSubpalettes(campaignPrefix);
}

// Rebuilds the shared data first (picture, table, atlas size, texture) and only then has the
// sprites resolve their subpalettes again, since they would otherwise keep what they resolved
// against the former table.
void HolmakWorld::ReadCampaignSubpalettes(const VString& campaignPrefix)
{
    const EZNode& subpalettes = Document(campaignPrefix + "Subpalettes.vdd");
    const VString subpaletteImage = campaignPrefix + "Subpalettes.bmp";
    VImage image;
    // When the picture cannot be read, only LoadSubpalettes is skipped; the table is still built
    // from the document.
    if (image.LoadBMP(subpaletteImage.GetText()))
    {
        LoadSubpalettes(subpalettes, image);
    }
    BuildSubpaletteTable(subpalettes);
    mGame.SetRcpSubpaletteSize(GetSubpaletteAtlasRcp()[0], GetSubpaletteAtlasRcp()[1]);
    RefreshRenderables(mGame.GetWorldEntity());
    RefreshRenderables(mGame.GetDynWorldEntity());
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        static const HashedString atlas = Id("Texture_Subpalette_Atlas");
        // The texture name is the same for each campaign, so the former campaign's texture is
        // released before this picture is asked for under it.
        textures->ReleaseTexture(atlas);
        textures->GetTextureFromFile(subpaletteImage.GetText(), atlas);
    }
    // Sprites are reached in three ways: the game's entity list, its named objects and its player.
    // An entity found by more than one of them is simply resolved again.
    for (VEntity* entity : mGame.GetEntities())
    {
        ResolveSubpaletteOf(entity);
    }
    for (auto it = mGame.GetNamedObjects().Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value != nullptr && it.node->value->IsA(VEntity::StaticTypeId()))
        {
            ResolveSubpaletteOf(static_cast<VEntity*>(it.node->value));
        }
    }
    ResolveSubpaletteOf(mGame.GetPlayerEntity());
}

void HolmakWorld::ReadSubpalettesOf(const VString& campaignFile)
{
    const EZNode& campaign = Child(Document(campaignFile), "Campaign");
    // Without this check a missing ID would give the bare prefix "_", and the table would be
    // rebuilt from "_Subpalettes.vdd".
    if (!campaign.HasValue(Id("ID")))
    {
        return;
    }
    ReadCampaignSubpalettes(ValueOf(campaign, "ID") + "_");
}

// Works in a fixed order: texts, the palettes the map's swatches use, the back colour, the atlas,
// one SwatchInfo per palette, the map file and last the player. The result is true in every case,
// so it does not tell the caller whether a map of that name was found.
bool HolmakWorld::LoadCampaignMap(const VString& mapName)
{
    mLoadedMap.ResetDynamicState();

    const WorldComponent* world = GetWorldComponent();
    // The titles are looked up under the world component's current map id; the given name serves
    // only when there is no component.
    const HashedString mapId = world != nullptr ? world->GetMapId() : mapName.ToHashedId();
    const VString strings("Strings");
    struct Title
    {
        const char* key;
        VString* field;
    };
    for (const Title& title : {Title{"NameHeader", &mLoadedMap.NameHeader}, Title{"Name", &mLoadedMap.Name},
                               Title{"DescHeader", &mLoadedMap.DescHeader}, Title{"Desc", &mLoadedMap.Desc}})
    {
        *title.field = mGame.ResolveCampaignString(strings, mapId, Id(title.key)).ExpandImageTokens();
    }
    const VLocMgr* loc = VLocMgr::GetInstance();
    mLoadedMap.SepBar = loc != nullptr
                            ? loc->GetString(Id("HolmakGame"), Id("LevelIntro"), Id("SepBar")).ExpandImageTokens()
                            : VString();

    // The palettes of the map's swatches, each name once.
    std::vector<VString> paletteNames;
    VString source;
    VString backColor;
    // Points into mCampaignMaps and is read until the end of the method, so that list must not
    // change in between.
    const EZNode* lastMap = nullptr;
    static const HashedString swatchId = Id("Swatch");
    static const HashedString paletteId = Id("Palette");
    static const HashedString nameId = Id("Name");
    for (const EZNode& map : mCampaignMaps)
    {
        // The search does not stop at the first match. With two maps of the same name the palettes
        // of both are gathered, while Src and BackColor come from the later one.
        if (!ValueOf(map, "Name").EqualsNoCase(mapName))
        {
            continue;
        }
        for (EZNode::ChildIterator s(swatchId, map); s.IsValid(); s.Next())
        {
            if (!s.Get().HasValue(nameId))
            {
                continue;
            }
            const VString& swatchName = s.Get().GetValue(nameId);
            for (const EZNode& swatch : mCampaignSwatches)
            {
                if (!ValueOf(swatch, "Name").EqualsNoCase(swatchName))
                {
                    continue;
                }
                for (EZNode::ChildIterator p(paletteId, swatch); p.IsValid(); p.Next())
                {
                    if (!p.Get().HasValue(nameId))
                    {
                        continue;
                    }
                    const VString& palette = p.Get().GetValue(nameId);
                    // Two swatches that share a palette must not list it twice, or its image would
                    // take up atlas space twice.
                    bool listed = false;
                    for (const VString& held : paletteNames)
                    {
                        listed = listed || held == palette;
                    }
                    if (!listed)
                    {
                        paletteNames.push_back(palette);
                    }
                }
            }
        }
        source = ValueOf(map, "Src");
        backColor = ValueOf(map, "BackColor");
        lastMap = &map;
    }

    // The atlas follows the order of the palette definitions.
    struct PaletteFiles
    {
        VString collision;
        VString custom;
        VString animation;
        VString image;
    };
    std::vector<PaletteFiles> palettes;
    // The position in this list becomes the swatch index that map cells use. If the names were
    // gathered as B, A and the definitions run A, B, C, the result is A, B, so a cell with Swatch
    // 0 uses A. A name defined twice gets two entries.
    for (const EZNode& definition : mCampaignPalettes)
    {
        for (const VString& name : paletteNames)
        {
            if (ValueOf(definition, "Name") == name)
            {
                palettes.push_back({ValueOf(definition, "Collision"), ValueOf(definition, "Custom"),
                                    ValueOf(definition, "Animation"), ValueOf(definition, "Src")});
            }
        }
    }

    const VPackedColor color = ParseHexColor(backColor.GetText());
    mLoadedMap.BackColor[0] = color.b;
    mLoadedMap.BackColor[1] = color.g;
    mLoadedMap.BackColor[2] = color.r;
    mLoadedMap.BackColor[3] = color.a;
    SetGameSceneClearColor(mLoadedMap.BackColor);
    RefreshRenderables(mGame.GetWorldEntity());
    RefreshRenderables(mGame.GetDynWorldEntity());

    // Filled in the order of the palettes list, so one index serves the palettes, these files, the
    // places and the swatches added below.
    mPaletteImages.RemoveAll();
    for (const PaletteFiles& files : palettes)
    {
        mPaletteImages.Add(files.image);
    }
    std::vector<TileAtlas::Place> places;
    BuildAtlas(mPaletteImages, places);
    // Has to follow BuildAtlas, which sets mAtlasSide. With a side of 512, an image placed at x =
    // 128 gets AtlasU = 128 / 512 = 0.25.
    const float scale = 1.0f / static_cast<float>(mAtlasSide);
    // A palette whose image found no place still gets its swatch; leaving it out would shift the
    // index of each swatch after it.
    for (size_t i = 0; i < palettes.size(); ++i)
    {
        SwatchInfo swatch;
        swatch.AtlasU = static_cast<float>(places[i].x) * scale;
        swatch.AtlasV = static_cast<float>(places[i].y) * scale;
        swatch.ScaleU = scale;
        swatch.ScaleV = scale;
        ReadSwatchCollisionFile(palettes[i].collision.GetText(), swatch);
        ReadSwatchCustomFile(palettes[i].custom.GetText(), swatch);
        ReadSwatchAnimationFile(palettes[i].animation.GetText(), swatch);
        mLoadedMap.Swatches.Add(swatch);
    }

    mLoadedMap.ReadMapFile(source.GetText());

    // The presence of an "Overworld" node is enough, whatever it holds. Without a matching map the
    // answer is false.
    mOverworld = lastMap != nullptr && !Child(Child(*lastMap, "Metadata"), "Overworld").IsNull();
    SpawnPlayerFor(mOverworld);
    // The map's default tune and water marks are filled in only when there is a player after the
    // spawn step.
    if (mGame.GetPlayerEntity() != nullptr)
    {
        const EZNode& metadata = lastMap != nullptr ? Child(*lastMap, "Metadata") : EZNode::Null();
        mLoadedMap.DefaultMusic = ValueOf(Child(metadata, "BGMusic"), "Name");
        const EZNode& water = Child(metadata, "Underwater");
        // "Underwater" counts by being there, while "Toxic" must read "true" in upper or lower
        // case. Without an "Underwater" node ValueOf gives an empty string, so toxic is false too.
        mLoadedMap.DefaultUnderwater = !water.IsNull();
        mLoadedMap.DefaultToxic = ValueOf(water, "Toxic").EqualsNoCase("true");
    }
    return true;
}

void HolmakWorld::SpawnPlayerFor(bool overworld)
{
    const PlayerClasses& classes = GetPlayerClasses();
    VEntity* player = mGame.GetPlayerEntity();
    // With isKind given, the player's own class decides; otherwise the kind of map it was spawned
    // for does. Going from one side-view map to another then keeps the player, and going to an
    // overworld map replaces it.
    const bool keep = player != nullptr &&
                      (classes.isKind != nullptr ? classes.isKind(*player, overworld) : mPlayerOverworld == overworld);
    if (keep)
    {
        return;
    }
    if (player != nullptr)
    {
        // The game lets go of the player before it is destroyed, so that nothing reaches a
        // destroyed entity through GetPlayerEntity.
        mGame.SetPlayerEntity(nullptr);
        DestroyEntity(player);
    }
    const VString& definition = overworld ? mGame.GetMapPlayerDefinition() : mGame.GetPlayerDefinition();
    const HashedString id = definition.ToHashedId();
    player = classes.spawn != nullptr ? classes.spawn(id, overworld) : SpawnEntity<VEntity>(id, Handle(), kNoEntityGuid);
    // A failed spawn stores null and is not counted. The next map load tries again, because keep
    // requires a player.
    mGame.SetPlayerEntity(player);
    mPlayerOverworld = overworld;
    if (player != nullptr)
    {
        ++mPlayerSpawns;
        if (classes.setUp != nullptr)
        {
            classes.setUp(*player);
        }
    }
}

// Packs the images into one square 8-bit atlas, turns that into a 32-bit picture and hands it to
// the texture manager. Sets mAtlasSide and fills places index for index with files, which
// LoadCampaignMap needs for its swatch coordinates.
void HolmakWorld::BuildAtlas(const VArray<VString>& files, std::vector<TileAtlas::Place>& places)
{
    std::vector<VImage> images(files.count);
    std::vector<TileAtlas::Size> sizes(files.count);
    for (uint32_t i = 0; i < files.count; ++i)
    {
        if (!images[i].LoadBMP(files[i].GetText()))
        {
            // An image that cannot be read keeps its slot so that later indexes still match their
            // files. The width test before the copy passes over an image without pixels.
            images[i].Clear();
        }
        sizes[i] = TileAtlas::Size{images[i].width, images[i].height};
    }
    if (!TileAtlas::Pack(sizes, mAtlasSide, places))
    {
        // Only images past the largest side get here; they are left out whole.
        VLog::Log("Dev Error: Texture atlas out of space.");
        platform::System::Get().ShowMessageBox("Dev Error", "Dev Error: Texture atlas out of space.",
                                               platform::MessageIcon::Error, platform::MessageButtons::Ok);
    }
    VImage atlas;
    atlas.Create(mAtlasSide, mAtlasSide, 1, 8);
    atlas.LoadPalette();
    for (uint32_t i = 0; i < files.count; ++i)
    {
        // Still needed after a failed Pack: images that got a place are copied, the others are
        // not.
        if (places[i].placed && images[i].width > 0)
        {
            VImage::BlitRows(images[i].height, images[i], atlas, places[i].x, places[i].y, images[i].width);
        }
    }
    // Comes before the loop below, which reads each pixel's final colour out of the atlas.
    SetKeyPaletteColors(atlas);

    VTextureMgr* textures = VTextureMgr::GetExisting();
    if (textures == nullptr)
    {
        // The side and the places are already set here, so the swatch coordinates come out the
        // same without a texture manager.
        return;
    }
    static const HashedString name = Id("Texture_WorldTiles");
    textures->ReleaseTexture(name);
    VImage colors;
    colors.Create(mAtlasSide, mAtlasSide, 4, 32);
    for (int32_t y = 0; y < mAtlasSide; ++y)
    {
        for (int32_t x = 0; x < mAtlasSide; ++x)
        {
            const VImagePixel p = atlas.GetPixel(x, y);
            // Each pixel is made opaque. Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
            colors.SetPixel(x, y, 0xFF000000u | (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue);
        }
    }
    // A texture someone else still counts is refilled, so no one keeps the last map's tiles.
    if (VTexture* held = textures->FindTexture(name))
    {
        VTextureMgr::FillFromImage(*held, colors);
        return;
    }
    textures->GetTextureFromImage(colors, name);
}

bool HolmakWorld::GetCampaignStart(const VString& campaignFile, VString& mapName, int32_t& x, int32_t& y) const
{
    if (GetWorldComponent() == nullptr)
    {
        return false;
    }
    // A start map set through SetStartMapOverride goes before the campaign's own entry.
    mapName = !mStartMapOverride.IsEmpty()
                  ? mStartMapOverride
                  : ValueOf(Child(Child(CampaignElementOf(campaignFile), "Metadata"), "Entry"), "MapName");
    // StartRoomOf writes only the coordinates it finds, so both are zeroed first. An override map
    // that the campaign document does not list therefore starts in room (0, 0).
    x = 0;
    y = 0;
    StartRoomOf(campaignFile, mapName, x, y);
    return true;
}

// Does the same lookup for a map the caller names and does not consult the start map override. An
// unknown name still gives true, with room (0, 0).
bool HolmakWorld::GetMapStartRoom(const VString& campaignFile, const VString& mapName, int32_t& x,
                                  int32_t& y) const
{
    if (GetWorldComponent() == nullptr)
    {
        return false;
    }
    x = 0;
    y = 0;
    StartRoomOf(campaignFile, mapName, x, y);
    return true;
}
