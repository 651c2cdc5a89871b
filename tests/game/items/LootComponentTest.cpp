// Loot tables: their load, the draw, which opportunities a trigger rolls and
// where the drops land.
#include "engine/platform/TempFolder.h"
#include "game/player/PlayerTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "foundation/VStreamMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/items/ItemsRegistration.h"
#include "game/items/LootComponent.h"
#include "game/player/HolmakEntity.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Builds loot tables as EZNode trees, loads them into a LootComponent on a freshly spawned owner
// and checks what the component stores and what it spawns. Opportunity() makes one table element,
// Owner() attaches the elements and hands them to Load, and Roll then puts new entities into the
// game's list. Drops() reads that list from the index kept in "seen", so each call reports only
// what came after the call before it. The exact expectations rest on an owner that has no
// VRNGComponent, while the tests that add one check limits and repetition instead.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Roll
{
    const char* drop;
    const char* weight; // null: no "Weight"
};

// A null argument leaves its attribute out altogether, so the element loads with the component's
// default for it. The values are passed as text, the way an XML attribute would hold them.
EZNode Opportunity(const char* name, std::vector<Roll> rolls, const char* cap = nullptr,
                   const char* scalar = nullptr, const char* count = nullptr)
{
    EZNode node;
    node.SetName(Id("Opportunity"));
    if (name != nullptr)
    {
        node.SetText(Id("Name"), name);
    }
    if (cap != nullptr)
    {
        node.SetText(Id("WeightCap"), cap);
    }
    if (scalar != nullptr)
    {
        node.SetText(Id("WeightScalar"), scalar);
    }
    if (count != nullptr)
    {
        node.SetText(Id("Rolls"), count);
    }
    for (const Roll& roll : rolls)
    {
        EZNode child;
        child.SetName(Id("Roll"));
        child.SetText(Id("Drop"), roll.drop);
        if (roll.weight != nullptr)
        {
            child.SetText(Id("Weight"), roll.weight);
        }
        node.AddChild(child);
    }
    return node;
}

class LootComponentTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The flag is static, so it outlives the fixture object: the physics components are
        // registered by the first test that runs and not again for the rest of the process.
        static bool physics = false;
        if (!physics)
        {
            physics = true;
            RegisterPhysicsComponents(); // drops are placed through their spatial component
        }
        RegisterGameItemsComponents();
        std::string source = folder.Path();
        // Only the path given to the stream manager gets backslashes. The files below are still
        // written through folder.Path(), which keeps its own separators.
        std::replace(source.begin(), source.end(), '/', '\\');
        VStreamMgr::GetInstance()->AddFolderSource(source.c_str());
        // Every drop the tests name is a plain entity that can be placed.
        for (const char* drop : {"Coin", "Heart", "Bomb", "Key"})
        {
            // The smallest definition a drop can have: an "Entity" root with one "Spatial" child,
            // which gives Roll a component to put the position and velocity in.
            EZNode root;
            root.SetName(Id("Entity"));
            EZNode spatial;
            spatial.SetName(Id("Spatial"));
            root.AddChild(spatial);
            std::string bytes;
            ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
            // The stream is a temporary, so it is flushed and closed at the end of this statement
            // and the file is complete before a roll looks for it. Binary mode keeps the bytes as
            // WriteDocument made them.
            std::ofstream(folder.Path(std::string(drop) + ".vdd"), std::ios::binary) << bytes;
        }
    }

    // Spawns an owner with the loot component loaded from the given opportunities; "keys" are
    // attributes of the component's own node, such as "Radius" or "VelX". No random stream or
    // facing is added here: a test that wants one adds it to the returned component's owner before
    // it rolls.
    LootComponent* Owner(std::vector<EZNode> opportunities,
                         std::vector<std::pair<const char*, const char*>> keys = {})
    {
        VEntity* entity = SpawnEntity<HolmakEntity>(HashedString());
        // The tests measure drops from this place: (40, 50) is where a roll without a given
        // position is expected to land.
        entity->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(40.0f, 50.0f, 0.0f);
        EZNode node;
        for (const EZNode& o : opportunities)
        {
            node.AddChild(o);
        }
        for (const auto& [key, value] : keys)
        {
            node.SetText(Id(key), value);
        }
        LootComponent* loot = entity->GetOrAddComponent<LootComponent>();
        VArray<VString> strings;
        loot->Load(node, strings, false);
        return loot;
    }

    // The definitions dropped since the last call, in order.
    std::vector<std::string> Drops()
    {
        std::vector<std::string> out;
        VArray<VEntity*>& list = game->GetEntities();
        // Starts where the last call stopped. This relies on new entities being added at the end
        // of the list and on none being removed between calls.
        for (uint32_t i = seen; i < list.count; ++i)
        {
            // Ids match without case, and keep the spelling first met in the
            // program: compare lower case.
            const char* text = list[i]->GetDefinitionId().GetText();
            std::string name = text != nullptr ? text : "";
            for (char& ch : name)
            {
                // The cast to unsigned char comes first because tolower is undefined for negative
                // values other than EOF, which a plain char above 127 may give.
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            out.push_back(name);
        }
        seen = list.count;
        return out;
    }

    platformtest::TempFolder folder;
    // Count of list entries already reported by Drops(). A test that rolls without calling Drops()
    // sees those drops in its next call.
    uint32_t seen = 0;
};

