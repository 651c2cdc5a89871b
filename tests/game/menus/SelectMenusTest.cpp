// The developer's campaign, map and character selects: pages and their
// wrap, row numbers, places and scales, the marked rows, the tuning list,
// and the road from a chosen map to the run it starts on.
#include "MenusTestSupport.h"

#include "foundation/VSaveMgr.h"
#include "game/menus/CampaignMenu.h"
#include "game/menus/CharSelMenu.h"
#include "game/menus/FrontEndSupport.h"
#include "game/menus/MapSelectMenu.h"
#include "game/menus/TuningCharacters.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "renderer/VFont.h"

#include "foundation/VDataTreeCache.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <cstdint>

using namespace menustest;

namespace
{
// Drives the developer select menus without a running front end. Each test writes small campaign
// or character documents into the test's folder first, because a menu takes its entries from them
// when it is built. It then sets the selected element, sends Accept, and reads the outcome from
// the menu's elements, the game, or the menu manager's queue. The menus share one element layout:
// Back, previous, next, page indicator and heading stand at 0 to 4, and the current page's rows
// follow from 5.
class SelectMenusTest : public MenusTest
{
protected:
    // Hands the command straight to the menu, past the menu manager, so a menu opened by it stays
    // in the queue, where QueuedPushes finds it.
    static void Send(VMenu& menu, MenuCommand code)
    {
        menu.HandleCommand(VMenuCommand(code), nullptr);
    }
    // Gives the current page's rows only, so its size is the page's row count and not the number
    // of entries in the whole list.
    static std::vector<std::string> Rows(const VMenu& menu)
    {
        std::vector<std::string> out;
        for (uint32_t i = PagedSelectMenu::kFirstRow; i < menu.elements.count; ++i)
        {
            out.push_back(Str(menu.elements[i]->GetText()));
        }
        return out;
    }
    static std::string Indicator(const VMenu& menu) { return Str(menu.elements[3]->GetText()); }
    // Writes C1.hdd up to the given count. Two campaigns are odd on purpose: number 2 has no entry
    // map, and number 7 has a second map of its own, which tells its map list from the others.
    void WriteCampaigns(int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            const std::string n = std::to_string(i);
            WriteCampaign("C" + n + ".hdd", ("Campaign " + n).c_str(), i == 2 ? "" : "Town",
                          {"Town", i == 7 ? "Seventh" : "Cave"});
        }
    }
    // Values go by position: name, definition, map definition. A nullptr or a short list leaves
    // the key out of the node altogether, which is not the same as writing an empty text.
    void WriteCharacters(std::initializer_list<std::vector<const char*>> list)
    {
        EZNode root;
        root.SetName(Id("Tuning"));
        EZNode& characters = root.GetOrAddChild(Id("Characters"));
        for (const auto& values : list)
        {
            EZNode node;
            node.SetName(Id("Character"));
            const char* keys[] = {"Name", "Definition", "MapDef"};
            for (size_t k = 0; k < values.size() && k < 3; ++k)
            {
                if (values[k] != nullptr)
                {
                    node.SetText(Id(keys[k]), values[k]);
                }
            }
            characters.AddChild(node);
        }
        WriteDocument(kTuningCharactersDocument, root);
    }
};

