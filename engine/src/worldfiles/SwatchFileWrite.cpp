// SwatchFile: writing the swatch's companion files, version 1.0.
#include "worldfiles/SwatchFile.h"

#include "foundation/FileUtils.h"

namespace
{

// Writes the two-byte header, 1 then 0, which the three writers below put ahead of their first
// count or size.
void PutVersion(std::string& out)
{
    out.push_back(1);
    out.push_back(0);
}

// The cast keeps the bit pattern, so a negative value is stored in two's complement: -1 becomes
// the bytes FF FF FF FF.
void PutInt(std::string& out, int32_t value)
{
    AppendU32LE(out, static_cast<uint32_t>(value));
}

// Appends a 32-bit length and then that many bytes, with no terminator. The limit is tested before
// anything is appended, so a refused text adds nothing itself, but what earlier calls wrote is
// still in out and the caller has to clear it.
bool PutText(std::string& out, const VString& text, uint32_t limit, const std::string& what, std::string& error)
{
    if (static_cast<uint32_t>(text.GetLength()) > limit)
    {
        error = what + " of " + std::to_string(text.GetLength()) + " bytes is longer than " + std::to_string(limit);
        return false;
    }
    PutInt(out, text.GetLength());
    out.append(text.GetText(), static_cast<std::size_t>(text.GetLength()));
    return true;
}

} // namespace

bool SwatchFile::WriteCollision(const SwatchInfo& swatch, std::string& out, std::string& error)
{
    out.clear();
    error.clear();
    // Negative sizes are refused first because -2 x -3 would otherwise match a grid of 6 bytes.
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass for an
    // empty grid.
    if (swatch.CollisionRows < 0 || swatch.CollisionColumns < 0 ||
        static_cast<int64_t>(swatch.CollisionRows) * swatch.CollisionColumns !=
            static_cast<int64_t>(swatch.Collision.size()))
    {
        error = "the grid of " + std::to_string(swatch.Collision.size()) + " bytes is not " +
                std::to_string(swatch.CollisionRows) + " x " + std::to_string(swatch.CollisionColumns);
        return false;
    }
    PutVersion(out);
    PutInt(out, swatch.CollisionRows);
    PutInt(out, swatch.CollisionColumns);
    out.append(reinterpret_cast<const char*>(swatch.Collision.data()), swatch.Collision.size());
    return true;
}

// Nests the records: each entry's name and properties are followed by its variant count and then
// its variants. The counts go ahead of their items, so the order of the calls here is the file
// layout.
bool SwatchFile::WriteCustoms(const SwatchInfo& swatch, std::string& out, std::string& error)
{
    out.clear();
    error.clear();
    PutVersion(out);
    PutInt(out, static_cast<int32_t>(swatch.Customs.count));
    for (const SwatchCustomEntry& entry : swatch.Customs)
    {
        const std::string what = "custom entry \"" + std::string(entry.Name.GetText()) + "\"";
        if (!PutText(out, entry.Name, kMaxNameLength, what + " name", error) ||
            !PutText(out, entry.Properties, kMaxPropertiesLength, what + " properties", error))
        {
            // A failed write leaves out empty, never a truncated file; error keeps the message
            // from PutText.
            out.clear();
            return false;
        }
        PutInt(out, static_cast<int32_t>(entry.Variants.count));
        for (const SwatchCustomVariant& variant : entry.Variants)
        {
            if (!PutText(out, variant.Name, kMaxNameLength, what + " variant name", error) ||
                !PutText(out, variant.Properties, kMaxPropertiesLength, what + " variant properties", error))
            {
                out.clear();
                return false;
            }
            PutInt(out, variant.Column);
            PutInt(out, variant.Row);
        }
    }
    return true;
}

bool SwatchFile::WriteAnimations(const SwatchInfo& swatch, std::string& out, std::string& error)
{
    out.clear();
    error.clear();
    PutVersion(out);
    PutInt(out, static_cast<int32_t>(swatch.Animations.count));
    for (const SwatchAnimation& animation : swatch.Animations)
    {
        if (!PutText(out, animation.Name, kMaxNameLength, "animation name", error))
        {
            out.clear();
            return false;
        }
        PutInt(out, static_cast<int32_t>(animation.Frames.count));
        for (const SwatchAnimation::Frame& frame : animation.Frames)
        {
            PutInt(out, frame.Column);
            PutInt(out, frame.Row);
        }
        AppendF32LE(out, animation.Period);
        // The phase setting takes a single byte after the four-byte period, so animation records
        // are not padded to four bytes.
        out.push_back(static_cast<char>(animation.RandomPhase));
    }
    return true;
}
