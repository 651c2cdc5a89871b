// The HUD's texts as its font receives them: hearts, counters with their
// colours, the secondary item, the target bar, and its suppression.
#include "game/player/PlayerTestSupport.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "foundation/VStreamMgr.h"
#include "game/application/GameFont.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/items/HUDComponent.h"
#include "game/items/ItemsRegistration.h"
#include "game/player/HolmakEntity.h"
#include "game/player/TitleComponent.h"
#include "renderer/VFont.h"
#include "renderer/VGlyph.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Draws the HUD into a font that records its text entries and compares their text, place and
// colour with what is expected. SetUp puts its own combat-target and location-items hooks in
// place, which answer from gTarget and gSecondary, and gives the player 6 of 6 health. A test
// changes health, datums or those two globals, calls Frame for a fresh list of entries, and then
// finds them by position with At or tallies them with Count. The hooks and the HUD font outlive a
// single test, so TearDown takes them out again. The last test draws nothing and measures the
// shipped font against the same positions.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The font's entries hold the expanded code of an icon, not its token, so expected texts must go
// through the same expansion. Pointer and length are passed together so that a zero byte in the
// code would not cut the text short.
std::string Icon(const char* name)
{
    const VString code = VString((std::string("<img>hud:") + name + "<img>").c_str()).ExpandImageTokens();
    return std::string(code.GetText(), static_cast<size_t>(code.GetLength()));
}

// A copy of one font entry, so a list stays usable after the next frame resets the font.
struct Shown
{
    std::string text;
    float x;
    float y;
    uint32_t colour;
};

// These stand outside the fixture because the hook lambdas capture nothing and so cannot reach its
// members. SetUp clears both, or one test's target and items would show in the next.
Handle gTarget;
std::vector<std::string> gSecondary;

class HUDComponentTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterGameItemsComponents();
        gTarget = Handle();
        gSecondary.clear();
        HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
        // The comma stores the target and then returns true. True says that the player has a
        // combat component, even if the handle is empty and there is no target.
        hooks.combatTarget = [](VEntity&, Handle& target) { return target = gTarget, true; };
        hooks.locationItems = [](VEntity&, HashedString location, VArray<VString>& out)
        {
            // Other locations also answer true but add nothing, which reads as a location with no
            // items.
            if (location == Id("Secondary"))
            {
                for (const std::string& item : gSecondary)
                {
                    out.Add(VString(item.c_str()));
                }
            }
            return true;
        };
        font = std::make_unique<VFont>();
        game->SetHudFont(font.get());
        player = SpawnEntity<HolmakEntity>(HashedString());
        health = player->GetOrAddComponent<VHealthComponent>();
        health->MaxHealth = 6.0f;
        health->Health = 6.0f;
        hud = player->GetOrAddComponent<HUDComponent>();
        VArray<VString> strings;
        hud->Load(EZNode::Null(), strings, false);
        game->SetPlayerEntity(player);
    }

    void TearDown() override
    {
        // The game lets go of the font first, and the font is destroyed last, after the base class
        // has torn down, so nothing can reach a dead font in between.
        game->SetHudFont(nullptr);
        HolmakComponentHooks::Reset();
        PlayerTest::TearDown();
        font.reset();
    }

    std::vector<Shown> Frame()
    {
        // Entries pile up in the font until it is reset; without this an earlier frame's hearts
        // would be counted again.
        font->ResetFrame();
        // Group 4 is the frame group, the one in which the HUD draws.
        hud->PostTick(1.0f / 60.0f, 4);
        std::vector<Shown> out;
        for (const VTextEntry& entry : font->GetEntries())
        {
            out.push_back({std::string(entry.text, static_cast<size_t>(entry.length)), entry.x, entry.y,
                           entry.topColour});
        }
        return out;
    }

    static int Count(const std::vector<Shown>& shown, const std::string& text)
    {
        int n = 0;
        for (const Shown& s : shown)
        {
            n += s.text == text ? 1 : 0;
        }
        return n;
    }

    // Comparing floats exactly works because the positions asked for are small multiples of 8,
    // which a float holds without rounding. The result points into the given list, so that list
    // must stay alive while it is used; null means nothing was drawn there.
    static const Shown* At(const std::vector<Shown>& shown, float x, float y)
    {
        for (const Shown& s : shown)
        {
            if (s.x == x && s.y == y)
            {
                return &s;
            }
        }
        return nullptr;
    }

    // The first call also creates the data component, so a test that never calls this has a player
    // without one.
    void Datums(const std::map<std::string, int32_t>& values)
    {
        VDataComponent* data = player->GetOrAddComponent<VDataComponent>();
        for (const auto& [name, value] : values)
        {
            data->AddDatum(Id(name.c_str()));
            data->SetDatum(Id(name.c_str()), VDatum(value));
        }
    }

    // The fixture owns the font and the game only points to it. The three raw pointers refer to
    // what SetUp spawned and are not freed here.
    std::unique_ptr<VFont> font;
    VEntity* player = nullptr;
    VHealthComponent* health = nullptr;
    HUDComponent* hud = nullptr;
};

