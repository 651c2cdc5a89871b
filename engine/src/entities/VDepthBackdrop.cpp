// VDepthBackdrop and VPopupBackdrop: their quads.
#include "entities/VDepthBackdrop.h"

#include "entities/ScriptTargets.h"
#include "entities/VRenderableComponent.h"
#include "renderer/VDepthBackdropQuad.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

// Builds an entity around one quad, which Keep stores under the empty name and GetQuad finds
// there. The default constructor asks the stored game for the quad and adds it to the backdrop
// group if renderer and group exist; the popup constructor makes its own and hides it. The
// destructor clears the renderables while the entity's components are still there.
VDepthBackdrop::VDepthBackdrop()
{
    VBaseGame* game = StoredGame();
    // Without a game the quad is made here directly. The game's answer may be null, which the test
    // below and Keep both allow for; the entity then has no quad.
    VRenderableInterface* quad = game != nullptr ? game->CreateDepthBackdropQuad() : new VDepthBackdropQuad(nullptr);
    VRenderer* renderer = VRenderer::GetExisting();
    if (quad != nullptr && renderer != nullptr)
    {
        const HashedString groupName =
            game != nullptr ? game->GetDefaultBackdropGroupName() : HashedString::FromText("__VOST_Default_Backdrop_Group");
        if (VRenderGroup* group = renderer->FindRenderGroup(groupName))
        {
            group->Add(quad);
        }
    }
    Keep(quad);
}

VDepthBackdrop::VDepthBackdrop(PopupTag)
{
    VRenderableInterface* quad = VDepthBackdropQuad::CreatePopup();
    quad->visible = false;
    Keep(quad);
}

VDepthBackdrop::~VDepthBackdrop()
{
    if (VRenderableComponent* renderables = GetComponent<VRenderableComponent>())
    {
        renderables->ClearRenderables();
    }
}

VRenderableInterface* VDepthBackdrop::GetQuad()
{
    VRenderableComponent* renderables = GetComponent<VRenderableComponent>();
    return renderables != nullptr ? renderables->FindRenderable(HashedString()) : nullptr;
}

void VDepthBackdrop::Keep(VRenderableInterface* quad)
{
    if (quad != nullptr)
    {
        GetOrAddComponent<VRenderableComponent>()->Renderables.Set(HashedString(), quad);
    }
}

VPopupBackdrop::VPopupBackdrop() : VDepthBackdrop(PopupTag{})
{
}