// Tests the choice alone, with the random output passed in as a number, so every boundary can be
// hit exactly. With weights 1 and 1 the second entry begins at half of the 32-bit range:
// 0x7FFFFFFF still picks index 0 and 0x80000000 picks index 1. With 1, 0, 1 that same output has
// to pass over the empty middle entry and gives index 2.
TEST_F(LootComponentTest, TheDrawPicksByWeightAndNeverFallsOffTheEnd)
{
    auto table = [](std::vector<float> weights)
    {
        VArray<LootComponent::Entry> entries;
        for (float w : weights)
        {
            LootComponent::Entry entry;
            // The name is a filler: the pick is reported as an index, so only the weights matter.
            entry.drop = "X";
            entry.weight = w;
            entries.Add(entry);
        }
        return entries;
    };
    struct Case
    {
        std::vector<float> weights;
        // False stands for an owner without a stream; the choice then falls to the first positive
        // weight.
        bool drawn;
        uint32_t u;
        // Index into the weights, or -1 when nothing can be picked.
        int32_t picked;
    } const cases[] = {
        {{0.0f, 2.0f, 5.0f}, false, 0u, 1}, // no stream: the first of positive weight
        {{0.0f, 0.0f}, false, 0u, -1},      // no weight at all
        {{}, true, 123u, -1},               // no entries
        {{1.0f, 1.0f}, true, 0u, 0},
        {{1.0f, 1.0f}, true, 0x7FFFFFFFu, 0},
        {{1.0f, 1.0f}, true, 0x80000000u, 1},
        {{1.0f, 0.0f, 1.0f}, true, 0x80000000u, 2}, // a zero weight is never picked
        // The top output is 1.0 in float precision; the draw still lands on the last entry.
        {{1.0f, 1.0f, 1.0f}, true, 0xFFFFFFFFu, 2},
        {{0.1f, 0.2f, 0.7f}, true, 0xFFFFFFFFu, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LootComponent::PickEntry(table(c.weights), c.drawn, c.u), c.picked) << c.u;
    }
}

