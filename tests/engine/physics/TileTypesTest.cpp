// Tile types, the tile table and surface overrides.
#include "physics/TileTypes.h"
#include "CollisionTestSupport.h"
#include "TestTileWorld.h"
#include "physics/VSurfaceOverrideComponent.h"

using namespace collisiontest;

namespace
{
bool gDropping = false;
bool gPlayer = false;
bool gHintEdge = false;
bool gHintWall = false;

class TileTypesTest : public CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        gDropping = gPlayer = gHintEdge = gHintWall = false;
        CollisionEntityHooks& hooks = GetCollisionEntityHooks();
        hooks.IsDroppingThrough = [](VEntity*) { return gDropping; };
        hooks.IsPlayer = [](VEntity*) { return gPlayer; };
        hooks.HintEdgeBlocks = [](VEntity*) { return gHintEdge; };
        hooks.HintWallBlocks = [](VEntity*) { return gHintWall; };
        InitTileTypes();
    }
};

TEST_F(TileTypesTest, CodesGiveTheirTypes)
{
    struct Case
    {
        int32_t code;
        const char* name;
    };
    const Case cases[] = {{0, "PM_HTT_None"},       {1, "PM_HTT_Solid"},       {5, "PM_HTT_Ice"},
                          {14, "PM_HTT_Crumbling"}, {128, "PM_HTT_Reserved"},  {129, "PM_HTT_Water_Exit"},
                          {131, "PM_HTT_HintWall"}, {132, "PM_HTT_VoidSolid"}, {255, "PM_HTT_Custom"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(TileTypeOfCode(c.code), HashedString::FromText(c.name)) << c.code;
    }
    for (int32_t code : {15, 200, 127, 133, 256, -1})
    {
        EXPECT_TRUE(TileTypeOfCode(code).IsNone()) << code;
    }
}

TEST_F(TileTypesTest, TableAnswersPerMover)
{
    VEntity entity;
    using D = TileDecision;
    struct Case
    {
        const char* what;
        HashedString* type;
        D decision;
        bool dropping;
        bool player;
        bool edge;
        bool wall;
        bool want;
    };
    const Case cases[] = {
        {"solid blocks", &PM_HTT_Solid, D::BlocksContact, false, false, false, false, true},
        {"none reports nothing", &PM_HTT_None, D::ReportsContact, false, false, false, false, false},
        {"water is recorded", &PM_HTT_Water, D::ReportsContact, false, false, false, false, true},
        {"water passes", &PM_HTT_Water, D::Blocks, false, false, false, false, false},
        {"water may be hit again", &PM_HTT_Water, D::CanRehit, false, false, false, false, true},
        {"vkill may not", &PM_HTT_VKill, D::CanRehit, false, false, false, false, false},
        {"ledge holds", &PM_HTT_Ledge, D::BlocksContact, false, false, false, false, true},
        {"ledge lets a dropper through", &PM_HTT_Ledge, D::BlocksContact, true, false, false, false, false},
        {"ladder likewise", &PM_HTT_Ladder, D::Blocks, true, false, false, false, false},
        {"deadly is solid to others", &PM_HTT_Deadly, D::Blocks, false, false, false, false, true},
        {"deadly is not solid to the player", &PM_HTT_Deadly, D::Blocks, false, true, false, false, false},
        {"deadly stops the player's contact", &PM_HTT_Deadly, D::BlocksContact, false, true, false, false,
         true},
        {"hint edge follows its rule", &PM_HTT_HintEdge, D::BlocksContact, false, false, true, false, true},
        {"hint edge off", &PM_HTT_HintEdge, D::BlocksContact, false, false, false, true, false},
        {"hint wall follows its rule", &PM_HTT_HintWall, D::Blocks, false, false, false, true, true},
        {"custom is nothing", &PM_HTT_Custom, D::BlocksContact, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        gDropping = c.dropping;
        gPlayer = c.player;
        gHintEdge = c.edge;
        gHintWall = c.wall;
        EXPECT_EQ(TileTypeAnswer(*c.type, c.decision, &entity), c.want) << c.what;
    }
    EXPECT_FALSE(TileTypeAnswer(PM_HTT_Deadly, D::Blocks, nullptr)) << "no entity is not 'not the player'";
    EXPECT_FALSE(TileTypeAnswer(HashedString::None(), D::BlocksContact, &entity));
}

EZNode OverrideDefinition(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    EZNode node;
    for (const auto& [in, out] : entries)
    {
        EZNode entry;
        entry.SetName(HashedString::FromText("Override"));
        if (in != nullptr)
        {
            entry.SetText(HashedString::FromText("In"), in);
        }
        if (out != nullptr)
        {
            entry.SetText(HashedString::FromText("Out"), out);
        }
        node.AddChild(entry);
    }
    return node;
}

TEST_F(TileTypesTest, OverrideTableIsOneStep)
{
    VSurfaceOverrideComponent component;
    VArray<VString> strings;
    component.Load(OverrideDefinition({{"PM_HTT_Water", "PM_HTT_Ice"},
                                       {"PM_HTT_Ice", "PM_HTT_Solid"},
                                       {"PM_HTT_Toxic", nullptr},
                                       {"PM_HTT_Hard", "PM_HTT_Soft"},
                                       {"PM_HTT_Hard", "PM_HTT_Hard"}}),
                   strings, false);
    struct Case
    {
        HashedString in;
        HashedString want;
    };
    const Case cases[] = {{PM_HTT_Water, PM_HTT_Ice},
                          {PM_HTT_Ice, PM_HTT_Solid},
                          {PM_HTT_Toxic, PM_HTT_Toxic},
                          {PM_HTT_Hard, PM_HTT_Hard},
                          {HashedString::None(), HashedString::None()}};
    for (const Case& c : cases)
    {
        HashedString s = c.in;
        VSurfaceOverrideComponent::MapSurface(&component, s);
        EXPECT_EQ(s, c.want) << (c.in.GetText() != nullptr ? c.in.GetText() : "?");
    }
}

TEST_F(TileTypesTest, WaterBecomesGroundOnlyForTheEntityWithTheOverride)
{
    TestTileWorld tiles;
    TestOwner tileOwner;
    tiles.SetOwner(&tileOwner);
    for (int x = -3; x <= 3; ++x)
    {
        tiles.cells[{x, -1}] = 4; // water
        tiles.cells[{x, -2}] = 1; // solid below
    }
    gWorldUp = VVec3(0, 1, 0); // the tile rows stack along y here
    for (bool withOverride : {false, true})
    {
        VEntity entity;
        TestSpatial* spatial = entity.GetOrAddComponent<TestSpatial>();
        if (withOverride)
        {
            VArray<VString> strings;
            entity.GetOrAddComponent<VSurfaceOverrideComponent>()->Load(
                OverrideDefinition({{"PM_HTT_Water", "PM_HTT_Solid"}}), strings, false);
        }
        auto mover = MakeBox(&spatial->owner, VVec3(0.5f, 0.5f, 0.5f), false);
        VArray<VCollisionResult> out;
        Trace(VVec3(0.5f, 3, 0), VVec3(0.5f, -5, 0), mover.get(), out);
        ASSERT_GE(out.count, 2u);
        EXPECT_EQ(out[0].Shape.Surface, withOverride ? PM_HTT_Solid : PM_HTT_Water);
        // Standing on the water's top, or on the solid row below it.
        EXPECT_NEAR(out[out.count - 1].Position.y, withOverride ? 0.515f : -0.485f, 1e-3f) << withOverride;
    }
}
} // namespace