TEST_F(HUDComponentTest, HeartsShowTwoPointsEachInAtMostTwoRows)
{
    // With 3 of 6 points there are three hearts: the first takes two points, the second takes one,
    // the third none. A health of 5.5 counts as 6 and gives three full hearts, not a half. A
    // maximum of 40 would need twenty hearts, but two rows of eight stop at 16.
    struct Case
    {
        float health;
        float max;
        int full;
        int half;
        int empty;
    } const cases[] = {
        {3.0f, 6.0f, 1, 1, 1}, {6.0f, 6.0f, 3, 0, 0},    {0.0f, 4.0f, 0, 0, 2}, {5.5f, 8.0f, 3, 0, 1},
        {5.0f, 8.0f, 2, 1, 1}, {40.0f, 40.0f, 16, 0, 0}, {7.0f, 7.0f, 3, 1, 0},
    };
    for (const Case& c : cases)
    {
        health->MaxHealth = c.max;
        health->Health = c.health;
        const std::vector<Shown> shown = Frame();
        EXPECT_EQ(Count(shown, Icon("heart_full")), c.full) << c.health << "/" << c.max;
        EXPECT_EQ(Count(shown, Icon("heart_half")), c.half) << c.health << "/" << c.max;
        EXPECT_EQ(Count(shown, Icon("heart_empty")), c.empty) << c.health << "/" << c.max;
    }
    // The ninth heart starts the second row, above the first.
    health->MaxHealth = 40.0f;
    health->Health = 40.0f;
    const std::vector<Shown> shown = Frame();
    // The first row lies at y 24 and the second at y 16, since a smaller y is higher up.
    ASSERT_NE(At(shown, 8.0f, 24.0f), nullptr);
    ASSERT_NE(At(shown, 8.0f, 16.0f), nullptr);
    EXPECT_EQ(At(shown, 8.0f, 16.0f)->text, Icon("heart_full"));
    // The eighth and last heart of the first row: 8 + 7 * 8 = 64.
    EXPECT_EQ(At(shown, 64.0f, 24.0f)->colour, HUDComponent::kLight);
}

