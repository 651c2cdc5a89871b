// VSpriteComponent ("Sprite"): draws the entity as a textured sprite. Its
// draw entry is a VTextureInstance of the game's shared unit quad
// ("SpriteTemplate") with the game's sprite material ("SpriteMat"), placed
// in a render group; the component is that entry's next provider and
// answers the sprite shader's "SubPalColorR/G/B", "bMirror", "wvpMat" and
// "uvMat".
//
// The draw entry belongs to the entity's VRenderableComponent (stored under
// the none id, so showing and hiding the entity reaches it); the component
// adds one when the entity has none. A reload replaces the entry: the old
// one leaves every render group and the renderable component before it is
// deleted. The sprite's own destructor takes its entry out in the same way,
// and an entry deleted by its renderable component clears the pointer, so
// no freed entry is drawn or deleted again.
//
// Saved state: "MySubpaletteName" and "MySubpaletteOverrideName". The
// spatial, camera, facing and animation components are looked up once
// (after spawn or on the first parameter) and kept. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VMatrix.h"
#include "renderer/VParamProvider.h"

#include <cstdint>

class VCameraComponent;
class VComponent;
class VEffectParam;
class VFacingComponent;
class VSpatialComponent;
class VTextureInstance;

class VSpriteComponent : public VSerialComponent, public VParamProvider
{
    VOST_RTTI(VSpriteComponent, VSerialComponent)

public:
    // The animation component seen from here, until its subsystem lands:
    // Find gives the entity's animation component (null for none), the
    // other two its current frame's matrices. Without Find no entity has
    // an animation, and the sprite draws with identity matrices.
    struct AnimationHooks
    {
        VComponent* (*Find)(VEntity* entity) = nullptr;
        VMatrix (*FrameMatrix)(VComponent* animation) = nullptr;
        VMatrix (*FrameTransform)(VComponent* animation) = nullptr;
    };
    static AnimationHooks& GetAnimationHooks();

    VSpriteComponent();
    ~VSpriteComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // Resolves the subpalette and looks up the sibling components.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The override when it is set (neither none nor the empty name), else
    // the name; a key the table holds gives the colours, else they stay.
    void ResolveSubpalette();
    void SetSubpaletteName(HashedString name);
    // Sets the override and resolves.
    void SetSubpaletteOverride(HashedString name);

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    // The provider slot under its own name.
    bool SetEffectConstants(VEffectParam* binding, HashedString passName, VParamProvider* origin)
    {
        return Provide(binding, passName, origin);
    }

    // Frame matrix x world matrix snapped to the camera's eye x camera's
    // view-projection, with spatial, camera and animation components; else
    // the identity.
    VMatrix BuildWvp();
    // The animation's frame transform, else the identity.
    VMatrix BuildUv();
    // Looks the sibling components up again (after one was added or
    // removed).
    void RefreshSiblings();

    // Takes the draw entry out of every render group and the renderable
    // component and deletes it.
    void ReleaseDrawInstance();

    // The attachment step: passes subpalettes between a held sprite and its
    // holder's (VAttachmentComponent::GetSubpaletteHook).
    static void PassSubpalettes(VEntity* self, VEntity* base, bool transmit, bool inherit, bool overrideOnly);
    // Installs the attachment hook and the script hook; repeated calls
    // change nothing.
    static void Register();

    VTextureInstance* drawInstance = nullptr;
    uint32_t subpaletteColours[3] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
    HashedString subpaletteName;
    HashedString subpaletteOverride;
    bool noPalette = false;
    HashedString templateName;
    HashedString materialName;

private:
    void EnsureSiblings();

    bool mSiblingsKnown = false;
    VSpatialComponent* mSpatial = nullptr;
    VCameraComponent* mCamera = nullptr;
    VFacingComponent* mFacing = nullptr;
    VComponent* mAnimation = nullptr;
};
