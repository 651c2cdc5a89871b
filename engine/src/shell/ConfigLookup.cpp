// Non-creating lookups into the configuration store.
#include "shell/ConfigLookup.h"

#include "foundation/VConfigVarMgr.h"

// Looks variables up by scanning the current set's sections in order, and the typed readers and
// the writer build on that. Untyped entries are passed over, and a section without the key does
// not end the search if another has the same id. The pointer leads into the store itself, so
// writes through it change the live variable.
VConfigVar* FindConfigVar(HashedString section, HashedString key)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return nullptr;
    }
    for (VConfigSection& s : mgr->GetSet(mgr->GetCurrentSet()))
    {
        if (s.id != section)
        {
            continue;
        }
        for (VConfigVar& var : s.vars)
        {
            if (var.key == key && var.type != VConfigVarType::Untyped)
            {
                return &var;
            }
        }
    }
    return nullptr;
}

bool ReadConfigBool(HashedString section, HashedString key, bool def)
{
    const VConfigVar* var = FindConfigVar(section, key);
    return var != nullptr && var->type == VConfigVarType::Bool ? var->value.b : def;
}

float ReadConfigFloat(HashedString section, HashedString key, float def)
{
    const VConfigVar* var = FindConfigVar(section, key);
    if (var == nullptr)
    {
        return def;
    }
    if (var->type == VConfigVarType::Float)
    {
        return var->value.f;
    }
    // Integers are converted, so a setting stored as 2 reads as 2.0; a bool gives the default.
    if (var->type == VConfigVarType::Int)
    {
        return static_cast<float>(var->value.i);
    }
    return def;
}

void WriteConfigBool(HashedString section, HashedString key, bool value)
{
    VConfigVar* var = FindConfigVar(section, key);
    if (var != nullptr && var->type == VConfigVarType::Bool)
    {
        var->SetBool(value);
    }
}
