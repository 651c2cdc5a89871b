// Bounded readers of the renderer's table indices.
#include "renderer/RendererSettings.h"

#include "foundation/HashedString.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"

namespace
{
// The variable of that type, without creating it; null when absent.
const VConfigVar* FindVar(const char* section, const char* key, VConfigVarType type)
{
    // Reads go through the current set only and never add an entry, so asking for a setting leaves
    // the configuration as it was.
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return nullptr;
    }
    const HashedString sectionId = HashedString::FromText(section);
    const HashedString keyId = HashedString::FromText(key);
    for (const VConfigSection& s : mgr->GetSet(mgr->GetCurrentSet()))
    {
        if (s.id != sectionId)
        {
            continue;
        }
        for (const VConfigVar& var : s.vars)
        {
            // The type must match too, because the callers read the member of value that belongs
            // to it. A Float named like a wanted Int is passed over, and the caller gets its
            // default.
            if (var.key == keyId && var.type == type)
            {
                return &var;
            }
        }
    }
    return nullptr;
}

int32_t ReadInt(const char* section, const char* key, int32_t def)
{
    const VConfigVar* var = FindVar(section, key, VConfigVarType::Int);
    return var != nullptr ? var->value.i : def;
}
} // namespace

float ReadRendererFloat(const char* section, const char* key, float def)
{
    const VConfigVar* var = FindVar(section, key, VConfigVarType::Float);
    return var != nullptr ? var->value.f : def;
}

bool ReadRendererBool(const char* section, const char* key, bool def)
{
    const VConfigVar* var = FindVar(section, key, VConfigVarType::Bool);
    return var != nullptr ? var->value.b : def;
}

int32_t BoundedIndex(int32_t value, int32_t count)
{
    // For a count of 4, 3 stays 3, while 4 and -1 both become 0. The result is a valid index only
    // if the table has at least one entry.
    return value >= 0 && value < count ? value : 0;
}

int32_t ReadTateIndex()
{
    // Bounded on each read, so a setting of 4 gives 0 here without the stored value being changed.
    return BoundedIndex(ReadInt("Video", "Tate", 0), kTateCount);
}

int32_t ReadColorBlindTypeIndex()
{
    return BoundedIndex(ReadInt("Accessibility", "ColorBlindType", 0), kColorBlindTypeCount);
}