TEST_F(HUDComponentTest, CountersTakeTheirDigitsFromTheCapAndTheirColourFromTheCount)
{
    // The cap of 999 has three digits, so 12 coins show as "012". The digits start at 96 and the
    // icon stands at 88; with a four-digit cap both begin 8 further left, so the last digit keeps
    // its place.
    Datums({{"Coins", 12},
            {"CoinsCap", 999},
            {"Keys", 99},
            {"KeysCap", 99},
            {"Ammo", 0},
            {"AmmoCap", 99},
            {"Bombs", 120},
            {"BombsCap", 50}});
    std::vector<Shown> shown = Frame();
    // A count of zero takes the empty colour, one at or above its cap the full colour, and one in
    // between the light colour. 12 coins of 999 are light, while 120 bombs with a cap of 50 are
    // cut to "50" and count as full.
    struct Case
    {
        float x;
        float y;
        std::string text;
        uint32_t colour;
    } const cases[] = {
        {88.0f, 16.0f, Icon("coin"), HUDComponent::kWhite},
        {96.0f, 16.0f, "012", HUDComponent::kLight},
        {128.0f, 16.0f, Icon("key"), HUDComponent::kWhite},
        {136.0f, 16.0f, "99", HUDComponent::kFull},  // at the cap
        {104.0f, 24.0f, "00", HUDComponent::kEmpty}, // ammo 0
        {136.0f, 24.0f, "50", HUDComponent::kFull},  // above the cap: the cap
    };
    for (const Case& c : cases)
    {
        const Shown* s = At(shown, c.x, c.y);
        ASSERT_NE(s, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(s->text, c.text) << c.x << "," << c.y;
        EXPECT_EQ(s->colour, c.colour) << c.x << "," << c.y;
    }
}

TEST_F(HUDComponentTest, MissingDataShowsTheDefaultCountsAndCaps)
{
    // No data component at all: four coin digits, every count empty.
    std::vector<Shown> shown = Frame();
    ASSERT_NE(At(shown, 80.0f, 16.0f), nullptr);
    EXPECT_EQ(At(shown, 80.0f, 16.0f)->text, Icon("coin"));
    // In this order: coins, keys, ammo and bombs.
    for (const auto& [x, y, text] : {std::tuple{88.0f, 16.0f, "0000"}, std::tuple{136.0f, 16.0f, "00"},
                                     std::tuple{104.0f, 24.0f, "00"}, std::tuple{136.0f, 24.0f, "00"}})
    {
        const Shown* s = At(shown, x, y);
        ASSERT_NE(s, nullptr) << x << "," << y;
        EXPECT_EQ(s->text, text);
        EXPECT_EQ(s->colour, HUDComponent::kEmpty);
    }
    // A data component without some datums: those keep the defaults.
    Datums({{"Coins", 5}, {"Keys", 3}});
    shown = Frame();
    ASSERT_NE(At(shown, 88.0f, 16.0f), nullptr);
    EXPECT_EQ(At(shown, 88.0f, 16.0f)->text, "0005"); // CoinsCap 9999
    EXPECT_EQ(At(shown, 88.0f, 16.0f)->colour, HUDComponent::kLight);
    EXPECT_EQ(At(shown, 136.0f, 16.0f)->text, "03");
    EXPECT_EQ(At(shown, 136.0f, 16.0f)->colour, HUDComponent::kLight); // KeysCap 99
}

TEST_F(HUDComponentTest, TheSecondaryItemShowsItsIconWhateverTheLengthOfItsName)
{
    // Only the first of the two items is shown, and its icon name is in lower case: Axe gives
    // "axe".
    gSecondary = {"Axe", "Knife"};
    std::vector<Shown> shown = Frame();
    ASSERT_NE(At(shown, 160.0f, 16.0f), nullptr);
    EXPECT_EQ(At(shown, 160.0f, 16.0f)->text, Icon("axe"));
    // A name longer than any fixed buffer is shown whole, not cut.
    const std::string longName(600, 'W');
    gSecondary = {longName};
    shown = Frame();
    ASSERT_NE(At(shown, 160.0f, 16.0f), nullptr);
    // The icon's name is lower-cased, so 600 capitals must come back as 600 small letters; a name
    // cut anywhere would not match.
    std::string lower(600, 'w');
    EXPECT_EQ(At(shown, 160.0f, 16.0f)->text, Icon(lower.c_str()));
    gSecondary.clear();
    EXPECT_EQ(At(Frame(), 160.0f, 16.0f), nullptr);
}

TEST_F(HUDComponentTest, ATitledTargetShowsItsNameAndHealthBar)
{
    VEntity* foe = SpawnEntity<HolmakEntity>(HashedString());
    VHealthComponent* foeHealth = foe->GetOrAddComponent<VHealthComponent>();
    TitleComponent* title = foe->GetOrAddComponent<TitleComponent>();
    title->Section = Id("Foes");
    title->Text = Id("BAT");
    gTarget = foe->GetHandle();
    // The bar is eight segments of 8 pixels, 64 in all. Health of 30 in 100 fills 19.2, taken as
    // 19: two whole segments, 3 pixels of the third, and five empty ones. The row with a maximum
    // of 0 guards the division.
    struct Case
    {
        float health;
        float max;
        std::vector<int> segments;
    } const cases[] = {
        {50.0f, 100.0f, {8, 8, 8, 8, 0, 0, 0, 0}},
        {30.0f, 100.0f, {8, 8, 3, 0, 0, 0, 0, 0}}, // fill 19
        {100.0f, 100.0f, {8, 8, 8, 8, 8, 8, 8, 8}},
        {1.0f, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0}}, // no maximum: an empty bar
    };
    for (const Case& c : cases)
    {
        foeHealth->MaxHealth = c.max;
        foeHealth->Health = c.health;
        const std::vector<Shown> shown = Frame();
        for (int i = 0; i < 8; ++i)
        {
            // The segments run from x 184 to 240, between the left end piece at 176 and the right
            // one at 248.
            const Shown* s = At(shown, 184.0f + 8.0f * static_cast<float>(i), 24.0f);
            ASSERT_NE(s, nullptr) << c.health << " " << i;
            EXPECT_EQ(s->text, Icon(("bar_" + std::to_string(c.segments[static_cast<size_t>(i)])).c_str()))
                << c.health << " segment " << i;
        }
        ASSERT_NE(At(shown, 176.0f, 24.0f), nullptr);
        EXPECT_EQ(At(shown, 176.0f, 24.0f)->text, Icon("bar_left"));
        EXPECT_EQ(At(shown, 248.0f, 24.0f)->text, Icon("bar_right"));
        ASSERT_NE(At(shown, 184.0f, 16.0f), nullptr);
        // The expected name is read from the title itself, so the test does not depend on which
        // text the key resolves to.
        EXPECT_EQ(At(shown, 184.0f, 16.0f)->text, title->GetTitleText().GetText());
    }
    // A dead foe, or one without a title, shows no bar.
    foeHealth->Health = 0.0f;
    EXPECT_EQ(At(Frame(), 176.0f, 24.0f), nullptr);
    VEntity* untitled = SpawnEntity<HolmakEntity>(HashedString());
    // It is given health so that it does not count as dead; the missing title alone must hide the
    // bar.
    untitled->GetOrAddComponent<VHealthComponent>()->Health = 10.0f;
    gTarget = untitled->GetHandle();
    EXPECT_EQ(At(Frame(), 176.0f, 24.0f), nullptr);
}

