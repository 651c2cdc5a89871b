// The effect registry.
#include "renderer/VShaderMgr.h"

#include "foundation/VCoreApp.h"
#include "renderer/VEffect.h"
#include "renderer/VRenderer.h"

#include <new>

namespace
{
// Shares one effect per name among its users, counts them, and passes device events on to the
// effects. Each successful GetEffect adds a user and needs a matching ReleaseEffect; the last
// release deletes the effect. Loss and reset go over the same map and skip entries without an
// effect object.
VShaderMgr* gShaders = nullptr;
} // namespace

// Null once the application is exiting if no manager exists, so a late caller cannot bring it
// back; also null if the allocation fails.
VShaderMgr* VShaderMgr::GetInstance()
{
    if (gShaders == nullptr && !VCoreApp::IsExiting())
    {
        gShaders = new (std::nothrow) VShaderMgr();
    }
    return gShaders;
}

VShaderMgr* VShaderMgr::GetExisting()
{
    return gShaders;
}

void VShaderMgr::DestroyInstance()
{
    delete gShaders;
    gShaders = nullptr;
}

VShaderMgr::~VShaderMgr()
{
    DestroyAll();
}

// The name alone is the key: a known name returns the effect already held, whatever fileName says.
// A null fileName is refused before the lookup and adds no user.
VEffect* VShaderMgr::GetEffect(HashedString name, const char* fileName)
{
    if (fileName == nullptr)
    {
        return nullptr;
    }
    if (auto* node = mEffects.Find(name))
    {
        ++node->value.count;
        return node->value.effect;
    }
    auto* effect = new VEffect(name, fileName);
    mEffects.Set(name, Entry{effect, 1});
    return effect;
}

void VShaderMgr::ReleaseEffect(HashedString name)
{
    auto* node = mEffects.Find(name);
    if (node == nullptr)
    {
        return;
    }
    // Done at each release, even when other users remain.
    node->value.effect->UnbindTextures();
    // From a count of 2 the first release leaves 1 and keeps the effect; the second reaches 0,
    // deletes it and drops the entry.
    if (--node->value.count <= 0)
    {
        delete node->value.effect;
        mEffects.Erase(name);
    }
}

int32_t VShaderMgr::GetCount(HashedString name) const
{
    const auto* node = mEffects.Find(name);
    return node != nullptr ? node->value.count : 0;
}

uint32_t VShaderMgr::GetEffectCount() const
{
    uint32_t n = 0;
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        ++n;
    }
    return n;
}

// Ignores the counts, so effect pointers still held elsewhere are dead afterwards.
void VShaderMgr::DestroyAll()
{
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value.effect;
    }
    mEffects.Clear();
}

void VShaderMgr::OnLostDevice()
{
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        if (platform::Effect* object = it.node->value.effect->GetEffectObject())
        {
            object->OnLostDevice();
        }
    }
}

void VShaderMgr::OnResetDevice()
{
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        if (platform::Effect* object = it.node->value.effect->GetEffectObject())
        {
            object->OnResetDevice();
        }
    }
}

void VShaderMgr::UnbindAllTextures()
{
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        it.node->value.effect->UnbindTextures();
    }
}

// Opens and closes each pass of each effect without drawing. If Begin fails, End is left out, as
// nothing was opened.
void VShaderMgr::ApplyAll()
{
    VRenderer* renderer = VRenderer::GetExisting();
    for (auto it = mEffects.Begin(); it.IsValid(); it.Next())
    {
        platform::Effect* object = it.node->value.effect->GetEffectObject();
        if (object == nullptr)
        {
            continue;
        }
        int passes = 0;
        if (!object->Begin(passes))
        {
            continue;
        }
        for (int pass = 0; pass < passes; ++pass)
        {
            object->BeginPass(pass);
            object->EndPass();
        }
        object->End();
        if (renderer != nullptr)
        {
            renderer->lastResult = VRenderer::kOk;
        }
    }
}

// Takes its arguments in the opposite order to the member function. Null without a manager or a
// file name.
VEffect* GetEffect(const char* fileName, HashedString name)
{
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    return shaders != nullptr ? shaders->GetEffect(name, fileName) : nullptr;
}
