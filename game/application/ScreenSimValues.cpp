// What the screen simulation's materials read while they answer parameters.
#include "game/application/ScreenSimValues.h"

#include "foundation/VConfigVar.h"
#include "game/application/HolmakGame.h"
#include "menus/VMenuMgr.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"

#include <cstdlib>

namespace screensim
{
namespace
{
// Gathers settings, game, renderer, menu and camera state for the materials, and answers the
// parameters several of them share. Nothing read from those objects is cached, so each call sees
// the current state, and each getter has a fallback for when its source does not exist. The
// Provide helpers return true when a name is theirs, even if they set no value, and false to let
// the caller look further.
HashedString Section(const char* section)
{
    // A null or empty section becomes the None name, which is how HighPerfMode, a setting without
    // a section, is looked up.
    return section != nullptr && section[0] != '\0' ? HashedString::FromText(section) : HashedString::None();
}
} // namespace

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

float Float(const char* section, const char* key, float def)
{
    return ReadConfigFloat(Section(section), HashedString::FromText(key), def);
}

bool Bool(const char* section, const char* key, bool def)
{
    return ReadConfigBool(Section(section), HashedString::FromText(key), def);
}

VColor Colour(const char* section, const char* key, const VColor& def)
{
    const VConfigVar* var = FindConfigVar(Section(section), HashedString::FromText(key));
    // The type is checked before the value is read as four colour channels; a variable of another
    // type yields def.
    if (var == nullptr || var->type != VConfigVarType::Color)
    {
        return def;
    }
    return VColor(var->value.c[0], var->value.c[1], var->value.c[2], var->value.c[3]);
}

int32_t GameWidth()
{
    const HolmakGame* game = Game();
    // A width of 0 or less counts as not yet known and gives the constant.
    return game != nullptr && game->GetLowResWidth() > 0 ? game->GetLowResWidth() : HolmakGame::kLowResWidth;
}

float BackBufferWidth()
{
    // The game's own size wins when it is above 0; otherwise the renderer is asked, and without
    // one the result is 0. Callers that divide by the width or height must test for that 0.
    if (const HolmakGame* game = Game(); game != nullptr && game->GetBackBufferWidth() > 0)
    {
        return static_cast<float>(game->GetBackBufferWidth());
    }
    const VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? static_cast<float>(renderer->GetBackBufferWidth()) : 0.0f;
}

float BackBufferHeight()
{
    if (const HolmakGame* game = Game(); game != nullptr && game->GetBackBufferHeight() > 0)
    {
        return static_cast<float>(game->GetBackBufferHeight());
    }
    const VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? static_cast<float>(renderer->GetBackBufferHeight()) : 0.0f;
}

float ScreenAspect()
{
    const HolmakGame* game = Game();
    // An aspect set by the game takes precedence over the buffer's shape; otherwise 1920 x 1080
    // gives about 1.778, and an unknown height gives 0.
    if (game != nullptr && game->GetAspect() > 0.0f)
    {
        return game->GetAspect();
    }
    const float h = BackBufferHeight();
    return h > 0.0f ? BackBufferWidth() / h : 0.0f;
}

float CameraEffectsAmount()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetCameraEffectsAmount() : 0.0f;
}

float PauseOpacity()
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr ? menus->GetPauseOpacity(false) : 0.0f;
}

VCamera* MainCamera()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetCamera() : nullptr;
}

bool CrtSimulationOn()
{
    const HolmakGame* game = Game();
    // The game's own state decides when there is a game. Without one the two settings are read
    // directly, and if both are missing the defaults turn the simulation on.
    return game != nullptr ? game->IsCrtSimulationOn()
                           : Bool("CRT", "Sim", true) && !Bool(nullptr, "HighPerfMode", false);
}

int32_t Rand15()
{
    // The remainder keeps the low 15 bits, so 40000 becomes 7232. Where the generator already
    // stops at 32767 the value is unchanged.
    return std::rand() % 32768;
}

void SetVector(VEffectParam* binding, float x, float y, float z, float w)
{
    binding->SetVector(platform::Vector4{x, y, z, w});
}

bool ProvideDepthPlanes(VEffectParam* binding)
{
    static const HashedString nearPlane = HashedString::FromText("nearPlaneDepth");
    static const HashedString invRange = HashedString::FromText("invNearFarPlaneDepth");
    // Other names leave before the camera is looked up.
    if (binding->name != nearPlane && binding->name != invRange)
    {
        return false;
    }
    if (const VCamera* camera = MainCamera())
    {
        if (binding->name == nearPlane)
        {
            binding->SetFloat(camera->nearZ);
        }
        else if (camera->farZ != camera->nearZ)
        {
            // Near 1 and far 101 give 0.01. Equal planes would divide by zero, so the value is
            // then left unset.
            binding->SetFloat(1.0f / (camera->farZ - camera->nearZ));
        }
    }
    // Reached without a camera too: the name is still claimed.
    return true;
}

bool ProvideBloomAndPause(VEffectParam* binding)
{
    static const HashedString downsample = HashedString::FromText("DownsampleBuffer");
    static const HashedString region = HashedString::FromText("DownsampleBufferSampleRegion");
    static const HashedString rcpScreen = HashedString::FromText("RcpScreenSize");
    static const HashedString offset = HashedString::FromText("DownsampleOffset");
    static const HashedString bloomScale = HashedString::FromText("BloomScale");
    static const HashedString pause = HashedString::FromText("PauseOpacity");
    const HashedString name = binding->name;
    if (name == downsample || name == region || name == rcpScreen || name == offset)
    {
        // Claimed with no value set. PostUpsampleMaterial needs real values for these names and so
        // answers them itself.
        return true;
    }
    if (name == bloomScale)
    {
        const float down = Float("CRT", "BloomDown", 0.025f);
        const float w = BackBufferWidth();
        // The setting applies to the height and x is corrected by the aspect: 0.025 at 1920 x 1080
        // gives (0.0140625, 0.025). An unknown width gives x = 0.
        SetVector(binding, w > 0.0f ? down * BackBufferHeight() / w : 0.0f, down);
        return true;
    }
    if (name == pause)
    {
        binding->SetFloat(PauseOpacity());
        return true;
    }
    return false;
}

} // namespace screensim
