// The swatch's three companion files: what they carry back, and refusal of
// cut or hostile bytes without trusting a count.
#include "worldfiles/SwatchFile.h"

#include "foundation/HashedString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A swatch with something in each of its three parts, including entries left nearly empty. The
// tests on damaged counts depend on the first names and properties here: changing their lengths
// moves the offsets used there.
SwatchInfo FullSwatch()
{
    SwatchInfo swatch;
    swatch.CollisionRows = 2;
    swatch.CollisionColumns = 3;
    // 2 rows x 3 columns, stored column by column.
    swatch.Collision = {1, 2, 3, 4, 14, 255};

    SwatchCustomEntry spikes;
    spikes.Name = "Spikes";
    // 29 characters, a length that counts towards the offset of the variant count.
    spikes.Properties = "<Replace Visual=\"2\"/><VKill/>";
    SwatchCustomVariant up;
    up.Name = "Up";
    up.Column = 4;
    up.Row = 1;
    SwatchCustomVariant down;
    down.Name = "Down";
    down.Properties = "<Flip Axis=\"Y\"/>";
    // A negative column must come back as it is.
    down.Column = -1;
    down.Row = 7;
    spikes.Variants.Add(up);
    spikes.Variants.Add(down);
    swatch.Customs.Add(spikes);
    // An entry without properties or variants, the shortest the file can hold apart from its name.
    SwatchCustomEntry plain;
    plain.Name = "Plain";
    swatch.Customs.Add(plain);

    SwatchAnimation water;
    water.Name = "Water";
    water.Frames.Add({0, 3});
    water.Frames.Add({1, 3});
    water.Frames.Add({2, 3});
    water.Period = 0.75f;
    water.RandomPhase = 1;
    swatch.Animations.Add(water);
    // An animation without frames is valid and keeps its place in the list.
    SwatchAnimation still;
    still.Name = "Still";
    swatch.Animations.Add(still);
    return swatch;
}

using Writer = bool (*)(const SwatchInfo&, std::string&, std::string&);
using Reader = bool (*)(const uint8_t*, std::size_t, SwatchInfo&, std::string&);

// The writers for the three files share one signature, so this helper takes any of them as a
// pointer. A failed write marks the test but does not end it.
std::string Write(Writer writer, const SwatchInfo& swatch)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(writer(swatch, bytes, error)) << error;
    return bytes;
}

// Returns the reader's own answer, so the caller decides whether a refusal is right.
bool Read(Reader reader, const std::string& bytes, SwatchInfo& swatch, std::string& error)
{
    return reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), swatch, error);
}

