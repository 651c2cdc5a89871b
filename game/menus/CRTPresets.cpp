// CRT presets: copying, reading and writing the screen simulation's sections.
#include "game/menus/CRTPresets.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "foundation/SettingsFile.h"
#include "foundation/VArray.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Moves the screen simulation's sections between the live settings, named configuration sets and
// preset files. Packaged and user files both end in ApplyCRTPresetText, which narrows the set's
// bounds, applies the text and puts the bounds back. PrepareUserCRTPreset resets the set to
// defaults before it writes or reads a file, so a file created on the way holds those defaults.
// The settings themselves live in the shared VConfigVarMgr.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Copying and bounding both take their sections from this one list, so they cover the same
// settings.
VArray<HashedString> PresetSections()
{
    VArray<HashedString> sections;
    for (const char* name : {"CRT", "NTSC", "Lighting"})
    {
        sections.Add(Id(name));
    }
    return sections;
}

// A ranged variable's bounds as they were before a read held it to its range.
struct SavedBounds
{
    // The variable is remembered by section and index, not by pointer, so restoring does not
    // depend on its storage staying in place while the text is applied.
    HashedString section;
    uint32_t index = 0;
    bool bounded = false;
    float lowest = 0.0f;
    float highest = 0.0f;
};

// Preset files come from outside (edited by hand, shared between players):
// while one is read into the set, every ranged number of the preset sections
// is held to its slider range, so the settings file reader clamps what lies
// beyond and logs it by name. The live set's variables are left as they are.
VArray<SavedBounds> BoundToRanges(VConfigVarMgr& mgr, HashedString set)
{
    VArray<SavedBounds> saved;
    for (HashedString sectionId : PresetSections())
    {
        VConfigSection* section = mgr.GetSectionInSet(set, sectionId);
        for (uint32_t i = 0; i < section->vars.count; ++i)
        {
            VConfigVar& var = section->vars[i];
            if (!var.ranged || (var.type != VConfigVarType::Float && var.type != VConfigVarType::Int))
            {
                continue;
            }
            SavedBounds before;
            before.section = sectionId;
            before.index = i;
            before.bounded = var.bounded;
            before.lowest = var.lowest;
            before.highest = var.highest;
            saved.Add(before);
            // minimum and maximum are the slider's range, lowest and highest the bounds enforced
            // on reading. An unbounded variable with a slider from 0 to 1 is thus bounded to 0 and
            // 1 until RestoreBounds puts the saved values back.
            var.bounded = true;
            var.lowest = var.minimum;
            var.highest = var.maximum;
        }
    }
    return saved;
}

// Expects the list that BoundToRanges returned for the same set. An index past the section's
// present end is skipped.
void RestoreBounds(VConfigVarMgr& mgr, HashedString set, const VArray<SavedBounds>& saved)
{
    for (const SavedBounds& before : saved)
    {
        VConfigSection* section = mgr.GetSectionInSet(set, before.section);
        if (before.index < section->vars.count)
        {
            VConfigVar& var = section->vars[before.index];
            var.bounded = before.bounded;
            var.lowest = before.lowest;
            var.highest = before.highest;
        }
    }
}

VString PackagedPresetName(HashedString set)
{
    const char* name = set.GetText();
    return VString(name != nullptr ? name : "") + ".vps";
}
} // namespace

namespace crtpresets
{
int32_t ReadMode()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    // Used only as the fallback for reading HighPerfMode; without a game object it is false.
    const bool highPerfDefault = game != nullptr && game->GetDefaultHighPerfMode();
    if (ReadConfigBool(HashedString::None(), Id("HighPerfMode"), highPerfDefault))
    {
        return kModeHighPerf;
    }
    return ReadConfigBool(Id("CRT"), Id("Sim"), true) ? kModeCrtOn : kModeCrtOff;
}

// Only kModeCrtOn leaves CRT.Sim on. Choosing kModeHighPerf writes Sim off and HighPerfMode on,
// and kModeCrtOff writes both off.
void ApplyMode(int32_t mode)
{
    WriteConfigBool(Id("CRT"), Id("Sim"), mode == kModeCrtOn);
    WriteConfigBool(HashedString::None(), Id("HighPerfMode"), mode == kModeHighPerf);
}

VString UserPresetPath(HashedString set)
{
    const VCoreApp* app = VCoreApp::GetStored();
    VString folder;
    if (app == nullptr || !GetUserDataPath(app->GetConfigFolder(), folder, app->GetGameFolderName(), true))
    {
        return VString();
    }
    const char* name = set.GetText();
    return folder + (name != nullptr ? name : "") + ".ini";
}
} // namespace crtpresets

void CopyCRTSections(HashedString source, HashedString target, bool resetToDefaults)
{
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->CopySections(source, target, PresetSections(), resetToDefaults);
    }
}

void ApplyCRTPresetText(HashedString set, const char* text, int32_t size)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr || text == nullptr || size < 0)
    {
        return;
    }
    // The narrowed bounds must last only for ApplyText. Without the restore the set would keep its
    // slider ranges as bounds for later changes too.
    const VArray<SavedBounds> saved = BoundToRanges(*mgr, set);
    mgr->ApplyText(text, size, set);
    RestoreBounds(*mgr, set, saved);
}

void LoadCRTPreset(HashedString set, bool packaged)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    if (packaged)
    {
        VStreamMgr* streams = VStreamMgr::GetInstance();
        char* bytes = nullptr;
        int64_t size = -1;
        if (streams != nullptr && streams->ReadFile(PackagedPresetName(set).GetText(), &bytes, &size))
        {
            // After a successful read the buffer belongs to this function, and the owner frees it
            // even when the file is too large to apply.
            const std::unique_ptr<char[]> owned(bytes);
            // The text size is passed on as 32 bits, so a larger file is ignored as a whole and
            // not cut short.
            if (size <= static_cast<int64_t>(std::numeric_limits<int32_t>::max()))
            {
                ApplyCRTPresetText(set, bytes, static_cast<int32_t>(size));
            }
        }
        return;
    }
    const VString path = crtpresets::UserPresetPath(set);
    if (path.IsEmpty())
    {
        return;
    }
    std::string text;
    const SettingsRead read = ReadSettingsFile(path.GetText(), text);
    // Only the Missing result leads to a write. Any other failure leaves both the file and the set
    // as they are.
    if (read == SettingsRead::Missing)
    {
        // The set holds the defaults here.
        SaveCRTPreset(set);
    }
    else if (read == SettingsRead::Read && text.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        ApplyCRTPresetText(set, text.data(), static_cast<int32_t>(text.size()));
    }
}

bool SaveCRTPreset(HashedString set)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    const VString path = crtpresets::UserPresetPath(set);
    return mgr != nullptr && !path.IsEmpty() && mgr->WriteSet(path.GetText(), set);
}

void PrepareUserCRTPreset(bool packaged, HashedString set)
{
    // Starting from the defaults means that a key absent from the preset file ends up at its
    // default and not at whatever the set held before.
    CopyCRTSections(HashedString::None(), set, true);
    const VString path = crtpresets::UserPresetPath(set);
    if (!packaged && !path.IsEmpty() && !FileExists(path.GetText()))
    {
        // The new file is not read back, since the set already holds the values just written.
        SaveCRTPreset(set);
        return;
    }
    LoadCRTPreset(set, packaged);
}
