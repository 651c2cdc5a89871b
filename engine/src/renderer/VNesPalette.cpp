// The fixed palette and its fade level.
#include "renderer/VNesPalette.h"

#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "renderer/VImage.h"

#include <cmath>
#include <new>
#include <vector>

namespace
{
// Keeps one lazily made palette, whose colours are stored as bytes and as floats under the same
// index, with a map from packed RGB to the slot. Loading fills all three together, and colour
// lookups go through the map to the float table. The fade level is separate state that loading
// does not touch.
VNesPalette* gPalette = nullptr;
const char* const kPaletteFile = "nes_palette_w_trans.pal";
} // namespace

VNesPalette* VNesPalette::GetInstance()
{
    // The file is tried once, when the object is made. If it is missing or refused, the palette
    // still exists with zeroed tables, and later calls do not retry. Once the application is
    // exiting, no new palette is made.
    if (gPalette == nullptr && !VCoreApp::IsExiting())
    {
        gPalette = new (std::nothrow) VNesPalette();
        VStreamMgr* streams = VStreamMgr::GetInstance();
        if (gPalette != nullptr && streams != nullptr && streams->FindSource(kPaletteFile, false) >= 0)
        {
            char* buffer = nullptr;
            int64_t size = 0;
            if (streams->ReadFile(kPaletteFile, &buffer, &size, false))
            {
                gPalette->LoadFromMemory(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
            }
            delete[] buffer;
        }
    }
    return gPalette;
}

VNesPalette* VNesPalette::GetExisting()
{
    return gPalette;
}

void VNesPalette::DestroyInstance()
{
    delete gPalette;
    gPalette = nullptr;
}

VNesPalette::VNesPalette() = default;

VNesPalette::~VNesPalette() = default;

bool VNesPalette::LoadFromMemory(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> entries;
    // Parsing comes before any table is changed, so a refused file leaves the previous colours and
    // lookup intact.
    if (!ReadRiffPalette(bytes, size, entries))
    {
        return false;
    }
    entries.resize(256 * 4, 0); // entries past the file's count stay black
    mLookup.Clear();
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t c = 0; c < 14; ++c)
        {
            // The source rows are 16 entries wide but only the first 14 are kept, so the two
            // indices differ. Row 2, column 3 reads entry 35 at byte 140 and is stored at index
            // 31.
            const uint8_t* e = entries.data() + static_cast<size_t>(r * 16 + c) * 4;
            const int32_t index = c + r * 14;
            // Stored blue, green, red, flags.
            mBytes[index][0] = e[2];
            mBytes[index][1] = e[1];
            mBytes[index][2] = e[0];
            mBytes[index][3] = e[3];
            mFloats[index][0] = e[0] / 255.0f;
            mFloats[index][1] = e[1] / 255.0f;
            mFloats[index][2] = e[2] / 255.0f;
            mFloats[index][3] = e[3] / 255.0f;
            const uint32_t rgb =
                static_cast<uint32_t>(e[0]) * 65536u + static_cast<uint32_t>(e[1]) * 256u + e[2];
            mLookup.Set(rgb, VPaletteSlot{c, r});
        }
    }
    return true;
}

void VNesPalette::GetColorFloat(uint32_t code, float out[4]) const
{
    const auto set = [out](float r, float g, float b, float a)
    {
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    };
    switch (code)
    {
        case 0xFF000001u:
            return set(1.0f, 1.0f, 1.0f, 1.0f);
        case 0xFF000002u:
            return set(0.667f, 0.667f, 0.667f, 1.0f);
        case 0xFF000003u:
            return set(0.333f, 0.333f, 0.333f, 1.0f);
        default:
            break;
    }
    // This test must follow the switch, because the three special codes are also above 0xFFFFFF.
    if (code > 0xFFFFFFu)
    {
        return set(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (const auto* found = mLookup.Find(code))
    {
        const float* f = mFloats[found->value.column + found->value.row * 14];
        return set(f[0], f[1], f[2], f[3]);
    }
    set(1.0f, 0.0f, 1.0f, 1.0f);
}

void VNesPalette::SetFadeLevel(float level)
{
    mFadeLevel = level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f; // NaN gives 0
}

int32_t VNesPalette::GetFadeStep() const
{
    // A level of 0.5 gives 2.5 and so step 2; a full level of 1 gives 5, which is cut to 4.
    const int32_t step = static_cast<int32_t>(std::floor(mFadeLevel * 5.0f));
    return step < 0 ? 0 : (step > 4 ? 4 : step);
}