TEST(SwatchFileTest, TheThreeFilesCarryEverythingBack)
{
    const SwatchInfo source = FullSwatch();
    // One swatch receives all three files in turn. Each reader fills its own part and leaves what
    // the earlier ones read.
    SwatchInfo read;
    std::string error;
    ASSERT_TRUE(Read(&SwatchFile::ReadCollision, Write(&SwatchFile::WriteCollision, source), read, error)) << error;
    ASSERT_TRUE(Read(&SwatchFile::ReadCustoms, Write(&SwatchFile::WriteCustoms, source), read, error)) << error;
    ASSERT_TRUE(Read(&SwatchFile::ReadAnimations, Write(&SwatchFile::WriteAnimations, source), read, error)) << error;

    EXPECT_EQ(read.CollisionRows, 2);
    EXPECT_EQ(read.CollisionColumns, 3);
    EXPECT_EQ(read.Collision, source.Collision);
    // Column c, row r is byte c * rows + r.
    EXPECT_EQ(read.GetCollisionKind(2, 0), 14);
    // Column 1, row 1 is byte 1 * 2 + 1 = 3, which holds 4.
    EXPECT_EQ(read.GetCollisionKind(1, 1), 4);
    EXPECT_EQ(read.GetCollisionKind(3, 0), 0);
    // Without a check of the row this would be byte 2, which belongs to column 1 and holds 3.
    // Positions outside the grid give 0.
    EXPECT_EQ(read.GetCollisionKind(0, 2), 0);

    ASSERT_EQ(read.Customs.count, 2u);
    const SwatchCustomEntry& spikes = read.Customs[0];
    EXPECT_EQ(spikes.Name, "Spikes");
    // The properties text has been parsed into Data on reading.
    EXPECT_EQ(spikes.Data.FindChild(0, Id("Replace")).GetValue(Id("Visual")), "2");
    EXPECT_FALSE(spikes.Data.FindChild(0, Id("VKill")).IsNull());
    ASSERT_EQ(spikes.Variants.count, 2u);
    EXPECT_EQ(spikes.Variants[0].Name, "Up");
    EXPECT_EQ(spikes.Variants[0].Column, 4);
    EXPECT_EQ(spikes.Variants[0].Data.GetChildCount(), 0u);
    EXPECT_EQ(spikes.Variants[1].Column, -1);
    EXPECT_EQ(spikes.Variants[1].Row, 7);
    EXPECT_EQ(spikes.Variants[1].Data.FindChild(0, Id("Flip")).GetValue(Id("Axis")), "Y");
    EXPECT_EQ(read.Customs[1].Variants.count, 0u);
    EXPECT_EQ(read.Customs[1].Data.GetChildCount(), 0u);

    ASSERT_EQ(read.Animations.count, 2u);
    EXPECT_EQ(read.Animations[0].Name, "Water");
    ASSERT_EQ(read.Animations[0].Frames.count, 3u);
    EXPECT_EQ(read.Animations[0].Frames[2], (SwatchAnimation::Frame{2, 3}));
    // 0.75 has an exact binary form, so it can be compared for equality after the round trip.
    EXPECT_EQ(read.Animations[0].Period, 0.75f);
    EXPECT_EQ(read.Animations[0].RandomPhase, 1);
    EXPECT_EQ(read.Animations[1].Frames.count, 0u);
}

TEST(SwatchFileTest, ReadingAgainReplacesWhatTheSwatchHeld)
{
    // Starts out full, so anything left over after a read would show.
    SwatchInfo swatch = FullSwatch();
    SwatchInfo other;
    other.CollisionRows = 1;
    other.CollisionColumns = 1;
    other.Collision = {9};
    std::string error;
    ASSERT_TRUE(Read(&SwatchFile::ReadCollision, Write(&SwatchFile::WriteCollision, other), swatch, error));
    EXPECT_EQ(swatch.Collision, std::vector<uint8_t>{9});
    EXPECT_EQ(swatch.CollisionRows, 1);
    ASSERT_TRUE(Read(&SwatchFile::ReadCustoms, Write(&SwatchFile::WriteCustoms, other), swatch, error));
    // other has no entries, and a file with a count of 0 still clears the list.
    EXPECT_EQ(swatch.Customs.count, 0u);
    ASSERT_TRUE(Read(&SwatchFile::ReadAnimations, Write(&SwatchFile::WriteAnimations, other), swatch, error));
    EXPECT_EQ(swatch.Animations.count, 0u);
}

// One of the three files with its writer and reader. empty looks only at the part that this reader
// fills, since the other parts are not its concern.
struct FileKind
{
    const char* name;
    Writer writer;
    Reader reader;
    std::function<bool(const SwatchInfo&)> empty;
};

// The order matters: the damaged cases further down pick a file by its index, 0 for collision, 1
// for custom and 2 for animation.
const FileKind kKinds[] = {
    {"collision", &SwatchFile::WriteCollision, &SwatchFile::ReadCollision,
     [](const SwatchInfo& s) { return s.Collision.empty() && s.CollisionRows == 0 && s.CollisionColumns == 0; }},
    {"custom", &SwatchFile::WriteCustoms, &SwatchFile::ReadCustoms,
     [](const SwatchInfo& s) { return s.Customs.count == 0; }},
    {"animation", &SwatchFile::WriteAnimations, &SwatchFile::ReadAnimations,
     [](const SwatchInfo& s) { return s.Animations.count == 0; }},
};

