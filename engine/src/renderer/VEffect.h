// VEffect: one effect file shared by name through the shader manager. On
// load its parameters are sorted into four scope tables by their "Scope"
// annotation (none, "MatInst", "Renderable", "RendInst" or "Instance"),
// each with a typed setter; parameters whose "AutoGen" is false are left to
// their owners. Techniques are recorded by name.
//
// A missing file or a compile fault shows "Shader Compilation Error" (the
// compiler's text, or "Error loading effect file") and leaves an effect
// without effect object and techniques, which draws nothing.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "platform/Effect.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class VEffect;
class VEffectParam;

struct VEffectTechnique
{
    VEffect* owner = nullptr;
    HashedString name;
    platform::EffectHandle handle = platform::kNoEffectHandle;
};

class VEffectParamTable
{
public:
    VEffectParamTable() = default;
    virtual ~VEffectParamTable();
    VEffectParamTable(const VEffectParamTable&) = delete;
    VEffectParamTable& operator=(const VEffectParamTable&) = delete;
    // Deletes its own bindings and appends a clone of each of the other's.
    virtual void CopyFrom(const VEffectParamTable& other);
    void Clear();

    VArray<VEffectParam*> params; // owned
};

class VParamProvider;

// For each binding in order, the provider's Provide(binding, pass, provider).
void ApplyScopeTable(const VEffectParamTable& table, VParamProvider* provider, HashedString passName);

struct VEffectScopeSet
{
    static constexpr int32_t kDefault = 0;
    static constexpr int32_t kMatInst = 1;
    static constexpr int32_t kRenderable = 2;
    static constexpr int32_t kRendInst = 3;
    VEffectParamTable tables[4];
};

class VEffect
{
public:
    // Loads the file through the stream manager.
    VEffect(HashedString name, const char* fileName);
    // Compiles effect text in memory (fileName names it in messages).
    VEffect(HashedString name, const char* text, size_t length, const char* fileName);
    virtual ~VEffect();
    VEffect(const VEffect&) = delete;
    VEffect& operator=(const VEffect&) = delete;

    VEffectTechnique* FindTechnique(HashedString techniqueName) const;
    // The handle of a parameter or technique of that name; kNoEffectHandle
    // when the effect has neither.
    platform::EffectHandle FindParam(HashedString id) const;
    // Makes this effect current and unsets every texture binding.
    void UnbindTextures();

    const VEffectParamTable& GetTable(int32_t scope) const;
    VEffectScopeSet* GetScopeSet() const;
    HashedString GetName() const { return name; }
    platform::Effect* GetEffectObject() const { return effect.get(); }
    const VMap<HashedString, VEffectTechnique*>& GetTechniques() const { return techniques; }

    VMap<uint32_t, VEffectScopeSet*> scopeSets;
    HashedString name;
    std::unique_ptr<platform::Effect> effect;
    VMap<HashedString, VEffectTechnique*> techniques;

private:
    void Compile(const char* text, size_t length);
    void Parse();
    void Bind(platform::EffectHandle handle);
};