// "Soft" and "soft" are one id, so their entries end up in one table, in element order. The cap is
// applied to each element before they are joined: 1 and 4 add up to 5, so a cap of 10 doubles them
// to 2 and 8, while the second element has no cap and keeps 3 and 3. "WeightScalar" 0.5 turns 2
// and 6 into 1 and 3, and the two "Coin" rolls stay separate entries.
TEST_F(LootComponentTest, ElementsOfOneNameShareATableScaledEachByItsOwnCap)
{
    LootComponent* loot = Owner({Opportunity("Soft", {{"Coin", "1"}, {"Heart", "4"}}, "10"),
                                 Opportunity("soft", {{"Bomb", "3"}, {"Key", "3"}}, nullptr, nullptr, "2"),
                                 Opportunity("Hard", {{"Coin", "2"}, {"Coin", "6"}}, nullptr, "0.5"),
                                 // Weights that add up to 0 are not scaled to the cap: they stay 0, not NaN.
                                 Opportunity("Empty", {{"Coin", "0"}, {"Heart", nullptr}}, "10")});
    struct Case
    {
        const char* trigger;
        std::vector<float> weights;
        // "Soft" gets its 2 from the second element, as the first has no "Rolls"; a table where no
        // element names a count rolls once.
        int32_t rolls;
    } const cases[] = {
        {"Soft", {2.0f, 8.0f, 3.0f, 3.0f}, 2},
        {"Hard", {1.0f, 3.0f}, 1},
        {"Empty", {0.0f, 0.0f}, 1},
    };
    for (const Case& c : cases)
    {
        const auto* node = loot->Opportunities.Find(Id(c.trigger).GetId());
        ASSERT_NE(node, nullptr) << c.trigger;
        // Checked with ASSERT because the loop below uses the same index on both lists.
        ASSERT_EQ(node->value.entries.count, c.weights.size()) << c.trigger;
        for (uint32_t i = 0; i < node->value.entries.count; ++i)
        {
            // Exact comparison is fine here: the factors 2 and 0.5 and all the results are
            // represented exactly in a float.
            EXPECT_EQ(node->value.entries[i].weight, c.weights[i]) << c.trigger << " " << i;
        }
        EXPECT_EQ(node->value.rolls, c.rolls) << c.trigger;
    }
    // Rolling the empty table, even with a stream, drops nothing.
    loot->GetOwner()->GetOrAddComponent<VRNGComponent>();
    const HashedString empty = Id("Empty");
    loot->Roll(nullptr, &empty);
    EXPECT_TRUE(Drops().empty());
}

// Every table has a single entry, so what drops depends only on which tables are rolled and how
// often. A pointer to an empty id and a null pointer mean different things: the first selects the
// nameless opportunity, the second rolls them all, which gives 1 + 1 + 0 + 3 = 5 drops.
TEST_F(LootComponentTest, ATriggerRollsItsOwnOpportunitiesAndNoneRollsAll)
{
    LootComponent* loot = Owner({Opportunity(nullptr, {{"Coin", "1"}}), Opportunity("Soft", {{"Heart", "1"}}),
                                 Opportunity("Hard", {{"Bomb", "1"}}, nullptr, nullptr, "0"),
                                 Opportunity("Many", {{"Key", "1"}}, nullptr, nullptr, "3")});
    const HashedString none;
    const HashedString soft = Id("Soft");
    const HashedString hard = Id("Hard");
    const HashedString many = Id("Many");
    struct Case
    {
        const HashedString* trigger;
        std::vector<std::string> drops;
    } const cases[] = {
        {&none, {"coin.vdd"}}, // the none id: only the nameless opportunity
        {&soft, {"heart.vdd"}},
        {&hard, {}}, // "Rolls" 0 drops nothing
        {&many, {"key.vdd", "key.vdd", "key.vdd"}},
    };
    for (const Case& c : cases)
    {
        loot->Roll(nullptr, c.trigger);
        EXPECT_EQ(Drops(), c.drops) << c.trigger->GetText();
    }
    loot->Roll(nullptr, nullptr);
    std::vector<std::string> all = Drops();
    // Sorted so that the check does not depend on the order in which the tables are rolled.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"coin.vdd", "heart.vdd", "key.vdd", "key.vdd", "key.vdd"}));
    // The word "droploot" rolls every opportunity through the hooks.
    ASSERT_NE(HolmakComponentHooks::Get().rollLoot, nullptr);
    EXPECT_TRUE(HolmakComponentHooks::Get().rollLoot(*loot->GetOwner()));
    EXPECT_EQ(Drops().size(), 5u);
}

