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
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The first word of every Text="..." of every definition source.
std::set<std::string> WordsUsed()
{
    std::set<std::string> used;
    const std::regex text("Text=\"\\s*([A-Za-z_]+)");
    for (const auto& entry : std::filesystem::directory_iterator(VOST_FLOW_DATA_DIR))
    {
        std::ifstream in(entry.path());
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string source = bytes.str();
        for (std::sregex_iterator it(source.begin(), source.end(), text), end; it != end; ++it)
        {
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
    ASSERT_EQ(words.count, static_cast<uint32_t>(GameCommandWords::kWordCount));
    for (const HashedString& word : words)
    {
        EXPECT_TRUE(used.count(Lower(word.GetText())) == 1) << word.GetText();
    }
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
    int components = 0;
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        ++components;
    }
    EXPECT_EQ(components, 5);
}
