// SwatchFile: reading the swatch's companion files. Counts are held against
// the bytes left before anything is made for them.
#include "worldfiles/SwatchFile.h"

#include "foundation/XmlNode.h"
#include "worldfiles/CheckedReader.h"

#include <utility>

namespace
{

// Parses the collision grid, custom tiles and animations of a swatch from three separate byte
// buffers into one SwatchInfo. Each public function empties its own part, runs a reader over the
// buffer and empties the part again if anything fails. The helpers take fields strictly in file
// order through the reader's one cursor and stop at the first failure, so reordering calls would
// misread what follows. Properties texts are kept as stored and also parsed into nodes.
class SwatchReader : public CheckedReader
{
public:
    SwatchReader(const uint8_t* data, std::size_t size, std::string& error) : CheckedReader(data, size, error) {}

    bool Version()
    {
        uint8_t major = 0;
        uint8_t minor = 0;
        return (mCursor.ReadU8(major) && mCursor.ReadU8(minor)) || Short("the version");
    }

    // Properties text and the node of its elements.
    bool Properties(VString& text, EZNode& node, const std::string& what)
    {
        if (!Text(text, SwatchFile::kMaxPropertiesLength, what))
        {
            return false;
        }
        // Resetting first means an empty text yields an empty node, whatever the node held before.
        node = EZNode();
        if (text.GetLength() > 0)
        {
            VArray<XmlNode*> elements;
            XmlNode::ParseText(elements, text.GetText(), text.GetLength(), nullptr);
            EZNode::FromXml(node, elements);
        }
        return true;
    }

};

bool ReadCollisionGrid(SwatchReader& in, SwatchInfo& swatch)
{
    int32_t rows = 0;
    int32_t columns = 0;
    if (!in.Version() || !in.Int(rows, "the row count") || !in.Int(columns, "the column count"))
    {
        return false;
    }
    // Zero is accepted on either side and gives an empty grid.
    if (rows < 0 || rows > SwatchFile::kMaxGridSide || columns < 0 || columns > SwatchFile::kMaxGridSide)
    {
        return in.Fail("the grid size " + std::to_string(rows) + " x " + std::to_string(columns) +
                       " is outside 0.." + std::to_string(SwatchFile::kMaxGridSide));
    }
    const int64_t cells = static_cast<int64_t>(rows) * columns;
    // Checked before the resize, so a short file claiming 4096 x 4096 cells fails without 16777216
    // bytes being allocated for it.
    if (!in.mCursor.Holds(cells, 1))
    {
        return in.Short("the grid of " + std::to_string(cells) + " bytes");
    }
    swatch.Collision.resize(static_cast<std::size_t>(cells));
    // The result needs no test because Holds has already confirmed the bytes. The sizes are set
    // after this, together with a filled grid.
    in.mCursor.ReadBytes(swatch.Collision.data(), swatch.Collision.size());
    swatch.CollisionRows = rows;
    swatch.CollisionColumns = columns;
    return true;
}

bool ReadCustomEntries(SwatchReader& in, VArray<SwatchCustomEntry>& out)
{
    // The 12 passed below is the smallest entry: two empty texts at 4 bytes each plus a 4-byte
    // variant count. With 120 bytes left, more than 10 entries cannot be genuine.
    int32_t count = 0;
    // Name, properties and variant count.
    if (!in.Version() || !in.Count(count, SwatchFile::kMaxEntries, 12, "the entry count"))
    {
        return false;
    }
    for (int32_t e = 0; e < count; ++e)
    {
        const std::string what = "entry " + std::to_string(e);
        SwatchCustomEntry entry;
        int32_t variants = 0;
        // A variant takes at least 16 bytes: two text counts and two tile coordinates.
        if (!in.Text(entry.Name, SwatchFile::kMaxNameLength, what + " name") ||
            !in.Text(entry.Properties, SwatchFile::kMaxPropertiesLength, what + " properties") ||
            !in.Count(variants, SwatchFile::kMaxVariants, 16, what + " variant count"))
        {
            return false;
        }
        for (int32_t v = 0; v < variants; ++v)
        {
            const std::string part = what + " variant " + std::to_string(v);
            SwatchCustomVariant variant;
            if (!in.Text(variant.Name, SwatchFile::kMaxNameLength, part + " name") ||
                !in.Properties(variant.Properties, variant.Data, part + " properties") ||
                !in.Int(variant.Column, part) || !in.Int(variant.Row, part))
            {
                return false;
            }
            entry.Variants.Add(variant);
        }
        // The entry's own XML is parsed only once its variants have been read, so damage in a
        // variant ends the read before this work. Data is still empty here, as the entry is new.
        if (entry.Properties.GetLength() > 0)
        {
            VArray<XmlNode*> elements;
            XmlNode::ParseText(elements, entry.Properties.GetText(), entry.Properties.GetLength(), nullptr);
            EZNode::FromXml(entry.Data, elements);
        }
        out.Add(entry);
    }
    return true;
}

// An animation takes at least 13 bytes: name count, frame count and period at 4 each, and 1 for
// the phase flag.
bool ReadAnimationList(SwatchReader& in, VArray<SwatchAnimation>& out)
{
    int32_t count = 0;
    // Name, frame count, period and phase flag.
    if (!in.Version() || !in.Count(count, SwatchFile::kMaxAnimations, 13, "the animation count"))
    {
        return false;
    }
    for (int32_t a = 0; a < count; ++a)
    {
        const std::string what = "animation " + std::to_string(a);
        SwatchAnimation animation;
        int32_t frames = 0;
        if (!in.Text(animation.Name, SwatchFile::kMaxNameLength, what + " name") ||
            !in.Count(frames, SwatchFile::kMaxFrames, 8, what + " frame count"))
        {
            return false;
        }
        // Count has held the frames against the bytes left at 8 bytes each, so the memory made
        // here is bounded by the file.
        animation.Frames.SetCount(static_cast<uint32_t>(frames));
        for (SwatchAnimation::Frame& frame : animation.Frames)
        {
            // These reads go untested because the frame count check already covers them.
            in.mCursor.ReadI32(frame.Column);
            in.mCursor.ReadI32(frame.Row);
        }
        // The period and flag lie beyond the bytes checked for the frames, so they need their own
        // test.
        if (!in.mCursor.ReadF32(animation.Period) || !in.mCursor.ReadU8(animation.RandomPhase))
        {
            return in.Short(what);
        }
        out.Add(animation);
    }
    return true;
}

} // namespace

// Only the grid is touched; Customs and Animations keep what they hold, so the three files can be
// read in any order.
bool SwatchFile::ReadCollision(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error)
{
    swatch.ReleaseCollision();
    error.clear();
    SwatchReader in(data, size, error);
    if (ReadCollisionGrid(in, swatch))
    {
        return true;
    }
    swatch.ReleaseCollision();
    return false;
}

bool SwatchFile::ReadCustoms(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error)
{
    swatch.Customs.RemoveAll();
    error.clear();
    SwatchReader in(data, size, error);
    if (ReadCustomEntries(in, swatch.Customs))
    {
        return true;
    }
    // Entries are added as they are read, so damage in entry 5 leaves entries 0..4 to be removed
    // here.
    swatch.Customs.RemoveAll();
    return false;
}

bool SwatchFile::ReadAnimations(const uint8_t* data, std::size_t size, SwatchInfo& swatch, std::string& error)
{
    swatch.Animations.RemoveAll();
    error.clear();
    SwatchReader in(data, size, error);
    if (ReadAnimationList(in, swatch.Animations))
    {
        return true;
    }
    // Drops the animations that were complete before the damage, so the list is either whole or
    // empty.
    swatch.Animations.RemoveAll();
    return false;
}
