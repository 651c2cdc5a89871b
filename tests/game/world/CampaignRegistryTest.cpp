// The campaign registry and map lists, and which campaign names from outside
// may be opened.
#include "WorldTestSupport.h"

#include "game/world/CampaignRegistry.h"

#include <map>

using namespace worldtest;

namespace
{
// Writes a small set of campaign documents, some valid, some foreign or damaged, and checks what
// is made of them: the registry with its start-map flags, one campaign's map list, and the two
// checks on a name. WriteCampaigns supplies the documents, so a fixture test calls it before any
// lookup. The plain-name test uses no fixture and no files, because that check depends on the text
// alone.
class CampaignRegistryTest : public WorldTest
{
protected:
    // Each document carries a trait the tests tell apart. In the first, Overworld has both MapX
    // and MapY, Cave only MapX, Tower no metadata, and one map has no name. Shared.hdd has a
    // Kernel at its root instead of a Campaign, and Lookalike.vdd repeats the first document under
    // another extension.
    void WriteCampaigns()
    {
        EZNode withStart;
        EZNode& campaign = Add(withStart, Node("Campaign", {{"ID", "HM"}}));
        Add(Add(campaign, Node("Metadata")), Node("Entry", {{"MapName", "Overworld"}}));
        EZNode& maps = Add(campaign, Node("Maps"));
        EZNode& full = Add(maps, Node("Map", {{"Name", "Overworld"}}));
        Add(Add(full, Node("Metadata")), Node("Entry", {{"MapX", "1"}, {"MapY", "2"}}));
        Add(maps, Node("Map", {{"Src", "nameless.map"}}));
        EZNode& half = Add(maps, Node("Map", {{"Name", "Cave"}}));
        Add(Add(half, Node("Metadata")), Node("Entry", {{"MapX", "4"}}));
        Add(maps, Node("Map", {{"Name", "Tower"}}));
        Add(campaign, Node("Kernel", {{"Cooked", "Shared.hdd"}}));
        WriteDocument("HM_Holmak Mirrow.hdd", withStart);

        EZNode noStart;
        Add(noStart, Node("Campaign", {{"ID", "Side"}}));
        WriteDocument("Side.hdd", noStart);

        EZNode kernel;
        EZNode& k = Add(kernel, Node("Kernel", {{"ID", "Shared"}}));
        Add(Add(k, Node("Maps")), Node("Map", {{"Name", "KernelMap"}}));
        WriteDocument("Shared.hdd", kernel);

        WriteFile("Broken.hdd", "not a data tree");
        WriteDocument("Lookalike.vdd", withStart);
    }
};

// Makes the comparison independent of the order in which files are found. Equal names would
// collapse into one entry here, so the caller checks the count first.
std::map<std::string, bool> AsMap(const VArray<NamedFlag>& records)
{
    std::map<std::string, bool> out;
    for (const NamedFlag& record : records)
    {
        out[Str(record.Name)] = record.Flag;
    }
    return out;
}

TEST_F(CampaignRegistryTest, OnlyCampaignDocumentsAreListedWithWhetherTheyNameAStartMap)
{
    WriteCampaigns();
    VArray<NamedFlag> registry;
    // An entry already in the list has to survive: loading appends to it, giving 1 + 2 = 3.
    registry.Add(NamedFlag{VString("kept.hdd"), true});
    LoadCampaignRegistry(registry);
    ASSERT_EQ(registry.count, 3u);
    EXPECT_EQ(Str(registry[0].Name), "kept.hdd");
    const std::map<std::string, bool> expected = {{"kept.hdd", true}, {"HM_Holmak Mirrow.hdd", true}, {"Side.hdd", false}};
    EXPECT_EQ(AsMap(registry), expected);
}

TEST_F(CampaignRegistryTest, TheMapListHoldsTheCampaignsOwnNamedMapsInOrder)
{
    WriteCampaigns();
    VArray<NamedFlag> maps;
    // Four maps are written but three come back, because the nameless one is skipped. KernelMap
    // stays out although the campaign refers to Shared.hdd.
    ReadCampaignMapList(VString("HM_Holmak Mirrow.hdd"), maps);
    ASSERT_EQ(maps.count, 3u);
    EXPECT_EQ(Str(maps[0].Name), "Overworld");
    EXPECT_TRUE(maps[0].Flag);
    EXPECT_EQ(Str(maps[1].Name), "Cave");
    EXPECT_FALSE(maps[1].Flag);
    EXPECT_EQ(Str(maps[2].Name), "Tower");
    EXPECT_FALSE(maps[2].Flag);

    for (const char* none : {"Missing.hdd", "Side.hdd", "Shared.hdd", "Broken.hdd", ""})
    {
        VArray<NamedFlag> empty;
        ReadCampaignMapList(VString(none), empty);
        EXPECT_EQ(empty.count, 0u) << none;
    }
}

TEST(CampaignNameTest, OnlyPlainFileNamesPass)
{
    // A separator alone is no reason to refuse a name, but a ".." that forms a whole path part is,
    // with either kind of slash. So "..hdd" passes and "campaigns/.." does not.
    const std::pair<const char*, bool> cases[] = {
        {"HM_Holmak Mirrow.hdd", true},
        {"campaigns/Side.hdd", true},
        {"..hdd", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\\\server\\share.hdd", false},
        {"C:\\Games\\HM.hdd", false},
        {"c:HM.hdd", false},
        {"../HM.hdd", false},
        {"campaigns/../../HM.hdd", false},
        {"campaigns\\..\\HM.hdd", false},
        {"campaigns/..", false},
        {"bad\nname.hdd", false},
    };
    for (const auto& [name, plain] : cases)
    {
        EXPECT_EQ(IsPlainCampaignName(VString(name)), plain) << name;
    }
}

TEST_F(CampaignRegistryTest, ACampaignNamePassesOnlyWhenTheRegistryListsIt)
{
    WriteCampaigns();
    // Letter case is ignored in the match, and a start map is not required, so Side.hdd counts as
    // registered.
    const std::pair<const char*, bool> cases[] = {
        {"HM_Holmak Mirrow.hdd", true}, {"hm_holmak mirrow.HDD", true}, {"Side.hdd", true},
        {"Shared.hdd", false},          {"Broken.hdd", false},          {"Lookalike.vdd", false},
        {"Missing.hdd", false},         {"../Side.hdd", false},
    };
    for (const auto& [name, listed] : cases)
    {
        EXPECT_EQ(IsRegisteredCampaign(VString(name)), listed) << name;
    }
}
} // namespace
