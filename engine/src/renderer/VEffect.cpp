// Effects: loading, the scope tables and the technique records.
#include "renderer/VEffect.h"

#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/EffectBuild.h"
#include "platform/GraphicsDevice.h"
#include "platform/System.h"
#include "renderer/VEffectParam.h"
#include "renderer/VParamProvider.h"
#include "renderer/VRenderer.h"

#include <string>

namespace
{
// Turns effect text into an effect object and sorts its parameters by who supplies them. A
// constructor stores an empty scope set, gets the text, then runs Compile and Parse; Parse calls
// Bind for the parameters and records the techniques by name. ApplyScopeTable later walks one
// table and asks a provider to fill each binding. When loading or compiling fails, the effect
// object stays null, the tables stay empty and FindParam returns no handle. Bindings, scope sets
// and technique records are raw pointers that are deleted with their table or effect.
void ShowCompileError(const std::string& text)
{
    platform::System::Get().ShowMessageBox("Shader Compilation Error", text, platform::MessageIcon::Error,
                                           platform::MessageButtons::Ok);
}

// Ignores ASCII case, so "matinst" matches "MatInst". The lengths must agree first, which keeps
// the loop from reading past the end of b.
bool SameText(const std::string& a, const char* b)
{
    if (a.size() != std::char_traits<char>::length(b))
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

VEffectParamTable::~VEffectParamTable()
{
    Clear();
}

void VEffectParamTable::Clear()
{
    for (VEffectParam* param : params)
    {
        delete param;
    }
    params.RemoveAll();
}

void VEffectParamTable::CopyFrom(const VEffectParamTable& other)
{
    // Clear would delete the very bindings about to be cloned, so copying a table onto itself does
    // nothing.
    if (&other == this)
    {
        return;
    }
    Clear();
    for (const VEffectParam* param : other.params)
    {
        params.Add(param->Clone());
    }
}

void ApplyScopeTable(const VEffectParamTable& table, VParamProvider* provider, HashedString passName)
{
    if (provider == nullptr)
    {
        return;
    }
    for (uint32_t i = 0; i < table.params.count; ++i)
    {
        // The provider is also passed as the origin, so a provider further down the chain still
        // knows who was asked first. The result is ignored: a binding that nobody answers is
        // passed over.
        provider->Provide(table.params[i], passName, provider);
    }
}

VEffect::VEffect(HashedString effectName, const char* fileName) : name(effectName)
{
    // Bind uses the scope set without a null check, so set 0 has to be stored before Parse runs.
    scopeSets.Set(0, new VEffectScopeSet());
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = 0;
    if (fileName == nullptr || streams == nullptr || streams->FindSource(fileName, false) < 0 ||
        !streams->ReadFile(fileName, &buffer, &size, false))
    {
        VLog::Log(FormatTemp("VEffect: the effect file '%s' could not be read",
                             fileName != nullptr ? fileName : ""));
        ShowCompileError("Error loading effect file");
        return;
    }
    Compile(buffer, static_cast<size_t>(size));
    delete[] buffer;
    Parse();
}

VEffect::VEffect(HashedString effectName, const char* text, size_t length, const char* fileName)
    : name(effectName)
{
    scopeSets.Set(0, new VEffectScopeSet());
    (void)fileName;
    Compile(text, length);
    Parse();
}

VEffect::~VEffect()
{
    name = HashedString();
    // The renderer holds a bare pointer to the current effect object. It is cleared before
    // effect.reset(), or later parameter setters would act on a deleted object.
    if (VRenderer* renderer = VRenderer::GetExisting();
        renderer != nullptr && renderer->currentEffect == effect.get())
    {
        renderer->currentEffect = nullptr;
    }
    for (auto it = techniques.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    techniques.Clear();
    for (auto it = scopeSets.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    scopeSets.Clear();
    effect.reset();
}

void VEffect::Compile(const char* text, size_t length)
{
    VRenderer* renderer = VRenderer::GetExisting();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    // Without a device this logs and returns with no message box; the effect object stays null and
    // Parse then does nothing.
    if (device == nullptr)
    {
        VLog::Log("VEffect: no device to compile the effect on");
        return;
    }
    std::string errors;
    // Passes compile when first drawn; one that fails says so as a failed load does.
    effect = platform::CreateEffectOnFirstUse(*device, text, length, errors,
                                              [](const std::string& failure)
                                              {
                                                  // This can run after Compile has returned, when a
                                                  // pass is first drawn. The callback captures
                                                  // nothing, so it depends on no local of Compile.
                                                  VLog::Log(FormatTemp("VEffect: compiling failed: %s",
                                                                       failure.c_str()));
                                                  ShowCompileError(failure);
                                              });
    renderer->lastResult = effect != nullptr ? VRenderer::kOk : VRenderer::kInvalidCall;
    if (effect == nullptr)
    {
        VLog::Log(FormatTemp("VEffect: compiling failed: %s", errors.c_str()));
        if (!errors.empty())
        {
            ShowCompileError(errors);
        }
        else
        {
            ShowCompileError("Error loading effect file");
        }
    }
}

void VEffect::Parse()
{
    if (effect == nullptr)
    {
        return;
    }
    for (int i = 0; i < effect->GetParameterCount(); ++i)
    {
        Bind(effect->GetParameter(i));
    }
    for (int i = 0; i < effect->GetTechniqueCount(); ++i)
    {
        const platform::EffectHandle handle = effect->GetTechnique(i);
        const std::string* techniqueName = effect->GetTechniqueName(handle);
        if (techniqueName == nullptr)
        {
            continue;
        }
        const HashedString id = HashedString::FromText(techniqueName->c_str());
        auto* record = new VEffectTechnique{this, id, effect->GetTechniqueByName(*techniqueName)};
        // The map holds raw pointers, so when two techniques share a name the earlier record is
        // deleted before the later one takes its place.
        if (auto* old = techniques.Find(id))
        {
            delete old->value;
        }
        techniques.Set(id, record);
    }
}

// Reads a parameter's annotations to choose its table, derives the setter kind from its class and
// type, then adds a binding. A float with Scope = "Instance" and no AutoGen note becomes a kFloat
// binding in table 3. Unknown scope text leaves the scope as it was, which is kDefault unless an
// earlier note set it.
void VEffect::Bind(platform::EffectHandle handle)
{
    const platform::EffectParamDesc* desc = effect->GetParameterDesc(handle);
    if (desc == nullptr)
    {
        return;
    }
    int32_t scope = VEffectScopeSet::kDefault;
    bool autoGen = true;
    for (const platform::EffectAnnotation& note : desc->annotations)
    {
        if (SameText(note.name, "Scope") && note.type == platform::EffectParamType::String)
        {
            if (SameText(note.text, "MatInst"))
            {
                scope = VEffectScopeSet::kMatInst;
            }
            else if (SameText(note.text, "Renderable"))
            {
                scope = VEffectScopeSet::kRenderable;
            }
            else if (SameText(note.text, "RendInst") || SameText(note.text, "Instance"))
            {
                scope = VEffectScopeSet::kRendInst;
            }
        }
        else if (SameText(note.name, "AutoGen") && note.type == platform::EffectParamType::Bool &&
                 note.paramClass == platform::EffectParamClass::Scalar)
        {
            // An AutoGen note that carries no number counts as false, so its parameter gets no
            // binding.
            autoGen = !note.numbers.empty() && note.numbers[0] != 0.0f;
        }
    }
    // Kind 0 means no setter fits. Structs, objects other than textures and scalars other than
    // float, int and bool keep it and are not bound.
    int32_t kind = 0;
    int32_t elements = desc->elements;
    using platform::EffectParamClass;
    using platform::EffectParamType;
    switch (desc->paramClass)
    {
        case EffectParamClass::Scalar:
            kind = desc->type == EffectParamType::Float  ? VEffectParam::kFloat
                   : desc->type == EffectParamType::Int  ? VEffectParam::kInt
                   : desc->type == EffectParamType::Bool ? VEffectParam::kBool
                                                         : 0;
            break;
        case EffectParamClass::Vector:
            kind = VEffectParam::kVector;
            break;
        case EffectParamClass::MatrixRows:
        case EffectParamClass::MatrixColumns:
            kind = VEffectParam::kMatrix;
            break;
        case EffectParamClass::Object:
            kind = desc->type == EffectParamType::Texture ? VEffectParam::kTexture : 0;
            elements = 0;
            break;
        case EffectParamClass::Struct:
            break;
    }
    if (autoGen && kind != 0)
    {
        const HashedString id = HashedString::FromText(desc->name.c_str());
        GetScopeSet()->tables[scope].params.Add(
            new VEffectParam(effect->GetParameterByName(desc->name), id, kind, elements, this));
    }
    // A struct has no binding of its own. Its members are bound one by one, and each goes by its
    // own annotations: the scope of the struct is not handed down.
    if (desc->paramClass == EffectParamClass::Struct)
    {
        for (platform::EffectHandle member : desc->members)
        {
            Bind(member);
        }
    }
}

VEffectScopeSet* VEffect::GetScopeSet() const
{
    const auto* node = scopeSets.Find(0);
    return node != nullptr ? node->value : nullptr;
}

// An out-of-range scope or a missing set yields a shared empty table, so callers can walk the
// result without a null check.
const VEffectParamTable& VEffect::GetTable(int32_t scope) const
{
    static const VEffectParamTable empty;
    VEffectScopeSet* set = GetScopeSet();
    if (set == nullptr || scope < 0 || scope > 3)
    {
        return empty;
    }
    return set->tables[scope];
}

VEffectTechnique* VEffect::FindTechnique(HashedString techniqueName) const
{
    const auto* node = techniques.Find(techniqueName);
    return node != nullptr ? node->value : nullptr;
}

// Parameters are looked up before techniques, so a parameter wins when both have the same name.
// The lookup needs the text behind the hash; an id without text finds nothing.
platform::EffectHandle VEffect::FindParam(HashedString id) const
{
    const char* text = id.GetText();
    if (effect == nullptr || text == nullptr)
    {
        return platform::kNoEffectHandle;
    }
    const platform::EffectHandle param = effect->GetParameterByName(text);
    if (param != platform::kNoEffectHandle)
    {
        return param;
    }
    if (const VEffectTechnique* technique = FindTechnique(id))
    {
        return technique->handle;
    }
    return platform::kNoEffectHandle;
}

// The effect must be made current before the loop, because ClearTexture acts on the renderer's
// current effect object and would otherwise unset handles on another effect. The pass count is
// reset too, since it belonged to whichever effect was current before.
void VEffect::UnbindTextures()
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer != nullptr)
    {
        renderer->currentEffect = effect.get();
        renderer->passCount = 0;
    }
    VEffectScopeSet* set = GetScopeSet();
    if (set == nullptr)
    {
        return;
    }
    for (VEffectParamTable& table : set->tables)
    {
        for (VEffectParam* param : table.params)
        {
            param->ClearTexture();
        }
    }
}