TEST_F(SelectMenusTest, SevenCampaignsMakeTwoPagesThatWrap)
{
    WriteCampaigns(7);
    CampaignMenu menu;
    ASSERT_EQ(menu.GetCampaigns().count, 7u);
    EXPECT_EQ(menu.PageCount(), 2);
    // A campaign without an entry map keeps its place and number and is only marked. The seventh
    // falls to the second page, as a page holds six.
    EXPECT_EQ(Rows(menu),
              (std::vector<std::string>{"1. Campaign 1", "2. Campaign 2 [MISSING MAP ENTRY DATA]", "3. Campaign 3",
                                        "4. Campaign 4", "5. Campaign 5", "6. Campaign 6"}));
    EXPECT_EQ(Indicator(menu), "1 / 2");
    EXPECT_TRUE(menu.elements[1]->IsSelectable()) << "paging buttons on two pages";
    EXPECT_FLOAT_EQ(menu.elements[1]->anchorY, 640.0f);
    struct Step
    {
        int32_t element; // 1 previous, 2 next
        int32_t page;
        const char* indicator;
        size_t rows;
    };
    // Next twice and previous twice, from page 0: the second and third steps cross an end of the
    // list, so both directions are seen to wrap. The last step lands on page 0 again, which the
    // code after the loop relies on.
    const Step steps[] = {{2, 1, "2 / 2", 1}, {2, 0, "1 / 2", 6}, {1, 1, "2 / 2", 1}, {1, 0, "1 / 2", 6}};
    for (const Step& s : steps)
    {
        menu.selected = s.element;
        Send(menu, MenuCommand::Accept);
        EXPECT_EQ(menu.GetPage(), s.page);
        EXPECT_EQ(Indicator(menu), s.indicator);
        EXPECT_EQ(Rows(menu).size(), s.rows);
        EXPECT_EQ(menu.selected, s.element) << "the selection stays on the paging button";
    }
    menu.selected = 2;
    Send(menu, MenuCommand::Accept);
    ASSERT_EQ(Rows(menu), std::vector<std::string>{"7. Campaign 7"});
    menu.selected = PagedSelectMenu::kFirstRow;
    // Entries count from zero over all pages: one full page of 6 plus row 0 gives 6, the seventh
    // campaign.
    EXPECT_EQ(menu.SelectedEntry(), 6);
    EXPECT_EQ(Str(menu.GetNames()[static_cast<uint32_t>(menu.SelectedEntry())]), "Campaign 7");

    // Set beforehand, so that finding it empty after Accept proves it was cleared.
    frontend::SetChosenMap(VString("Cave"));
    Send(menu, MenuCommand::Accept);
    EXPECT_EQ(Str(game->GetDefaultCampaign()), "C7.hdd");
    EXPECT_EQ(Str(frontend::ChosenMap()), "") << "choosing a campaign forgets a chosen map";
    const auto pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    auto* maps = dynamic_cast<MapSelectMenu*>(pushes[0]);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(Rows(*maps), (std::vector<std::string>{"1. Town", "2. Seventh"}));
}

TEST_F(SelectMenusTest, OnePageKeepsThePagingOffTheScreen)
{
    struct Case
    {
        int campaigns;
        bool paging;
    };
    // No campaigns, exactly one full page, and one entry more, the least that needs paging.
    for (const Case& c : {Case{0, false}, Case{6, false}, Case{7, true}})
    {
        SCOPED_TRACE(c.campaigns);
        WriteCampaigns(c.campaigns);
        CampaignMenu menu;
        ASSERT_GE(menu.elements.count, 5u);
        EXPECT_EQ(Str(menu.elements[0]->GetText()), "Back");
        EXPECT_EQ(Str(menu.elements[4]->GetText()), "Select a campaign");
        for (uint32_t i : {1u, 2u, 3u})
        {
            // Unused paging elements still exist, moved 10000 down, so the rows keep their indices
            // whether or not there is paging.
            EXPECT_FLOAT_EQ(menu.elements[i]->anchorY, c.paging ? 640.0f : 10640.0f) << i;
        }
        EXPECT_EQ(menu.elements[1]->IsSelectable(), c.paging);
        EXPECT_EQ(menu.elements[2]->IsSelectable(), c.paging);
        // Five fixed elements plus at most six rows: 5, 11 and again 11 for the three cases.
        EXPECT_EQ(menu.elements.count, static_cast<uint32_t>(5 + std::min(c.campaigns, 6)));
        Send(menu, MenuCommand::Opened);
        EXPECT_EQ(menu.selected, c.campaigns > 0 ? 5 : 0) << "the first row, or Back without one";
        // Each case starts from an empty folder. The cache is dropped too, or the next menu could
        // be built from trees read in this case.
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directory(folder.Path());
        HideShippedCampaign();
        VDataTreeCache::DestroyInstance();
    }
}