TEST_F(HUDComponentTest, SuppressionsAndTheFrameGroupDecideWhetherItDraws)
{
    EXPECT_FALSE(Frame().empty());
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    const HashedString action = Id("ActionSuppression");
    // The two hides in a row are there to show that they do not add up: one show brings the HUD
    // back.
    struct Case
    {
        bool show;
        bool drawn;
    } const cases[] = {{false, false}, {false, false}, {true, true}}; // "sethudvis" false, false, true
    for (const Case& c : cases)
    {
        // The hook takes "suppressed", the opposite of "show", hence the negation.
        ASSERT_TRUE(hooks.setHudSuppressed(*player, action, !c.show));
        EXPECT_EQ(!Frame().empty(), c.drawn) << c.show;
    }
    // Registered in the fixed step too, it draws only in the frame group.
    font->ResetFrame();
    hud->PostTick(1.0f / 60.0f, 2);
    EXPECT_EQ(font->GetEntries().count, 0u);
    // Without a combat component it draws nothing.
    hooks.combatTarget = [](VEntity&, Handle&) { return false; };
    EXPECT_TRUE(Frame().empty());
    VEntity* bare = SpawnEntity<HolmakEntity>(HashedString());
    // An entity that was given no HUD component makes the hook answer false.
    EXPECT_FALSE(hooks.setHudSuppressed(*bare, action, true));
}
} // namespace

// The shipped pixel font against the HUD's places: an inline icon stands one
// line high, so the line is the icon sheet's 8-pixel cell; every digit has
// one advance, as wide as a letter, so a counter keeps its place as it
// counts; and the widest count of each counter ends before what follows it
// on its row.
TEST_F(HUDComponentTest, TheShippedFontsDigitsFillTheHudsEightPixelCells)
{
    // The package has to be added before the font is made, because the font's glyphs are expected
    // to be there right after.
    VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
    GameFont shipped;
    ASSERT_GT(shipped.GetGlyphCount(), 0);
    EXPECT_EQ(shipped.GetLineHeight(), 8);
    const VGlyph* zero = shipped.FindGlyph('0');
    const VGlyph* letter = shipped.FindGlyph('E');
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(letter, nullptr);
    EXPECT_GE(zero->width, 5.0f);
    // The advance is the glyph's width plus the space on both sides, so a narrow "1" passes if its
    // bearings make up the difference.
    const float advance = zero->width + zero->leftBearing + zero->rightBearing;
    EXPECT_EQ(advance, letter->width + letter->leftBearing + letter->rightBearing);
    for (char digit = '1'; digit <= '9'; ++digit)
    {
        const VGlyph* glyph = shipped.FindGlyph(static_cast<uint16_t>(digit));
        ASSERT_NE(glyph, nullptr) << digit;
        EXPECT_EQ(glyph->width + glyph->leftBearing + glyph->rightBearing, advance) << digit;
    }
    struct Room
    {
        const char* count;
        float x;
        float next;
    };
    // Each row gives the widest count, where it starts, and where its neighbour starts. Four coin
    // digits are the tightest: 128 - 88 leaves 40 pixels, or 10 for each digit, while the two ammo
    // digits have 12 each.
    const Room rooms[] = {
        {"9999", 88.0f, 128.0f}, // four coin digits, then the key icon
        {"999", 96.0f, 128.0f},  // three
        {"99", 136.0f, 160.0f},  // keys, then the secondary item
        {"99", 104.0f, 128.0f},  // ammo, then the bomb icon
    };
    for (const Room& room : rooms)
    {
        float width = 0.0f;
        float height = 0.0f;
        shipped.MeasureText(room.count, -1, -1, width, height);
        // A count may end exactly where the next item starts, but not run into it.
        EXPECT_LE(room.x + width, room.next) << room.count << " at " << room.x;
        EXPECT_EQ(height, 8.0f);
    }
}
