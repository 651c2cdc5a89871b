// The publisher's screen: clock, fade, scale and the volatile settings.
#include "game/flow/VesperLogoCinematic.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/flow/VesperBackgroundMaterial.h"
#include "game/flow/VesperLogoMaterial.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

namespace
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

const char* const kScreenVars[] = {"Bloom", "CameraEffects"};

// Gives null for a missing variable or one that is not a float, so callers may read value.f as
// soon as the pointer is not null.
VConfigVar* ScreenVar(const char* key)
{
    VConfigVar* var = FindConfigVar(HashedString::FromText("CRT"), HashedString::FromText(key));
    return var != nullptr && var->type == VConfigVarType::Float ? var : nullptr;
}

void RebuildPasses()
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        game->ApplyHighPerfMode();
    }
}
} // namespace

VesperLogoCinematic::VesperLogoCinematic()
{
    duration = kDuration;
    updateMask = kFixedStep;
    blocksInput = true;
    skipDelay = -1.0f;
    skipConfirmWindow = -1.0f;
    priority = 0;
}

// Maps x to a = (x + 1) / 2, applies 6a^5 - 15a^4 + 10a^3 and maps back. For x = 0.5, a is 0.75,
// the polynomial gives about 0.896 and the result is about 0.793. The input is not clamped here.
float VesperLogoCinematic::SmootherStepSigned(float x)
{
    const float a = (x + 1.0f) * 0.5f;
    return (a * a * a * (a * (a * 6.0f - 15.0f) + 10.0f)) * 2.0f - 1.0f;
}

float VesperLogoCinematic::FadeAt(float t, float d)
{
    float f = 1.0f;
    if (t < kFade)
    {
        f = t / kFade;
    }
    else if (t > d - kFade)
    {
        // With d = 5.3 the fade-out starts at 4.65, and t = 4.975 gives 0.325 / 0.65 = 0.5. Past d
        // the quotient turns negative and the clamp holds it at 0.
        f = (d - t) / kFade;
    }
    return Clamp01(f);
}

float VesperLogoCinematic::MarkScaleAt(float t, float d)
{
    // The curve gets 0..1 and not -1..1, so only its upper half is used: growth is fastest at the
    // start and comes to rest at full size. At t = 2.325 of 5.3 the argument is 0.5 and the scale
    // about 0.959. The division needs d to be greater than kFade.
    return 0.8f + 0.2f * SmootherStepSigned(Clamp01(t / (d - kFade)));
}

void VesperLogoCinematic::Begin()
{
    VIntroSplashCinematic::Begin();
    elapsed = 0.0f;
    duration = kDuration;
    if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
    {
        const HashedString volatileSet = HashedString::FromText(kVolatileSet);
        config->GetSet(volatileSet) = config->GetSet(HashedString());
        // The copy has to be current before the loop below looks the variables up, or the zeros
        // would land in the user's own set.
        config->SetCurrentSet(volatileSet);
        for (const char* key : kScreenVars)
        {
            if (VConfigVar* var = ScreenVar(key))
            {
                const bool on = var->value.f != 0.0f;
                var->value.f = 0.0f;
                // A variable that was already zero has not changed, so its listeners are not
                // called.
                if (on)
                {
                    config->NotifyChanged(*var);
                }
            }
        }
    }
    RebuildPasses();
    mBackground.Make(new VesperBackgroundMaterial(), this, "LGI Backdrop");
    mMark.Make(new VesperLogoMaterial(this), this, "LGI Logo");
}

bool VesperLogoCinematic::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString modColor = HashedString::FromText("MeshModColor");
    if (binding->name == modColor)
    {
        const float f = GetFade();
        binding->SetVector(platform::Vector4{f, f, f, 1.0f});
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}

bool VesperLogoCinematic::Update(float time, float delta)
{
    const bool running = VIntroSplashCinematic::Update(time, delta);
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        // Sent after the base update, so the fade uses elapsed as that call leaves it, and it is
        // sent on the last step too.
        game->SetScreenFade(GetFade());
    }
    return running;
}

void VesperLogoCinematic::End(bool interrupted)
{
    if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
    {
        // The live set becomes current before the volatile one is erased, so the current set is
        // never an erased one, and the lookups below find the user's values.
        config->SetCurrentSet(HashedString());
        config->EraseSet(HashedString::FromText(kVolatileSet));
        // Listeners last heard the zeros of the volatile copy.
        for (const char* key : kScreenVars)
        {
            if (VConfigVar* var = ScreenVar(key))
            {
                config->NotifyChanged(*var);
            }
        }
    }
    RebuildPasses();
    mBackground.Release();
    mMark.Release();
    // Comes last because the base End starts the next screen, which must find the configuration
    // restored and both layers released.
    VIntroSplashCinematic::End(interrupted);
}
