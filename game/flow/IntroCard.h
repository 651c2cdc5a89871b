// IntroCard: the entity that shows a story picture (the intro's and the
// ending's) over the whole 256 x 240 game picture. It owns one
// IntroCardRenderable in its renderable component, drawn in "Intro Card
// Group" (nowhere when the render path lacks the group), with the texture
// "Texture_Intro", which the scene swaps for each story picture. The game's
// object factory makes it for the class name "IntroCard".
#pragma once

#include "entities/VEntity.h"
#include "foundation/VString.h"

class VMaterialInterface;

class IntroCard : public VEntity
{
    VOST_RTTI(IntroCard, VEntity)
public:
    static constexpr const char* kGroup = "Intro Card Group";
    static constexpr const char* kTexture = "Texture_Intro";

    IntroCard();
    ~IntroCard() override;

    void SetVisible(bool visible);

    // A new card through the object factory, else made directly; Destroy
    // gives either back.
    static IntroCard* Make();
    static void Destroy(IntroCard* card);

    // "Texture_Intro" made anew from the BMP (an empty picture when it does
    // not load); ReleasePicture gives it back.
    static void ShowPicture(const VString& bmpPath);
    static void ReleasePicture();

private:
    bool mMadeDirectly = false;
    // The quad's material, given back after the quad.
    VMaterialInterface* mMaterial = nullptr;
};