// The owner gets no VRNGComponent, so every case drops "Heart", the first entry with a positive
// weight, although "Bomb" weighs more. Facing left turns "VelX" 30 into -30 and leaves "VelY"
// alone, and a velocity key that is not given keeps its default, as -200 does in the last case.
TEST_F(LootComponentTest, WithoutRandomNumbersADropLandsExactlyAtThePositionWithTheLaunchVelocity)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> keys;
        int32_t facing;
        // Null drops at the owner's own place.
        const VVec2* at;
        VVec3 position;
        VVec3 velocity;
    };
    const VVec2 given(12.0f, 34.0f);
    const Case cases[] = {
        {{},
         VFacingComponent::kNone,
         nullptr,
         VVec3(40, 50, 0),
         VVec3(0, -200, 0)}, // the owner's place, the default launch
        {{}, VFacingComponent::kNone, &given, VVec3(12, 34, 0), VVec3(0, -200, 0)},
        {{{"VelX", "30"}, {"VelY", "-50"}, {"Radius", "20"}, {"VelXRange", "100"}},
         VFacingComponent::kLeft,
         &given,
         VVec3(12, 34, 0),
         VVec3(-30, -50, 0)}, // mirrored, no scatter or band
        {{{"VelX", "30"}}, VFacingComponent::kRight, nullptr, VVec3(40, 50, 0), VVec3(30, -200, 0)},
    };
    for (const Case& c : cases)
    {
        LootComponent* loot =
            Owner({Opportunity(nullptr, {{"Coin", "0"}, {"Heart", "2"}, {"Bomb", "5"}})}, c.keys);
        if (c.facing != VFacingComponent::kNone)
        {
            loot->GetOwner()->GetOrAddComponent<VFacingComponent>()->Facing = c.facing;
        }
        loot->Roll(c.at, nullptr);
        VArray<VEntity*>& list = game->GetEntities();
        // Also proves that exactly one entity was added, which is why the last list entry below
        // must be the drop.
        ASSERT_EQ(Drops(), std::vector<std::string>{"heart.vdd"});
        const VSpatialComponent* spatial = list[list.count - 1]->GetComponent<VSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        EXPECT_EQ(spatial->Current.position.x, c.position.x);
        EXPECT_EQ(spatial->Current.position.y, c.position.y);
        EXPECT_EQ(spatial->Current.velocity.x, c.velocity.x);
        EXPECT_EQ(spatial->Current.velocity.y, c.velocity.y);
        EXPECT_EQ(spatial->Previous.position.x, c.position.x); // no interpolation from the origin
    }
}

// Each run has a new owner with a newly added VRNGComponent, and the second must put its drops
// where the first did. The velocity ranges are full widths centred on the launch: 40 allows 20 to
// either side of 0, and 10 allows 5 to either side of -200.
TEST_F(LootComponentTest, WithAStreamDropsScatterWithinTheRadiusAndRepeatForTheSameSeed)
{
    std::vector<VVec3> first;
    for (int run = 0; run < 2; ++run)
    {
        LootComponent* loot =
            Owner({Opportunity(nullptr, {{"Coin", "1"}, {"Heart", "1"}}, nullptr, nullptr, "8")},
                  {{"Radius", "16"}, {"VelXRange", "40"}, {"VelYRange", "10"}});
        loot->GetOwner()->GetOrAddComponent<VRNGComponent>();
        loot->Roll(nullptr, nullptr);
        VArray<VEntity*>& list = game->GetEntities();
        ASSERT_EQ(Drops().size(), 8u);
        // The eight drops are the tail of the list, as the count above has just confirmed.
        for (uint32_t i = list.count - 8; i < list.count; ++i)
        {
            const VSpatialComponent* spatial = list[i]->GetComponent<VSpatialComponent>();
            const float dx = spatial->Current.position.x - 40.0f;
            const float dy = spatial->Current.position.y - 50.0f;
            // The extra 0.01 leaves room for float rounding in the distance.
            EXPECT_LE(std::sqrt(dx * dx + dy * dy), 16.01f);
            EXPECT_LE(std::fabs(spatial->Current.velocity.x), 20.0f);
            EXPECT_NEAR(spatial->Current.velocity.y, -200.0f, 5.0f);
            if (run == 0)
            {
                first.push_back(spatial->Current.position);
            }
            else
            {
                // Subtracting the start of the tail turns the list index into 0 to 7, the order in
                // which the first run stored its positions.
                EXPECT_EQ(spatial->Current.position.x, first[i - (list.count - 8)].x);
            }
        }
    }
}
} // namespace
