// Named random-number streams: seeds, saved positions and the draws.
#include "ComponentTestNodes.h"
#include "EntityTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRNGComponent.h"
#include "foundation/VMersenneTwister.h"
#include "foundation/VSaveMgr.h"

#include <vector>

using namespace entitytest;

namespace
{

class RandomStreamsTest : public EntityTest
{
};

// Gives the session a fixed seed, so that the modes built on it can be compared with known
// numbers.
class SeededGame : public RecordingGame
{
public:
    uint32_t GetSessionSeed() const override { return 0x1234u; }
};

// The first count outputs for a seed, taken straight from the generator. The tests compare the
// component's streams with these, so seeding and restoring are checked without trusting the
// component itself.
std::vector<uint32_t> Outputs(uint32_t seed, int count)
{
    VMersenneTwister generator(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back(generator.Next());
    }
    return out;
}

// Takes the next raw 32-bit output. A name not seen before makes a stream here, so a draw changes
// what the component will save.
uint32_t Draw(VRNGComponent* rng, const char* name)
{
    return rng->GetOrCreateStream(Id(name)).generator.Next();
}

TEST_F(RandomStreamsTest, SeedsAreHexadecimalAndTheGuidModeTakesTheGuid)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("streams.vdd"));
    ASSERT_NE(entity, nullptr);
    VRNGComponent* rng = entity->GetComponent<VRNGComponent>();
    ASSERT_NE(rng, nullptr);
    EXPECT_EQ(rng->GetOrderKey(), -100);
    const VRNGComponent::Stream& loot = rng->GetOrCreateStream(Id("Loot"));
    // Seeds are read as hexadecimal: 2 x 16 + 6 = 38.
    EXPECT_EQ(loot.generator.GetSeed(), 38u); // "26"
    EXPECT_EQ(loot.mode, VRNGComponent::kSeedNumber);
    EXPECT_EQ(rng->GetOrCreateStream(Id("wave")).generator.GetSeed(), 0x51u);
    EXPECT_EQ(rng->GetOrCreateStream(Id("wave")).mode, VRNGComponent::kSeedGuid);
    // The nameless entry seeds the unnamed stream; an entry without "Seed"
    // makes nothing.
    EXPECT_EQ(rng->GetOrCreateStream(HashedString()).generator.GetSeed(), 0xABu);
    // Loot, wave and the unnamed stream. The lookups above found what PostSpawn had made and added
    // nothing.
    EXPECT_EQ(rng->GetStreams().GetCount(), 3);
    // Also shows that looking a stream up, as done above, uses up none of its numbers.
    EXPECT_EQ(Draw(rng, "Loot"), Outputs(38, 1)[0]);
}

TEST_F(RandomStreamsTest, ASavedPositionContinuesOnlyWhileTheSeedIsUnchanged)
{
    VEntity* entity = SpawnEntity<VEntity>(Id("streams.vdd"));
    ASSERT_NE(entity, nullptr);
    VRNGComponent* rng = entity->GetComponent<VRNGComponent>();
    // The generator holds 624 words and refills them when they are used up. With 700 draws the
    // saved position needs both the number of refills and the index within the last one.
    for (int i = 0; i < 700; ++i) // past one regeneration of the state
    {
        Draw(rng, "Loot");
    }
    Draw(rng, "Extra"); // used, never configured
    Draw(rng, "Extra");
    DestroyEntity(entity);

    // Long enough to hold the 700 outputs already used and the two that must follow, at indexes
    // 700 and 701.
    const std::vector<uint32_t> loot = Outputs(38, 702);
    const std::vector<uint32_t> zero = Outputs(0, 1);
    entity = SpawnEntity<VEntity>(Id("streams.vdd"));
    ASSERT_NE(entity, nullptr);
    rng = entity->GetComponent<VRNGComponent>();
    EXPECT_EQ(Draw(rng, "Loot"), loot[700]);
    EXPECT_EQ(Draw(rng, "Loot"), loot[701]);
    // No entry matched the saved "Extra": it starts from seed 0 again.
    EXPECT_EQ(Draw(rng, "Extra"), zero[0]);
    DestroyEntity(entity);

    // The same GUID whose definition now says "27": the saved "Loot" is not
    // restored, while "Wave" (same seed) would be.
    entity = SpawnEntity<VEntity>(Id("streamschanged.vdd"));
    ASSERT_NE(entity, nullptr);
    rng = entity->GetComponent<VRNGComponent>();
    // The seed of the definition wins over the saved one. The position is dropped with it, since
    // it only has a meaning for the sequence it was counted in.
    EXPECT_EQ(rng->GetOrCreateStream(Id("Loot")).generator.GetSeed(), 0x27u);
    EXPECT_EQ(Draw(rng, "Loot"), Outputs(0x27, 1)[0]);
}

