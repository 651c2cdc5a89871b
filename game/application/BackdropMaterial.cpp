// The backdrop colour's material.
#include "game/application/BackdropMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Loads the backdrop effect and answers its one colour parameter each time the effect asks for it;
// any other name goes on to the base provider.
BackdropMaterial::BackdropMaterial()
{
    LoadEffect("Backdrop Shader", "backdrop.fxo", "BackdropTech");
}

bool BackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString colour = HashedString::FromText("BackdropColor");
    if (binding->name == colour)
    {
        // The choice is made again at each request, so a changed useOwnColour shows at the next
        // one without reloading the effect.
        const VColor c = useOwnColour ? ownColour
                                      : screensim::Colour("CRT", "BackgroundColor",
                                                          VColor(0.0625f, 0.0625f, 0.0625f, 1.0f));
        screensim::SetVector(binding, c.r, c.g, c.b, c.a);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
