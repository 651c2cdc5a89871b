// The game's render-target kind and its render-path word.
#include "game/application/HolmakRenderTarget.h"

#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VString.h"
#include "game/application/HolmakGame.h"

// Keeps a render target at the game's own picture size, with the width taken from the running game
// and the height fixed at kLines. HolmakRenderPathHook makes such targets from render-path
// elements and OnResize works out the width by the same rule, so a target made before the game has
// a width picks it up at a later resize.
HolmakRenderTarget::HolmakRenderTarget(HashedString name, int32_t gameWidth, int32_t format, bool mips,
                                       bool depthStencil)
    : VRenderTarget(name, gameWidth, kLines, format, mips, depthStencil)
{
}

void HolmakRenderTarget::OnResize(int32_t, int32_t)
{
    // The window's size does not matter: the picture is always the game's.
    const HolmakGame* game = HolmakGame::GetExisting();
    SetSize(game != nullptr && game->GetLowResWidth() > 0 ? game->GetLowResWidth() : HolmakGame::kLowResWidth,
            kLines);
}

// Null for any other word; otherwise a new target, which the caller takes over.
VRenderPathAsset* HolmakRenderPathHook(HashedString word, const EZNode& element)
{
    if (word.Normalize() != HashedString::FromText("holtarget"))
    {
        return nullptr;
    }
    const VString& nameText = element.GetValue(HashedString::FromText("Name"));
    const HashedString name =
        nameText.GetLength() > 0 ? HashedString::FromText(nameText.GetText()) : HashedString::None();
    const VString& formatText = element.GetValue(HashedString::FromText("Format"));
    static const char* const kFormats[] = {"XRGB8", "ARGB8", "ARGB16F", "ARGB32F", "R16F"};
    // Stays 0 when the text matches no name; a match gives its place counted from 1, so "argb16f",
    // in any case, gives 3.
    int32_t format = 0;
    for (int32_t i = 0; i < 5; ++i)
    {
        if (formatText.EqualsNoCase(kFormats[i]))
        {
            format = i + 1;
        }
    }
    const HolmakGame* game = HolmakGame::GetExisting();
    const int32_t width =
        game != nullptr && game->GetLowResWidth() > 0 ? game->GetLowResWidth() : HolmakGame::kLowResWidth;
    return new HolmakRenderTarget(name, width, format,
                                  element.GetValue(HashedString::FromText("Mips")).ToBool(),
                                  element.GetValue(HashedString::FromText("DepthStencil")).ToBool());
}