TEST_F(RandomStreamsTest, SavedFormAndTheGuidRule)
{
    VEntity entity;
    VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
    // Makes the stream without any configuration, so its seed is 0 and its position is one draw
    // in.
    Draw(rng, "Loot");
    EZNode saved;
    VArray<VString> strings;
    rng->Save(saved, strings);
    EXPECT_EQ(saved.GetChildCount(), 0u); // no GUID component: nothing saved

    entity.GetOrAddComponent<VGUIDComponent>()->guid = 0x60;
    // The same node can be used again because the first Save left it empty.
    rng->Save(saved, strings);
    ASSERT_EQ(saved.GetChildCount(), 1u);
    const EZNode& child = saved.GetChild(0);
    EXPECT_EQ(child.GetName(), Id("Rand"));
    EXPECT_EQ(child.GetValue(Id("Name")), "Loot");
    // "init" marks the saved form, which the load side tells apart from a configured seed. After
    // one draw the state has been filled once and one of its words is used, hence 1 for both
    // counts below.
    EXPECT_EQ(child.GetValue(Id("Seed")), "init");
    EXPECT_EQ(child.GetValue(Id("INIT_Seed")), "00000000");
    EXPECT_EQ(child.GetValue(Id("INIT_Sets")), "1");
    EXPECT_EQ(child.GetValue(Id("INIT_Index")), "1");
}

TEST_F(RandomStreamsTest, RestoringNeedsAnEarlierEntryOfTheNameAndASaneCount)
{
    // The seed and the refill count of a saved entry, and whether the stream may continue from
    // them. The configured seed is "5" in all rows.
    const struct
    {
        const char* seed;
        const char* sets;
        bool restored;
    } cases[] = {
        {"5", "3", true},
        {"6", "3", false},  // another seed
        {"5", "-1", false}, // damaged counts start the stream afresh
        {"5", "99999999", false},
    };
    for (const auto& c : cases)
    {
        VEntity entity;
        VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
        VArray<VString> strings;
        // The definition comes first and the saved entry second, as in a real restore. The saved
        // entry can only be matched against a name that is already pending.
        rng->Load(MakeNode("RNG", {}, {MakeNode("Rand", {{"Name", "S"}, {"Seed", "5"}})}), strings, false);
        rng->Load(MakeNode("RNG", {},
                           {MakeNode("Rand", {{"Name", "S"},
                                              {"Seed", "init"},
                                              {"INIT_Seed", c.seed},
                                              {"INIT_Sets", c.sets},
                                              {"INIT_Index", "10"}})}),
                  strings, true);
        // Loading only collects the entries; the streams are made from them here.
        rng->PostSpawn(Handle(), true);
        // A restored stream stands at index 10 of the third refill of seed 5. A refused one begins
        // seed 5 from the start, so the configured seed survives a damaged record.
        VMersenneTwister expected = c.restored ? VMersenneTwister(5, 3, 10) : VMersenneTwister(5);
        EXPECT_EQ(Draw(rng, "S"), expected.Next()) << c.seed << " " << c.sets;
    }
    // "file" without any pending entry: nothing happens.
    VEntity entity;
    VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
    VArray<VString> strings;
    rng->Load(MakeNode("RNG", {}, {MakeNode("Rand", {{"Name", "S"}, {"Seed", "File"}, {"INIT_Seed", "0"}})}),
              strings, true);
    EXPECT_EQ(rng->GetStreams().GetCount(), 0);
    EXPECT_EQ(rng->GetPendingSeeds().count, 0u);
}

TEST_F(RandomStreamsTest, ANameListedTwiceEndsWithTheLaterSeed)
{
    VEntity entity;
    VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
    VArray<VString> strings;
    rng->Load(MakeNode("RNG", {},
                       {MakeNode("Rand", {{"Name", "S"}, {"Seed", "a"}}),
                        MakeNode("Rand", {{"Name", "S"}, {"Seed", "b"}})}),
              strings, false);
    rng->PostSpawn(Handle(), false);
    // The entries are applied in order, so "b", which is 11 in hexadecimal, replaces "a".
    EXPECT_EQ(rng->GetOrCreateStream(Id("S")).generator.GetSeed(), 0xBu);
}

