// The subpalette table from its layout document, and what a cell samples.
#include "WorldTestSupport.h"

#include "game/world/SubpaletteAtlas.h"

#include <cmath>
#include <vector>

using namespace worldtest;

namespace
{
// Builds small subpalette layout documents and checks the table made from them and the coordinates
// a cell number samples. Layout turns Entry rows into nodes, BuildSubpaletteTable replaces the
// shared table and atlas reciprocals, and Table copies the result out for comparison. The getters
// and SubpaletteCoordOf read whatever the last build left, so a build must come before the checks
// on it.
struct Entry
{
    const char* name; // null: no "Name"
    const char* x;
    const char* y;
};

EZNode Layout(const char* width, const char* height, std::initializer_list<Entry> entries)
{
    EZNode root;
    EZNode list = Node("Subpalettes");
    // Null leaves the attribute out, while an empty string still sets it, so a missing size and an
    // unreadable one are separate inputs.
    if (width != nullptr)
    {
        list.SetText(Id("Width"), width);
    }
    if (height != nullptr)
    {
        list.SetText(Id("Height"), height);
    }
    for (const Entry& e : entries)
    {
        EZNode child = Node("Subpalette");
        if (e.name != nullptr)
        {
            child.SetText(Id("Name"), e.name);
        }
        if (e.x != nullptr)
        {
            child.SetText(Id("X"), e.x);
        }
        if (e.y != nullptr)
        {
            child.SetText(Id("Y"), e.y);
        }
        list.AddChild(child);
    }
    root.AddChild(list);
    return root;
}

std::vector<SubpaletteCoord> Table()
{
    std::vector<SubpaletteCoord> out;
    for (const SubpaletteCoord& c : GetSubpaletteCoordTable())
    {
        out.push_back(c);
    }
    return out;
}

TEST(SubpaletteAtlasTest, TheLayoutGivesOneEntryPerCompleteSubpaletteInOrder)
{
    // The nameless entry and the one without Y are skipped. A gives 8 / 64 = 0.125 and B gives 16
    // / 64 = 0.25.
    BuildSubpaletteTable(Layout("256", "64", {{"A", "0", "8"}, {nullptr, "4", "4"}, {"B", "0", "16"}, {"C", "2", nullptr}}));
    EXPECT_EQ(Table(), (std::vector<SubpaletteCoord>{{0.0f, 0.125f}, {0.0f, 0.25f}}));
    EXPECT_EQ(GetSubpaletteAtlasRcp()[0], 1.0f / 256.0f);
    EXPECT_EQ(GetSubpaletteAtlasRcp()[1], 1.0f / 64.0f);

    struct Case
    {
        int32_t n;
        SubpaletteCoord sample;
    };
    // Numbers wrap by the table length: 2 and 254 modulo 2 give entry 0. 255 and -1 are exempt and
    // yield zero coordinates; wrapped, 255 would give entry 1.
    const Case cases[] = {{0, {0.0f, 0.125f}}, {1, {0.0f, 0.25f}}, {2, {0.0f, 0.125f}},
                          {255, {0.0f, 0.0f}},  {-1, {0.0f, 0.0f}},  {254, {0.0f, 0.125f}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(SubpaletteCoordOf(c.n), c.sample) << c.n;
    }

    BuildSubpaletteTable(EZNode());
    EXPECT_TRUE(Table().empty()) << "a document without Subpalettes";
    EXPECT_EQ(SubpaletteCoordOf(3), (SubpaletteCoord{})) << "an empty table samples the plain palette";
}

TEST(SubpaletteAtlasTest, ASizeThatIsNoPositiveNumberKeepsTheReciprocalFinite)
{
    BuildSubpaletteTable(Layout("128", "32", {}));
    const char* bad[] = {"0", "", "wide", "-4", "1e999", "nan", "12px"};
    for (const char* width : bad)
    {
        // The expected values are still those of the 128 by 32 build above: 16 / 128 = 0.125 and 8
        // / 32 = 0.25.
        BuildSubpaletteTable(Layout(width, width, {{"A", "16", "8"}}));
        ASSERT_EQ(Table().size(), 1u) << width;
        EXPECT_EQ(Table()[0], (SubpaletteCoord{0.125f, 0.25f})) << width;
    }
    // A width of 0.5 doubles X, so 3e38 overflows a float and A is dropped, while B becomes 0.5 *
    // 2 = 1. Results above 1 are kept.
    BuildSubpaletteTable(Layout("0.5", "1", {{"A", "3e38", "0"}, {"B", "0.5", "2"}}));
    EXPECT_EQ(Table(), (std::vector<SubpaletteCoord>{{1.0f, 2.0f}})) << "a position too far to scale adds nothing";
    BuildSubpaletteTable(Layout(nullptr, nullptr, {{"A", "16", "eight"}}));
    EXPECT_TRUE(Table().empty()) << "a position that is no number adds nothing";
    for (int32_t n : {0, 1, 255})
    {
        const SubpaletteCoord c = SubpaletteCoordOf(n);
        EXPECT_TRUE(std::isfinite(c.U) && std::isfinite(c.V));
    }
}
} // namespace
