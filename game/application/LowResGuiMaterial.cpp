// The low-resolution screen's GUI parameters.
#include "game/application/LowResGuiMaterial.h"

#include "game/application/HolmakGame.h"
#include "renderer/VEffectParam.h"

namespace
{
// Answers the screen-size and offset parameters of a GUI effect with values of the low-resolution
// screen, and leaves the rest to ProvideElementParams. The names are hashed once, when N() is
// first called, so each later request costs only comparisons.
struct Names
{
    HashedString invHalfWidth = HashedString::FromText("invHalfScreenWidth");
    HashedString invHalfHeight = HashedString::FromText("invHalfScreenHeight");
    HashedString xOffset = HashedString::FromText("xOffset");
    HashedString yOffset = HashedString::FromText("yOffset");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

bool LowResGuiMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.invHalfWidth)
    {
        // The game's step once the viewport is set; the fixed screen's before.
        const HolmakGame* game = HolmakGame::GetExisting();
        const float step = game != nullptr ? game->GetLowResTexelStep() : 0.0f;
        // A step of 0 means there is no game or no viewport yet; the fallback is then 2 / 256 = 1
        // / 128, one pixel in a range two units wide.
        binding->SetFloat(step > 0.0f ? step : 2.0f / static_cast<float>(HolmakGame::kLowResWidth));
    }
    else if (id == n.invHalfHeight)
    {
        binding->SetFloat(kInvHalfScreenHeight);
    }
    else if (id == n.xOffset || id == n.yOffset)
    {
        // Answered here with 0 so that a menu's position cannot shift this material's picture.
        binding->SetFloat(0.0f);
    }
    else
    {
        return ProvideElementParams(binding, passName, origin);
    }
    return true;
}