TEST(SwatchFileTest, EveryCutOfEachFileIsRefusedAndLeavesItsPartEmpty)
{
    for (const FileKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        const std::string bytes = Write(kind.writer, FullSwatch());
        // These files are short enough to try each length. The full length is left out, because it
        // would be accepted.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        {
            // Filled before the read, so an empty part afterwards proves that the failed reader
            // cleared it.
            SwatchInfo swatch = FullSwatch();
            std::string error;
            ASSERT_FALSE(Read(kind.reader, bytes.substr(0, cut), swatch, error)) << cut;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(kind.empty(swatch)) << cut;
        }
    }
}

// The lowest byte goes first: 2000 (0x7D0) becomes D0 07 00 00, and -2 becomes FE FF FF FF.
void PutI32At(std::string& bytes, std::size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

TEST(SwatchFileTest, CountsAndLengthsBeyondTheBytesOrTheLimitsAreRefusedWithTheReason)
{
    struct Case
    {
        int kind;
        // Sums follow the fields: the variant count of the first entry is at 6 + 4 + 6 + 4 + 29 =
        // 49, after the name length, "Spikes", the properties length and the 29 characters of
        // properties. The frame count is at 6 + 4 + 5 = 15, after "Water" and its length.
        std::size_t at;
        // Two kinds of refusal are tried: 5000 variants break a fixed limit, while 1000 are within
        // it but need more bytes than the file has. 1000 columns with 2 rows ask for a grid of
        // 2000 bytes.
        int32_t value;
        const char* reason;
    };
    // Offsets in the files of FullSwatch: the counts follow the two version bytes.
    const Case cases[] = {
        {0, 2, 1 << 20, "the grid size 1048576 x 3"},
        {0, 2, -2, "the grid size -2 x 3"},
        {0, 6, 1000, "the grid of 2000 bytes"},
        {1, 2, 0x7FFFFFFF, "the entry count 2147483647 is outside"},
        {1, 2, 60000, "the entry count 60000 is more than the bytes left hold"},
        {1, 6, 2000, "entry 0 name of 2000 bytes is longer than 1023"},
        {1, 6, -1, "entry 0 name has the negative length -1"},
        {1, 6 + 4 + 6, 1 << 24, "entry 0 properties of 16777216 bytes is longer than 65536"},
        {1, 6 + 4 + 6 + 4 + 29, 5000, "entry 0 variant count 5000 is outside"},
        {1, 6 + 4 + 6 + 4 + 29, 1000, "entry 0 variant count 1000 is more than"},
        {2, 2, 1 << 17, "the animation count 131072 is outside"},
        {2, 6 + 4 + 5, 4097, "animation 0 frame count 4097 is outside"},
        {2, 6 + 4 + 5, 100, "animation 0 frame count 100 is more than"},
    };
    for (const Case& c : cases)
    {
        const FileKind& kind = kKinds[c.kind];
        SCOPED_TRACE(std::string(kind.name) + ": " + c.reason);
        // Written anew for each case, so that one damaged count does not carry over into the next.
        std::string bytes = Write(kind.writer, FullSwatch());
        PutI32At(bytes, c.at, c.value);
        SwatchInfo swatch;
        std::string error;
        EXPECT_FALSE(Read(kind.reader, bytes, swatch, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Nothing read before the bad count may remain, such as an entry's name.
        EXPECT_TRUE(kind.empty(swatch));
    }
}

TEST(SwatchFileTest, AGridThatDoesNotMatchItsSizesOrAnOverLongNameIsNotWritten)
{
    SwatchInfo swatch;
    swatch.CollisionRows = 2;
    swatch.CollisionColumns = 2;
    // Three bytes where 2 x 2 needs four: the writer refuses the grid and does not pad it.
    swatch.Collision = {1, 2, 3};
    std::string bytes;
    std::string error;
    EXPECT_FALSE(SwatchFile::WriteCollision(swatch, bytes, error));
    EXPECT_NE(error.find("3 bytes is not 2 x 2"), std::string::npos) << error;

    SwatchAnimation animation;
    // One character more than the limit allows.
    animation.Name = std::string(SwatchFile::kMaxNameLength + 1, 'w').c_str();
    swatch.Animations.Add(animation);
    EXPECT_FALSE(SwatchFile::WriteAnimations(swatch, bytes, error));
    // The output stays empty after a refusal, so a caller has no half-written file in hand.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
