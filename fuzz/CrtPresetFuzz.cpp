// Fuzz target: a CRT preset file (a user's "UserN.ini" or a packaged ".vps")
// read into a preset set over variables like the game's. Every ranged number
// of the set stays finite and within its range, the live values and their
// callbacks are left alone, the set keeps no file bounds afterwards, and what
// the set writes reads back within the ranges again.
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/menus/CRTPresets.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
int gCalls = 0;
void Count()
{
    ++gCalls;
}

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Ranged
{
    const char* section;
    const char* key;
    float def;
    float minimum;
    float maximum;
};

const Ranged kRanged[] = {
    {"CRT", "Sat", 1.35f, 0.0f, 4.0f},          {"CRT", "Barrel", -0.07f, -0.5f, 2.0f},
    {"CRT", "NormalFOV", 15.0f, 0.05f, 60.0f},  {"NTSC", "Tint", 5.1831856f, 4.6831856f, 5.6831856f},
    {"Lighting", "LightPosY", -10.0f, -20.0f, 20.0f},
};

void RegisterAll(VConfigVarMgr& mgr)
{
    mgr.RegisterBool(Id("CRT"), Id("Sim"), true, &Count);
    mgr.RegisterColor(Id("CRT"), Id("BackgroundColor"), 0.0625f, 0.0625f, 0.0625f, 1.0f, &Count);
    for (const Ranged& r : kRanged)
    {
        mgr.RegisterFloat(Id(r.section), Id(r.key), r.def, &Count);
        VConfigVar* var = mgr.GetVar(Id(r.section), Id(r.key));
        var->ranged = true;
        var->minimum = r.minimum;
        var->maximum = r.maximum;
    }
    mgr.RegisterBool(Id("Lighting"), Id("ShowBorder"), true, &Count);
    gCalls = 0;
}

std::string Values(VConfigVarMgr& mgr, HashedString set)
{
    return mgr.FormatSet(set);
}

void CheckSet(VConfigVarMgr& mgr, HashedString set)
{
    for (const Ranged& r : kRanged)
    {
        for (const VConfigVar& var : mgr.GetSectionInSet(set, Id(r.section))->vars)
        {
            if (var.key != Id(r.key))
            {
                continue;
            }
            if (!std::isfinite(var.value.f) || var.value.f < r.minimum || var.value.f > r.maximum || var.bounded)
            {
                std::abort();
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    const HashedString set = Id("User1");

    VConfigVarMgr::DestroyInstance();
    VConfigVarMgr* first = VConfigVarMgr::GetInstance();
    RegisterAll(*first);
    const std::string live = Values(*first, HashedString::None());
    CopyCRTSections(HashedString::None(), set, true);
    ApplyCRTPresetText(set, text.get(), static_cast<int32_t>(size));
    CheckSet(*first, set);
    if (gCalls != 0 || Values(*first, HashedString::None()) != live)
    {
        std::abort();
    }
    const std::string written = Values(*first, set);

    VConfigVarMgr::DestroyInstance();
    VConfigVarMgr* second = VConfigVarMgr::GetInstance();
    RegisterAll(*second);
    CopyCRTSections(HashedString::None(), set, true);
    ApplyCRTPresetText(set, written.data(), static_cast<int32_t>(written.size()));
    CheckSet(*second, set);
    VConfigVarMgr::DestroyInstance();
    return 0;
}