TEST_F(RandomStreamsTest, ComputeSeedByMode)
{
    VEntity entity;
    VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
    EXPECT_EQ(rng->ComputeSeed(VRNGComponent::kSeedSession), 0u); // no game
    {
        // Local to this block, so it is taken out of the app slot before the block ends; the slot
        // would otherwise keep a pointer to a dead object.
        RecordingGame engineGame; // the engine's answer for the session
        VCoreApp::SetStored(&engineGame);
        EXPECT_EQ(rng->ComputeSeed(VRNGComponent::kSeedSession), 0u);
        VCoreApp::SetStored(nullptr);
    }
    SeededGame game;
    VCoreApp::SetStored(&game);
    EXPECT_EQ(rng->ComputeSeed(VRNGComponent::kSeedGuid), 0u); // no GUID component
    // Without a GUID component the GUID part counts as 0, and the session seed comes through
    // unchanged.
    EXPECT_EQ(rng->ComputeSeed(VRNGComponent::kSeedSessionGuid), 0x1234u);
    entity.GetOrAddComponent<VGUIDComponent>()->guid = 0x51;
    // Mode 4 combines both sources by exclusive or: 0x1234 ^ 0x51 = 0x1265. A mode outside the
    // known ones gives 0.
    const struct
    {
        int32_t mode;
        uint32_t seed;
    } cases[] = {{0, 0}, {1, 0}, {2, 0x1234u}, {3, 0x51u}, {4, 0x1234u ^ 0x51u}, {9, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(rng->ComputeSeed(c.mode), c.seed) << c.mode;
    }
    VArray<VString> strings;
    // The words for the two session modes are taken in either case, and they reach the same seeds
    // as modes 2 and 4 above.
    rng->Load(MakeNode("RNG", {},
                       {MakeNode("Rand", {{"Name", "T"}, {"Seed", "TIME"}}),
                        MakeNode("Rand", {{"Name", "G"}, {"Seed", "GuidTime"}})}),
              strings, false);
    rng->PostSpawn(Handle(), false);
    EXPECT_EQ(rng->GetOrCreateStream(Id("T")).generator.GetSeed(), 0x1234u);
    EXPECT_EQ(rng->GetOrCreateStream(Id("G")).generator.GetSeed(), 0x1234u ^ 0x51u);
    // The game is a local of this test and must be out of the slot before it goes away.
    VCoreApp::SetStored(nullptr);
}

TEST_F(RandomStreamsTest, DrawsStayInTheirRanges)
{
    VEntity entity;
    VRNGComponent* rng = entity.GetOrAddComponent<VRNGComponent>();
    for (int i = 0; i < 200; ++i)
    {
        // A range of 1 leaves a single value. The limit is exclusive, so 7 gives 0 to 6.
        EXPECT_EQ(rng->RandomInt(Id("S"), 1), 0);
        const int32_t v = rng->RandomInt(Id("S"), 7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
    // No range at all gives 0, not -1.
    EXPECT_EQ(rng->RandomInt(Id("S"), 0), 0);
    EXPECT_EQ(rng->RandomInt(Id("S"), -5), 0);

    // One of the largest outputs (0xfffffff1, the 6541538th of seed 0): its
    // full 32 bits round to 1.0 as a float.
    VMersenneTwister probe(0, 10484, 145);
    ASSERT_EQ(probe.Next(), 0xfffffff1u);
    for (bool openZero : {false, true})
    {
        // Each draw moves the stream on, so it is put back before either function reads the large
        // output.
        rng->GetOrCreateStream(Id("Top")).generator = VMersenneTwister(0, 10484, 145);
        if (!openZero)
        {
            const float f = rng->RandomFloat(Id("Top"));
            // Needed beside the comparison below, which allows a few float steps of difference and
            // would accept 1.0 itself.
            EXPECT_LT(f, 1.0f);
            EXPECT_FLOAT_EQ(f, 1.0f - 0x1p-24f);
        }
        else
        {
            EXPECT_EQ(rng->RandomFloatOpenZero(Id("Top")), 1.0f); // its range ends at 1
        }
    }
    rng->GetOrCreateStream(Id("Top")).generator = VMersenneTwister(0, 10484, 145);
    // The largest draws must fall into the last slot. Scaling a fraction rounded up to 1.0 would
    // give 10, one past the range.
    EXPECT_EQ(rng->RandomInt(Id("Top"), 10), 9);
    for (int i = 0; i < 200; ++i)
    {
        const float f = rng->RandomFloat(Id("S"));
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        // The counterpart of the check above: this function leaves out 0 and may reach 1, so its
        // result can be divided by or passed to a logarithm.
        EXPECT_GT(rng->RandomFloatOpenZero(Id("S")), 0.0f);
    }
}

} // namespace
