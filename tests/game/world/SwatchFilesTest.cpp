// The swatch readers by content path, and the variant a custom cell uses.
#include "WorldFilesFixture.h"

#include "game/world/SwatchFiles.h"
#include "worldfiles/SwatchFile.h"

#include "foundation/XmlNode.h"

#include <gtest/gtest.h>

namespace
{

using worldtest::WorldFilesFixture;

// Checks that swatch parts survive a trip through their files and that a custom entry resolves to
// the right variant. The first test writes a swatch with SwatchFile, stores the bytes by content
// path through the fixture and reads them back with the three readers, then repeats the reads on
// damaged and absent files. The second builds entries from property text and resolves them once
// for drawing and once for collision.
class SwatchFilesTest : public WorldFilesFixture
{
};

TEST_F(SwatchFilesTest, EachReaderFillsItsPartAndAMissingOrCutFileLeavesItEmpty)
{
    SwatchInfo source;
    // Two rows by two columns match the four collision values below.
    source.CollisionRows = 2;
    source.CollisionColumns = 2;
    source.Collision = {0, 1, 2, 14};
    SwatchCustomEntry entry;
    entry.Name = "Ladder";
    source.Customs.Add(entry);
    SwatchAnimation animation;
    animation.Name = "Lava";
    animation.Frames.Add({1, 1});
    animation.Period = 1.0f;
    source.Animations.Add(animation);
    std::string collision;
    std::string customs;
    std::string animations;
    std::string error;
    ASSERT_TRUE(SwatchFile::WriteCollision(source, collision, error));
    ASSERT_TRUE(SwatchFile::WriteCustoms(source, customs, error));
    ASSERT_TRUE(SwatchFile::WriteAnimations(source, animations, error));
    Put("Cave.col", collision);
    Put("Cave.cus", customs);
    Put("Cave.ani", animations);
    // One byte short is the smallest cut, so a reader that accepts a nearly complete file is
    // caught here.
    Put("Cut.col", collision.substr(0, collision.size() - 1));
    Put("Cut.cus", customs.substr(0, customs.size() - 1));
    Put("Cut.ani", animations.substr(0, animations.size() - 1));

    // The three readers share one SwatchInfo, so a reader that wiped another's part would fail the
    // checks below.
    SwatchInfo swatch;
    ReadSwatchCollisionFile("Cave.col", swatch);
    ReadSwatchCustomFile("Cave.cus", swatch);
    ReadSwatchAnimationFile("Cave.ani", swatch);
    EXPECT_EQ(swatch.Collision, source.Collision);
    ASSERT_EQ(swatch.Customs.count, 1u);
    EXPECT_EQ(swatch.Customs[0].Name, "Ladder");
    ASSERT_EQ(swatch.Animations.count, 1u);
    EXPECT_EQ(swatch.Animations[0].Period, 1.0f);

    for (const char* stem : {"Cut", "Missing"})
    {
        SCOPED_TRACE(stem);
        // Starting from a filled copy shows that a failed read clears the old part; an empty
        // swatch would pass even if the readers did nothing.
        SwatchInfo filled = swatch;
        const std::string s = stem;
        ReadSwatchCollisionFile((s + ".col").c_str(), filled);
        ReadSwatchCustomFile((s + ".cus").c_str(), filled);
        ReadSwatchAnimationFile((s + ".ani").c_str(), filled);
        EXPECT_TRUE(filled.Collision.empty());
        EXPECT_EQ(filled.CollisionRows, 0);
        EXPECT_EQ(filled.Customs.count, 0u);
        EXPECT_EQ(filled.Animations.count, 0u);
        const std::string log = TakeLog();
        EXPECT_NE(log.find(s + ".col"), std::string::npos) << log;
        EXPECT_NE(log.find(s + ".ani"), std::string::npos) << log;
    }
}

// Builds an entry whose Properties text and parsed Data come from the same XML. Variant i sits at
// column 10 + i and row 20 + i, so a resolved tile reveals which index was chosen.
SwatchCustomEntry Entry(const char* xml, int32_t variants)
{
    SwatchCustomEntry entry;
    entry.Properties = xml;
    VArray<XmlNode*> elements;
    XmlNode::ParseText(elements, xml, -1, nullptr);
    EZNode::FromXml(entry.Data, elements);
    for (int32_t i = 0; i < variants; ++i)
    {
        SwatchCustomVariant variant;
        variant.Column = 10 + i;
        variant.Row = 20 + i;
        entry.Variants.Add(variant);
    }
    return entry;
}

TEST(ResolveCustomTileTest, TheVariantFollowsReplaceAndTheMarkers)
{
    struct Case
    {
        const char* xml;
        int32_t variants;
        int32_t drawn;    // variant index, -1: no tile
        int32_t collides;
    };
    // With no Replace or marker, variant 0 serves both purposes. A plain Replace selects 1 for
    // both, and its Visual and Collision attributes override that separately: Visual 2 alone draws
    // column 12 but collides with column 11. A marker such as VKill forces 1 for both, even beside
    // a Replace with other numbers. With a single variant, index 1 does not exist, so VKill gives
    // no tile.
    const Case cases[] = {
        {"", 3, 0, 0},
        {"<Other/>", 3, 0, 0},
        {"<Replace/>", 3, 1, 1},
        {"<Replace Visual=\"2\"/>", 3, 2, 1},
        {"<Replace Visual=\"2\" Collision=\"0\"/>", 3, 2, 0},
        {"<Replace Visual=\"2\" Collision=\"0\"/><VKill/>", 3, 1, 1},
        {"<NoClimb/>", 3, 1, 1},
        {"<NoEffects/>", 3, 1, 1},
        {"<HKill/><Replace Collision=\"2\"/>", 3, 1, 1},
        // A variant the entry does not have is not read.
        {"<Replace Visual=\"7\"/>", 3, -1, 1},
        {"<Replace Visual=\"-1\"/>", 3, -1, 1},
        {"", 0, -1, -1},
        {"<VKill/>", 1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const SwatchCustomEntry entry = Entry(c.xml, c.variants);
        const CustomTile drawn = ResolveCustomTile(entry, kCustomTileDrawing);
        const CustomTile collides = ResolveCustomTile(entry, kCustomTileCollision);
        // A missing variant must come back as column and row -1.
        EXPECT_EQ(drawn.Column, c.drawn < 0 ? -1 : 10 + c.drawn);
        EXPECT_EQ(drawn.Row, c.drawn < 0 ? -1 : 20 + c.drawn);
        EXPECT_EQ(collides.Column, c.collides < 0 ? -1 : 10 + c.collides);
    }
}

} // namespace
