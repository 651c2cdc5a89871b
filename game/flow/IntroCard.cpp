// The story picture's entity and its texture.
#include "game/flow/IntroCard.h"

#include "entities/EntitySpawning.h"
#include "entities/VRenderableComponent.h"
#include "game/flow/IntroCardMaterial.h"
#include "renderer/VMaterialInterface.h"
#include "game/flow/IntroCardRenderable.h"
#include "renderer/VImage.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"

// Builds a full-screen picture out of a quad, a material and a named texture. The quad is
// registered with both the render group and the entity's renderable component, while the material
// stays with the card. Pictures are swapped through static calls that replace the texture under
// its fixed name, so they need no card instance. Make and Destroy belong together, since a card
// must be given back the way it was made.
IntroCard::IntroCard()
{
    VRenderableComponent* component = GetOrAddComponent<VRenderableComponent>();
    auto* card = new IntroCardRenderable();
    mMaterial = new IntroCardMaterial();
    card->material = mMaterial;
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        if (VRenderGroup* group = renderer->FindRenderGroup(HashedString::FromText(kGroup)))
        {
            group->Add(card);
        }
    }
    component->Renderables.Set(HashedString(), card);
}

IntroCard::~IntroCard()
{
    if (VRenderableComponent* component = GetComponent<VRenderableComponent>())
    {
        // The quad holds a plain pointer to the material, so it is cleared before the material is
        // deleted.
        component->ClearRenderables();
    }
    delete mMaterial;
}

void IntroCard::SetVisible(bool visible)
{
    if (VRenderableComponent* component = GetComponent<VRenderableComponent>())
    {
        component->SetVisible(visible);
    }
}

IntroCard* IntroCard::Make()
{
    if (IntroCard* card = SpawnEntity<IntroCard>(HashedString()))
    {
        return card;
    }
    auto* card = new IntroCard();
    // Tells Destroy to use delete; a spawned card goes through DestroyEntity instead.
    card->mMadeDirectly = true;
    return card;
}

void IntroCard::Destroy(IntroCard* card)
{
    if (card == nullptr)
    {
        return;
    }
    if (card->mMadeDirectly)
    {
        delete card;
        return;
    }
    DestroyEntity(card);
}

void IntroCard::ShowPicture(const VString& bmpPath)
{
    VTextureMgr* textures = VTextureMgr::GetExisting();
    if (textures == nullptr)
    {
        return;
    }
    const HashedString name = HashedString::FromText(kTexture);
    // The old picture is released first because the new one takes the same name.
    textures->ReleaseTexture(name);
    VImage picture;
    const char* path = bmpPath.GetText();
    // The tests run left to right, so a null path is never dereferenced and an empty one is not
    // loaded.
    if (path == nullptr || *path == '\0' || !picture.LoadBMP(path))
    {
        // The scene keeps its time over a dark card.
        picture.Create(1, 1, 4, 0);
    }
    // The material binds its texture by this name, so a new picture needs no change to the quad or
    // material.
    textures->GetTextureFromImage(picture, name);
}

void IntroCard::ReleasePicture()
{
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        textures->ReleaseTexture(HashedString::FromText(kTexture));
    }
}
