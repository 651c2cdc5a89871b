// VDepthBackdrop and VPopupBackdrop: their quads.
#include "entities/VDepthBackdrop.h"

#include "entities/ScriptTargets.h"
#include "renderer/VDepthBackdropQuad.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

VDepthBackdrop::VDepthBackdrop()
{
    VBaseGame* game = StoredGame();
    mQuad = game != nullptr ? game->CreateDepthBackdropQuad() : new VDepthBackdropQuad(nullptr);
    VRenderer* renderer = VRenderer::GetExisting();
    if (mQuad != nullptr && renderer != nullptr)
    {
        const HashedString groupName =
            game != nullptr ? game->GetDefaultBackdropGroupName() : HashedString::FromText("__VOST_Default_Backdrop_Group");
        if (VRenderGroup* group = renderer->FindRenderGroup(groupName))
        {
            group->Add(mQuad);
        }
    }
}

VDepthBackdrop::VDepthBackdrop(PopupTag)
{
    mQuad = VDepthBackdropQuad::CreatePopup();
    mQuad->visible = false;
}

VDepthBackdrop::~VDepthBackdrop()
{
    if (mQuad != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveFromAllRenderGroups(mQuad);
        }
        delete mQuad;
        mQuad = nullptr;
    }
}

VPopupBackdrop::VPopupBackdrop() : VDepthBackdrop(PopupTag{})
{
}
