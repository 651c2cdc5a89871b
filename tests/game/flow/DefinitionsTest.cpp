// The test definitions as levels write them: game component names through
// the game's factory, and every script word used by at least one of them.
#include "FlowTestSupport.h"

#include "game/flow/GameCommandWords.h"
#include "game/flow/GameConditionWords.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace flowtest;

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        // tolower is undefined for negative values other than EOF, so a char above 127 has to go
        // through unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The first word of every Text="..." of every definition source.
std::set<std::string> WordsUsed()
{
    std::set<std::string> used;
    // The group stops at the first character that is neither a letter nor an underscore, so Text="
    // Note on" yields "Note" and the argument is dropped. A text that starts with a digit or a
    // sign gives no match at all.
    const std::regex text("Text=\"\\s*([A-Za-z_]+)");
    for (const auto& entry : std::filesystem::directory_iterator(VOST_FLOW_DATA_DIR))
    {
        std::ifstream in(entry.path());
        std::stringstream bytes;
        // The whole file is read into one string, so a match does not depend on where the lines
        // break.
        bytes << in.rdbuf();
        const std::string source = bytes.str();
        // The regex iterator keeps iterators into source, so the string has to be a named local
        // that outlives the loop. The default-constructed end marks the end of the matches.
        for (std::sregex_iterator it(source.begin(), source.end(), text), end; it != end; ++it)
        {
            // Words are stored in lower case, so a lookup has to use lower case too. The set folds
            // repeated uses into one entry.
            used.insert(Lower((*it)[1].str()));
        }
    }
    return used;
}
} // namespace

TEST_F(FlowTest, EveryCommandAndConditionWordIsUsedByADefinition)
{
    const std::set<std::string> used = WordsUsed();
    VArray<HashedString> words;
    GameCommandWords::GetWords(words);
    // An assertion rather than an expectation: with an empty or short array the loop below would
    // pass without having checked every word.
    ASSERT_EQ(words.count, static_cast<uint32_t>(GameCommandWords::kWordCount));
    for (const HashedString& word : words)
    {
        // A set's count is 0 or 1. The comparison ignores case through Lower, while the failure
        // message prints the word as the table spells it.
        EXPECT_TRUE(used.count(Lower(word.GetText())) == 1) << word.GetText();
    }
    // These words are looked up as written, without Lower, so a new entry has to be in lower case
    // to be found.
    for (const char* word : {"whatever", "secret", "onscreen", "offscreen", "isequippable", "issalable",
                             "hasinv", "hasinventory", "hasnoinv", "hasnoinventory", "haseventlock",
                             "needshealing", "dead", "stunned", "hasprimaryweapon"})
    {
        EXPECT_TRUE(used.count(word) == 1) << word;
    }
}

TEST_F(FlowTest, OneComponentUnderSeveralNamesIsLoadedOncePerElement)
{
    VEntity* entity = Spawn("flow_bounds");
    ASSERT_NE(entity, nullptr);
    BoundingDouble* bounding = Fake<BoundingDouble>(entity);
    ASSERT_NE(bounding, nullptr);
    // "Bound", "Bounds", "Bounding": one component, three loads in document order.
    EXPECT_EQ(bounding->loads, 3);
    // Load adds each element's values to the same map instead of replacing it, so all three sizes
    // can be read after the third load.
    EXPECT_EQ(bounding->Get("Width"), "8");
    EXPECT_EQ(bounding->Get("Height"), "6");
    EXPECT_EQ(bounding->Get("Depth"), "2");
    MusicDouble* music = Fake<MusicDouble>(entity);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->loads, 2);
    EXPECT_EQ(music->Get("Tune"), "Cave");
    EXPECT_EQ(music->Get("Loop"), "true");
    InformantDouble* informant = Fake<InformantDouble>(entity);
    ASSERT_NE(informant, nullptr);
    EXPECT_EQ(informant->loads, 2);
    // Written in lower case, still the teleport component.
    TeleportDouble* teleport = Fake<TeleportDouble>(entity);
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->Get("Map"), "Map_Lower");
    // The debug start's class is not there yet: the rest of the definition loads without it.
    EXPECT_NE(SpatialOf(entity), nullptr);
    // Bounding, music, informant, teleport and spatial make five. Had each element created its own
    // component, the three, two and two loads above plus the other two would give at least nine.
    int components = 0;
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        ++components;
    }
    EXPECT_EQ(components, 5);
}

TEST_F(FlowTest, BeforeTheComponentLibrariesFillTheirHooksTheWordsDoNothing)
{
    HolmakComponentHooks::Reset();
    VEntity* hero = SpawnPlayer("flow_hero");
    VEntity* vendor = Spawn("flow_vendor");
    VEntity* bat = Spawn("flow_bat");
    VEntity* boss = Spawn("flow_boss");
    game->SetWorldEntity(Spawn("flow_world"));
    // A non-zero speed gives the last velocity check something to detect: a word that did change
    // the flight would move x away from 10.
    SpatialOf(bat)->Current.velocity = VVec3(10.0f, 0.0f, 0.0f);
    const struct
    {
        VEntity* entity;
        std::vector<const char*> functions;
    } scripts[] = {
        {hero, {"TakePotions", "DrinkPotion", "HideHud", "CaveMusic", "ExtraLives", "Progress", "Checks"}},
        {vendor, {"SellBomb", "BuyPotions", "Door", "Goods"}},
        {bat, {"Brake", "Land", "TakeOff", "Creep", "Burst", "Where"}},
        {boss,
         {"Armour", "Throws", "Target", "Untouchable", "Arm", "Swap", "Die", "Lock", "Share", "Secrets"}},
    };
    for (const auto& s : scripts)
    {
        for (const char* function : s.functions)
        {
            // The hero is passed as the other entity in each call, including the calls on the hero
            // itself.
            Call(s.entity, function, hero);
        }
    }
    // The engine's health still answers; the game's words give false, so their False branches.
    const std::vector<std::string> notes = {
        "needs-healing", "not-without-potion", "whatever-false", "on", "not-stunned", "alive"};
    // NoteWord is registered as a command handler and is not part of the hook table, so "note"
    // still works after the reset. Comparing whole vectors checks the order of the branches as
    // well as their content.
    EXPECT_EQ(Notes(), notes);
    EXPECT_TRUE(WorldLog().empty());
    for (VEntity* e : {hero, vendor, bat, boss})
    {
        for (auto it = e->GetComponents().Begin(); it.IsValid(); it.Next())
        {
            // The loop meets engine components such as the spatial one too, so the type is tested
            // before the cast.
            if (it.node->value->IsA(FakeGameComponent::StaticTypeId()))
            {
                EXPECT_TRUE(static_cast<FakeGameComponent*>(it.node->value)->log.empty());
            }
        }
    }
    EXPECT_FLOAT_EQ(SpatialOf(bat)->Current.velocity.x, 10.0f); // "fly" needs the flying hook
    EXPECT_EQ(Fake<EquipmentDouble>(hero)->Get("Items"), "Potion");
    EXPECT_EQ(Fake<LivesDouble>(hero)->Get("Lives"), "3");
}
