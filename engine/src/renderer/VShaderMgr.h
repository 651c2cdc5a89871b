// VShaderMgr: one VEffect per effect name, shared with a reference count.
// Every GetEffect is paired with a ReleaseEffect of the same name. It also
// carries every effect object through a lost device. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"

#include <cstdint>

class VEffect;

class VShaderMgr
{
public:
    struct Entry
    {
        VEffect* effect = nullptr;
        int32_t count = 0;
    };

    static VShaderMgr* GetInstance();
    static VShaderMgr* GetExisting();
    static void DestroyInstance();

    // The effect of that name, loaded from the file on first use (also when
    // loading fails); null for no file.
    VEffect* GetEffect(HashedString name, const char* fileName);
    void ReleaseEffect(HashedString name);
    int32_t GetCount(HashedString name) const;
    uint32_t GetEffectCount() const;
    void DestroyAll();
    void OnLostDevice();
    void OnResetDevice();
    void UnbindAllTextures();
    // Runs every pass of every loaded effect once.
    void ApplyAll();

    VShaderMgr(const VShaderMgr&) = delete;
    VShaderMgr& operator=(const VShaderMgr&) = delete;

private:
    VShaderMgr() = default;
    ~VShaderMgr();

    VMap<HashedString, Entry> mEffects;
};

// The same through the manager.
VEffect* GetEffect(const char* fileName, HashedString name);