TEST_F(SelectMenusTest, RowsStandAtTheirPlacesAndWideRowsAreNarrowed)
{
    struct Case
    {
        float width;
        float scale;
    };
    // Up to a width of 928 the scale stays 0.8; beyond it, it shrinks by 928 / width. So 1160
    // gives 0.8 * 0.8 = 0.64 and 1856 gives 0.5 * 0.8 = 0.4.
    for (const Case& c : {Case{1160.0f, 0.64f}, Case{928.0f, 0.8f}, Case{100.0f, 0.8f}, Case{1856.0f, 0.4f}})
    {
        EXPECT_NEAR(PagedSelectMenu::RowScale(c.width), c.scale, 0.00001f) << c.width;
    }
    const std::string longName(60, 'W');
    WriteCampaign("A.hdd", "Short", "Town", {"Town"});
    WriteCampaign("B.hdd", longName.c_str(), "Town", {"Town"});
    CampaignMenu menu;
    ASSERT_EQ(menu.elements.count, 7u);
    const float h = static_cast<float>(font->GetLineHeight());
    ASSERT_GT(h, 0.0f);
    const std::string wide = "2. " + longName;
    float width = 0.0f;
    float height = 0.0f;
    // Measured with its number in front and at scale 0.8, since the limit applies to the row as it
    // is shown.
    font->MeasureText(wide.c_str(), static_cast<int32_t>(wide.size()), INT32_MAX, width, height, 0.8f, 0.8f);
    ASSERT_GT(width, 928.0f) << "the long row must be too wide";
    const VMenuElement* first = menu.elements[5];
    const VMenuElement* second = menu.elements[6];
    // The 56 / h factor evens out the font's line height: a 56-high font gives 0.8, a 28-high one
    // 1.6.
    EXPECT_FLOAT_EQ(first->scale, 0.8f * 56.0f / h);
    EXPECT_NEAR(second->scale, 928.0f / width * 0.8f * 56.0f / h, 0.0001f);
    EXPECT_FLOAT_EQ(first->anchorY, 128.0f);
    // The step between rows comes from the unscaled line height, so narrowing the second row does
    // not move it.
    EXPECT_NEAR(second->anchorY - first->anchorY, 0.68f * h, 0.001f);
    EXPECT_FLOAT_EQ(first->anchorX, 48.0f);
    EXPECT_EQ(first->anchorMode, 4);

    // Two characters of the same name but different definitions: both must be listed.
    WriteCharacters({{"HolmakMenus.CharSelMenu.Zudod", "A.vdd"}, {"HolmakMenus.CharSelMenu.Zudod", "B.vdd"}});
    VArray<CharacterEntry> list;
    LoadTuningCharacters(list);
    CharSelMenu characters(list);
    ASSERT_EQ(characters.elements.count, 7u);
    EXPECT_NEAR(characters.elements[6]->anchorY - characters.elements[5]->anchorY, 0.8f * h, 0.001f);
    EXPECT_EQ(Rows(characters), (std::vector<std::string>{"1. Zudod", "2. Zudod"}));
}

TEST_F(SelectMenusTest, TheTuningListTakesOnlyCharactersWithANameAndADefinition)
{
    // The second lacks a definition and the third a name, so five of the seven remain, in their
    // written order. A missing map definition does not drop a character.
    WriteCharacters({{"A.B.One", "One.vdd", "OneMap.vdd"},
                     {"A.B.Two", nullptr, "TwoMap.vdd"},
                     {nullptr, "Three.vdd"},
                     {"A.B.Four", "Four.vdd"},
                     {"A.B.Five", "Five.vdd", "FiveMap.vdd"},
                     {"A.B.Six", "Six.vdd"},
                     {"A.B.Seven", "Seven.vdd"}});
    VArray<CharacterEntry> list;
    // Loading must replace what the list held; were it to append, the count would be 6.
    list.Add(CharacterEntry{VString("stale"), VString("stale"), VString()});
    LoadTuningCharacters(list);
    ASSERT_EQ(list.count, 5u);
    EXPECT_EQ(Str(list[0].Definition), "One.vdd");
    EXPECT_EQ(Str(list[0].MapDef), "OneMap.vdd");
    EXPECT_EQ(Str(list[1].Definition), "Four.vdd");
    EXPECT_EQ(Str(list[1].MapDef), "") << "no MapDef: empty";
    CharSelMenu menu(list);
    // Character pages hold four rows, not six, so five characters split into 4 and 1.
    EXPECT_EQ(menu.PageCount(), 2);
    EXPECT_EQ(Indicator(menu), "1 / 2");
    EXPECT_EQ(Rows(menu).size(), 4u);
    menu.selected = 2;
    Send(menu, MenuCommand::Accept);
    EXPECT_EQ(Indicator(menu), "2 / 2");
    EXPECT_EQ(Rows(menu).size(), 1u);

    // Without the test's document the game's own list is read.
    VDataTreeCache::DestroyInstance();
    // The file goes as well as the cached tree, so the load can find neither copy of the five
    // characters.
    std::filesystem::remove(folder.Path(kTuningCharactersDocument));
    LoadTuningCharacters(list);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(Str(list[0].Definition), "HK_Zudod.vdd");
    EXPECT_EQ(Str(list[0].MapDef), "HK_Zuvivudo.vdd");
}

TEST_F(SelectMenusTest, AChosenMapLastsUntilTheRunItWasChosenForStarts)
{
    // The entry map is Town and the test picks Cave, so a run starting on Cave can only come from
    // the choice.
    WriteCampaign("C1.hdd", "First", "Town", {"Town", "Cave"});
    WriteCampaign("C2.hdd", "Second", "Town", {"Town"});
    WriteCharacters({{"HolmakMenus.CharSelMenu.Zudod", "Hero.vdd", "HeroMap.vdd"}});
    CampaignMenu campaigns;
    campaigns.selected = PagedSelectMenu::kFirstRow;
    Send(campaigns, MenuCommand::Accept);
    auto pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    auto* maps = dynamic_cast<MapSelectMenu*>(pushes[0]);
    ASSERT_NE(maps, nullptr);
    maps->selected = PagedSelectMenu::kFirstRow + 1;
    Send(*maps, MenuCommand::Accept);
    EXPECT_EQ(Str(frontend::ChosenMap()), "Cave");
    pushes = QueuedPushes();
    // The queue is not drained in between: the map select is still at 0 and the character select
    // follows at 1.
    ASSERT_EQ(pushes.size(), 2u);
    auto* characters = dynamic_cast<CharSelMenu*>(pushes[1]);
    ASSERT_NE(characters, nullptr);
    ASSERT_EQ(characters->GetCharacters().count, 1u);

    // Forgets resets noted earlier, so that only the one caused by accepting the character is
    // compared.
    game->mapsAtRunReset.clear();
    characters->selected = PagedSelectMenu::kFirstRow;
    Send(*characters, MenuCommand::Accept);
    EXPECT_EQ(game->mapsAtRunReset, std::vector<std::string>{"Cave"}) << "the run reset keeps the chosen map";
    EXPECT_EQ(Str(game->GetPlayerDefinition()), "Hero.vdd");
    EXPECT_EQ(Str(game->GetMapPlayerDefinition()), "HeroMap.vdd");
    const WorldComponent* world = HolmakWorld::Get()->GetWorldComponent();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->NextLoc.Campaign, Id("C1.hdd"));
    EXPECT_EQ(world->NextLoc.Map, Id("Cave")) << "the run starts on the chosen map";
    EXPECT_EQ(world->NextLoc.RoomX, 1);
    // This count is not cleared on the way, so it also shows that accepting the campaign and the
    // map reset no world.
    EXPECT_EQ(game->worldResets, 1);
    // The close must be the last operation, behind the two pushes still queued, so that it takes
    // those menus down as well.
    EXPECT_EQ(VMenuMgr::GetInstance()->opQueue[VMenuMgr::GetInstance()->opQueue.count - 1].kind,
              VMenuMgr::MenuOp::kCloseAll);
}
} // namespace
